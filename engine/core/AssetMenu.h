// The asset creation menu: the entries designers pick to make a new DataAsset file of a registered
// type. Each type adds its entry beside its registration; tools list the entries and create files.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kp {

// AssetMenuEntry
//   path          the menu path, "Events/Bool Event"
//   defaultName   the new file's name without extension, "New Bool Event"
//   order         position in the menu (lower first; equal orders keep the order they were added in)
//   typeName      the registered DataAsset type the file holds
struct AssetMenuEntry {
  std::string path;
  std::string defaultName;
  int order = 0;
  std::string typeName;
};

class AssetMenu {
 public:
  static AssetMenu& Get();

  // Adds an entry; an entry with the same path is replaced (registering twice changes nothing).
  void Add(AssetMenuEntry entry);
  // The entries in menu order.
  std::vector<AssetMenuEntry> Entries() const;
  const AssetMenuEntry* Find(std::string_view path) const;

  // Writes a new asset file {"type": T, "fields": {}} into folder, named after the entry's default
  // name, or that name with " 1", " 2", ... appended when a file of that name exists. Never
  // overwrites. The written path, or false with a message naming the folder or file.
  static bool CreateAsset(const AssetMenuEntry& entry, const std::string& folder, std::string& writtenPath,
                          std::string& error);

 private:
  std::vector<AssetMenuEntry> entries;
};

}  // namespace kp
