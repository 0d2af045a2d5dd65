/*
 * Keeps one process-wide list of the asset kinds that can be made, and turns a chosen entry into a
 * new JSON file. Entries stay in the order they were added, and only the copy handed out is
 * sorted. Creating a file works from the entry passed in, not from the list.
 */
#include "engine/core/AssetMenu.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace kp {

AssetMenu& AssetMenu::Get() {
  static AssetMenu menu;
  return menu;
}

void AssetMenu::Add(AssetMenuEntry entry) {
  for (auto& e : entries)
    if (e.path == entry.path) {
      // Replaced in place, so the entry keeps its turn among equal orders.
      e = std::move(entry);
      return;
    }
  entries.push_back(std::move(entry));
}

std::vector<AssetMenuEntry> AssetMenu::Entries() const {
  std::vector<AssetMenuEntry> sorted = entries;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
  return sorted;
}

// The pointer leads into the list itself, so it must not be held across an Add, which may move or
// replace the entry.
const AssetMenuEntry* AssetMenu::Find(std::string_view path) const {
  for (const auto& e : entries)
    if (e.path == path) return &e;
  return nullptr;
}

namespace {

// JSON string literal of a type name (names are plain identifiers, but quote them properly anyway).
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

bool AssetMenu::CreateAsset(const AssetMenuEntry& entry, const std::string& folder, std::string& writtenPath,
                            std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    error = "folder '" + folder + "' does not exist";
    return false;
  }
  const std::string text = "{\"type\": " + Quoted(entry.typeName) + ", \"fields\": {}}\n";
  for (int number = 0;; ++number) {
    std::string name = entry.defaultName + (number == 0 ? "" : " " + std::to_string(number)) + ".json";
    std::string path = (std::filesystem::path(folder) / name).string();
    // "x": a name taken meanwhile (another designer, another tool) is skipped, never overwritten.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wx"), &std::fclose);
    if (!file) {
      // Only a taken name goes on to the next number; any other error ends the loop, which has no
      // other limit.
      if (errno == EEXIST) continue;
      error = path + ": cannot be created: " + std::strerror(errno);
      return false;
    }
    bool isWritten = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    // fclose writes out what is still buffered, so its result counts too. It stands left of && to
    // run even after a short write, and release() keeps the deleter from closing the file twice.
    isWritten = std::fclose(file.release()) == 0 && isWritten;
    if (!isWritten) {
      error = path + ": could not be written";
      std::filesystem::remove(path, ec);
      return false;
    }
    writtenPath = path;
    return true;
  }
}

}  // namespace kp
