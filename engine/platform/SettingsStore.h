// The persistent settings store: ints and strings by key, kept in one SQLite file in the user's data
// folder. Every set is committed when it returns; reads come from memory.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace kp {

// SettingsStore
//   Open(dataDir)            store for <dataDir>/settings.db; creates the folder. A file SQLite finds
//                            corrupt (or that is no settings database) is logged and renamed to
//                            settings.db.corrupt-<time>, and the store starts empty. Any other failure to
//                            open it for writing (full disk, I/O error, read-only folder or file) keeps the
//                            file, serves the values it can read, keeps changes in memory for the run
//                            (IsPersistent() is false) and logs one error.
//   GetInt / GetString       the value under key, or defaultValue when the key is absent or holds the
//                            other type
//   SetInt / SetString       stores the value (replacing any value of either type under key); committed
//                            before returning, so it survives the app being killed (a power loss may undo
//                            the latest sets, never damage the file: the sync waits for a checkpoint, so
//                            a set does not wait for a busy disk). A failed write is logged with key and
//                            path and leaves the previous value in place, in memory and on disk alike.
//   HasKey / DeleteKey       whether key holds a value; removes it (durably, like a set)
//   Path()                   the settings file (also for a memory-only store: the file it could not use)
//   Current / SetCurrent     the process-wide store the app's settings go through; not owned, and cleared
//                            when the store it points to is destroyed
//   DefaultDataDir()         $XDG_DATA_HOME/kiteplay, else $HOME/.local/share/kiteplay
// Main thread only. One process at a time should use a data folder: values are cached at open.
class SettingsStore {
 public:
  static std::unique_ptr<SettingsStore> Open(const std::string& dataDir);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);

  const std::string& Path() const;
  bool IsPersistent() const;

  static SettingsStore* Current();
  static void SetCurrent(SettingsStore* store);
  static std::string DefaultDataDir();

 private:
  struct Impl;
  explicit SettingsStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl;
};

}  // namespace kp
