// Loads assets by path, once per path, and keeps them across scene changes: DataAssets and
// prefabs here, pictures and sounds through loaders that their modules register.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace kp {

// A reusable tree of objects in the scene-file format.
class Prefab : public Asset {
 public:
  Prefab();
  ~Prefab() override;
  // One object entry. (Held by pointer: the many files that include this header then need only
  // the JSON library's forward declarations.)
  nlohmann::json& Root() { return *root; }
  const nlohmann::json& Root() const { return *root; }
  // The file's text, and where root sits in it, for the line and column of build errors.
  std::string sourceText;
  std::vector<std::string> sourcePrefix;

 private:
  std::unique_ptr<nlohmann::json> root;
};

class AssetStore {
 public:
  explicit AssetStore(std::string root);
  ~AssetStore();
  AssetStore(const AssetStore&) = delete;
  AssetStore& operator=(const AssetStore&) = delete;
  const std::string& Root() const { return root; }
  void SetRoot(std::string newRoot) { root = std::move(newRoot); }

  // Folders of downloaded content, latest mounted first. They serve only paths the app does not
  // ship: a path resolves to the app's own file (root, then fallbacks) whenever one exists, so
  // content can add files but never replace one.
  void Mount(std::string folder);
  void Unmount(const std::string& folder);
  // A folder searched after the root (the build's generated demo media), for any assets root.
  void AddFallback(std::string folder) { fallbacks.push_back(std::move(folder)); }
  std::string ResolvePath(std::string_view path) const;
  // True when a resolved path lies in a mounted folder (downloaded content).
  bool IsInMount(const std::string& fullPath) const;
  // Whether a relative path names a file the app ships (in the root or a fallback folder).
  bool IsShipped(std::string_view path) const;

  using Loader = std::function<std::unique_ptr<Asset>(const std::string& fullPath, std::string& error)>;
  // A load in two parts, for reading ahead: ReadAhead does the heavy part (reading, decoding) on
  // any thread, touching nothing shared, and returns the rest (null when it failed), which makes
  // the asset on the loading thread.
  using Finish = std::function<std::unique_ptr<Asset>(std::string& error)>;
  using ReadAhead = std::function<Finish(const std::string& fullPath)>;
  // Loader for asset type T (by TypeKey<T>()); files of the given extension default to it.
  void RegisterLoader(const void* typeKey, std::string extension, Loader loader, ReadAhead readAhead = nullptr);
  // The extensions of the files that load as the type (or a type derived from it); DataAssets,
  // which have no loader of their own, are ".json" files.
  std::vector<std::string> Extensions(const void* typeKey) const;

  // Reads ahead, side by side on worker threads, the files that a document about to be read names
  // (strings ending in the extension of a loader that can read ahead, not loaded yet, present on
  // disk), so that the loads it then makes one by one find them decoded. Each asset is still made
  // and enters the store when and as its Load asks for it; what the document did not ask for goes
  // with the guard.
  // On by default; off, every file is read where it is asked for (to compare the two).
  void SetReadsAhead(bool isOn) { isReadingAhead = isOn; }
  class PrefetchScope {
   public:
    PrefetchScope(AssetStore& store, const nlohmann::json& document);
    ~PrefetchScope();
    PrefetchScope(const PrefetchScope&) = delete;
    PrefetchScope& operator=(const PrefetchScope&) = delete;

   private:
    AssetStore& store;
    std::vector<std::string> paths;
  };

  // Reads a document file ahead in the background, across as many frames as it takes: one worker
  // reads and parses the file and decodes, side by side, the files it names (as PrefetchScope
  // does), from a copy of the store's folders and loaders taken at the start, so the frames go on
  // meanwhile. Once IsReady, Adopt hands what was decoded to the store, where the loads of the
  // document and what it names find it; what no load asked for goes with the job (whose end waits
  // for its worker). A file that cannot be read or parsed leaves nothing to adopt: its own load
  // then meets, and reports, the fault. A job may outlive its store (which lets it know).
  class BackgroundReadAhead {
   public:
    BackgroundReadAhead(AssetStore& store, const std::string& path);
    ~BackgroundReadAhead();
    BackgroundReadAhead(const BackgroundReadAhead&) = delete;
    BackgroundReadAhead& operator=(const BackgroundReadAhead&) = delete;
    const std::string& Path() const { return path; }
    bool IsReady() const;
    // Waits for the worker (at once when ready) and hands its files to the store; once only.
    void Adopt();
    // After Adopt: the document's text and what the worker parsed of it, moved out (once), when the
    // file at fullPath is the one it read and has not changed since (the same size and time of
    // change); the document's own load then parses nothing on the main thread. False otherwise:
    // the caller reads and parses the file itself.
    bool TakeDocument(const std::string& fullPath, std::string& text, nlohmann::json& document);

   private:
    friend class AssetStore;
    struct Work;
    AssetStore* store;  // null once the store is gone
    std::string path;
    std::unique_ptr<Work> work;
    std::vector<std::string> adopted;
  };

  // Loads (or returns the cached) asset at path, as the type of typeKey (null: by extension). What
  // scene and asset files load this way is kept for the rest of the run.
  Asset* Load(const std::string& path, const void* typeKey, std::string& error);
  // Loads as Load does, for a holder that gives the asset back with ReleaseUnlessKept: the asset
  // then goes unless a plain Load has asked for it meanwhile (one object per path while anyone uses it).
  Asset* LoadReleasable(const std::string& path, const void* typeKey, std::string& error);
  template <class T>
  T* Load(const std::string& path) {
    std::string error;
    Asset* a = Load(path, TypeKey<T>(), error);
    if (!a) Log::Error(error);
    return dynamic_cast<T*>(a);
  }
  bool IsLoaded(const std::string& path) const { return cache.count(path) > 0; }
  // Forgets the asset; the next load reads it afresh.
  void Release(const std::string& path);
  // Forgets the asset unless a plain Load asked for it; true when it was forgotten.
  bool ReleaseUnlessKept(const std::string& path);
  void ReleaseAll() {
    cache.clear();
    kept.clear();
  }
  // Takes the asset out of the store (the next load reads it afresh) without destroying it, and
  // puts one back, for reloading a file while what was made from the old one still runs.
  struct Taken {
    std::string path;
    std::unique_ptr<Asset> asset;
    bool isKept = false;
  };
  Taken Take(const std::string& path);
  void PutBack(Taken taken);

  // Told of every load, made or found in the store: the path, and the path of the asset whose own
  // loading asked for it (empty for a scene's or code's own load). One observer (live reload).
  using LoadObserver = std::function<void(const std::string& path, const std::string& loadingPath)>;
  void SetLoadObserver(LoadObserver observer) { loadObserver = std::move(observer); }

 private:
  std::unique_ptr<Asset> LoadDataAsset(const std::string& path, const std::string& fullPath, const void* typeKey,
                                       std::string& error);
  std::string root;
  std::vector<std::string> mounts;
  std::vector<std::string> fallbacks;
  struct LoaderEntry {
    const void* typeKey;
    std::string extension;
    Loader loader;
    ReadAhead readAhead;
  };
  std::vector<LoaderEntry> loaders;
  const LoaderEntry* LoaderFor(const std::string& path, const void* typeKey) const;
  struct Prefetched {
    const void* loaderTypeKey;
    Finish finish;
    const void* owner;  // the scope or background job that read it, which alone forgets it
  };
  static std::string ResolveIn(const std::string& root, const std::vector<std::string>& fallbacks,
                               const std::vector<std::string>& mounts, std::string_view path);
  static const LoaderEntry* LoaderIn(const std::vector<LoaderEntry>& entries, const std::string& path,
                                     const void* typeKey);
  std::unordered_map<std::string, Prefetched> prefetched;
  std::vector<BackgroundReadAhead*> backgroundJobs;  // told when the store goes
  bool isReadingAhead = true;
  Asset* LoadEntry(const std::string& path, const void* typeKey, std::string& error);
  std::unordered_map<std::string, std::unique_ptr<Asset>> cache;
  std::unordered_set<std::string> kept;  // paths a plain Load asked for
  LoadObserver loadObserver;
  std::vector<std::string> loading;  // the assets being made, outermost first
};

// Reads a whole file; false with a message naming the file when it cannot.
bool ReadTextFile(const std::string& path, std::string& out, std::string& error);

}  // namespace kp
