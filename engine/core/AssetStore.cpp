/*
 * Turns asset paths into typed objects and owns them in a cache. Load and LoadReleasable both go
 * through LoadEntry, which tries the cache, resolves the path to a file, picks a loader, and uses
 * a prefetched result or reads the file. A path that no loader claims goes to LoadDataAsset, whose
 * fields may name further assets and so re-enter Load; the loading stack records which asset is
 * asking. Load also marks the path as kept, and that mark decides whether ReleaseUnlessKept may
 * drop it. The pointers handed out are owned by the cache and die with their entry.
 */
#include "engine/core/AssetStore.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/FieldCodec.h"
#include "engine/core/JsonPosition.h"

namespace kp {

Prefab::Prefab() : root(std::make_unique<nlohmann::json>()) {}
Prefab::~Prefab() = default;

AssetStore::AssetStore(std::string assetsRoot) : root(std::move(assetsRoot)) {
  RegisterLoader(TypeKey<Prefab>(), ".prefab.json",
                 [](const std::string& fullPath, std::string& error) -> std::unique_ptr<Asset> {
                   std::string text;
                   auto prefab = std::make_unique<Prefab>();
                   nlohmann::json& entry = prefab->Root();
                   if (!ReadTextFile(fullPath, text, error) || !ParseJson(text, fullPath, entry, error)) return nullptr;
                   // A scene-style file with exactly one entry is unwrapped, so {"objects":
                   // [{...}]} and a bare {...} give the same Root.
                   if (entry.is_object() && entry.contains("objects") && entry["objects"].is_array() &&
                       entry["objects"].size() == 1) {
                     // The entry lives inside the value about to be overwritten, so it is moved to
                     // a local before its parent is replaced.
                     nlohmann::json only = std::move(entry["objects"][0]);
                     entry = std::move(only);
                     prefab->sourcePrefix = {"objects", "0"};
                   }
                   prefab->sourceText = std::move(text);
                   if (!entry.is_object()) {
                     error = fullPath + ": a prefab is one object entry";
                     return nullptr;
                   }
                   return prefab;
                 });
}

void AssetStore::Mount(std::string folder) {
  // Mounting a folder again moves it to the front instead of listing it twice: with mounts a, b,
  // Mount(b) gives b, a.
  Unmount(folder);
  mounts.insert(mounts.begin(), std::move(folder));
}

// Compares the exact string, so "dlc" and "dlc/" count as different folders. Assets already loaded
// from the folder stay in the cache.
void AssetStore::Unmount(const std::string& folder) { std::erase(mounts, folder); }

namespace {
bool IsThere(const std::filesystem::path& candidate) {
  // With an error code, a query that fails counts as "not there" instead of throwing.
  std::error_code ec;
  return std::filesystem::exists(candidate, ec);
}

// The first of the folders that holds the relative path p, as a full path; empty when none does.
std::string FindIn(const std::vector<std::string>& folders, const std::filesystem::path& p) {
  for (const std::string& f : folders) {
    std::filesystem::path candidate = std::filesystem::path(f) / p;
    if (IsThere(candidate)) return candidate.string();
  }
  return {};
}

// The app's own file for p (the root, then the fallbacks), or empty.
std::string FindShipped(const std::string& root, const std::vector<std::string>& fallbacks,
                        const std::filesystem::path& p) {
  std::filesystem::path inRoot = std::filesystem::path(root) / p;
  if (IsThere(inRoot)) return inRoot.string();
  return FindIn(fallbacks, p);
}
}  // namespace

std::string AssetStore::ResolvePath(std::string_view path) const { return ResolveIn(root, fallbacks, mounts, path); }

std::string AssetStore::ResolveIn(const std::string& rootFolder, const std::vector<std::string>& fallbackFolders,
                                  const std::vector<std::string>& mountFolders, std::string_view path) {
  std::filesystem::path p(path);
  // An absolute path skips the search and is returned as given, whether or not the file exists.
  if (p.is_absolute()) return std::string(path);
  // The app's own files first: downloaded content never shadows what ships with the app.
  if (std::string shipped = FindShipped(rootFolder, fallbackFolders, p); !shipped.empty()) return shipped;
  if (std::string content = FindIn(mountFolders, p); !content.empty()) return content;
  // Nothing was found: the path under the root is returned anyway, so that the failed open names a
  // full path.
  return (std::filesystem::path(rootFolder) / p).string();
}

bool AssetStore::IsInMount(const std::string& fullPath) const {
  return std::any_of(mounts.begin(), mounts.end(), [&](const std::string& m) {
    // A plain text prefix test. The '/' must follow the folder name, so a mount "dlc" holds
    // "dlc/a.json" but not "dlc2/a.json"; the size test comes first to keep that index in range.
    return fullPath.size() > m.size() && fullPath.compare(0, m.size(), m) == 0 && fullPath[m.size()] == '/';
  });
}

bool AssetStore::IsShipped(std::string_view path) const {
  std::filesystem::path p(path);
  // An empty path would resolve to the root folder itself, which exists, and an absolute one would
  // replace the root when joined, so both are ruled out before the search.
  return !p.is_absolute() && !p.empty() && !FindShipped(root, fallbacks, p).empty();
}

void AssetStore::RegisterLoader(const void* typeKey, std::string extension, Loader loader, ReadAhead readAhead) {
  // The same type and extension registered again replaces the earlier loader. LoadEntry holds a
  // pointer into this list while a loader runs, so a loader must not register others.
  std::erase_if(loaders, [&](const LoaderEntry& e) { return e.typeKey == typeKey && e.extension == extension; });
  loaders.push_back({typeKey, std::move(extension), std::move(loader), std::move(readAhead)});
}

std::vector<std::string> AssetStore::Extensions(const void* typeKey) const {
  const TypeInfo* wanted = Registry::Get().Find(typeKey);
  std::vector<std::string> found;
  for (const auto& e : loaders) {
    const TypeInfo* type = Registry::Get().Find(e.typeKey);
    // The exact key is compared first, so a loader whose type is not in the registry is still
    // found by its own key.
    if (e.typeKey == typeKey || (wanted && type && type->IsA(wanted))) found.push_back(e.extension);
  }
  const TypeInfo* dataAsset = Registry::Get().Of<DataAsset>();
  // Holds in both directions: a type derived from DataAsset loads from ".json", and so may a base
  // type that DataAsset satisfies.
  if (wanted && dataAsset && (wanted->IsA(dataAsset) || dataAsset->IsA(wanted))) found.push_back(".json");
  return found;
}

// The loader of the wanted type (the one for this extension if it has several), else the loader
// for this extension, whose result must then be of the wanted type; null for a DataAsset.
const AssetStore::LoaderEntry* AssetStore::LoaderFor(const std::string& path, const void* typeKey) const {
  return LoaderIn(loaders, path, typeKey);
}

const AssetStore::LoaderEntry* AssetStore::LoaderIn(const std::vector<LoaderEntry>& entries, const std::string& path,
                                                    const void* typeKey) {
  auto endsWith = [&](const std::string& ext) {
    // Needed before the backwards compare, which would otherwise run past the start of a path
    // shorter than the extension.
    if (ext.size() > path.size()) return false;
    return std::equal(ext.rbegin(), ext.rend(), path.rbegin(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
  };
  // The type decides first. Its first loader is taken whatever the extension, and a later one
  // replaces it only on a matching extension: with ".png" then ".jpg" registered for one type,
  // "a.JPG" ends at ".jpg" and "a.bin" stays at ".png". Only when the type has no loader does the
  // extension alone decide, the last match winning.
  const LoaderEntry* chosen = nullptr;
  for (const auto& e : entries)
    if (typeKey && e.typeKey == typeKey && (!chosen || endsWith(e.extension))) chosen = &e;
  if (!chosen)
    for (const auto& e : entries)
      if (endsWith(e.extension)) chosen = &e;
  return chosen;
}

Asset* AssetStore::Load(const std::string& path, const void* typeKey, std::string& error) {
  Asset* asset = LoadEntry(path, typeKey, error);
  // Marked on a cache hit too, so an asset first loaded through LoadReleasable becomes kept once a
  // plain Load asks for it. A failed load adds no mark.
  if (asset) kept.insert(path);
  return asset;
}

Asset* AssetStore::LoadReleasable(const std::string& path, const void* typeKey, std::string& error) {
  return LoadEntry(path, typeKey, error);
}

// For a path that is not loaded the asset stays null, which PutBack ignores. The kept mark travels
// along so that PutBack can restore it.
AssetStore::Taken AssetStore::Take(const std::string& path) {
  Taken taken;
  taken.path = path;
  if (auto it = cache.find(path); it != cache.end()) {
    taken.asset = std::move(it->second);
    cache.erase(it);
  }
  taken.isKept = kept.erase(path) > 0;
  return taken;
}

void AssetStore::PutBack(Taken taken) {
  if (!taken.asset) return;
  cache[taken.path] = std::move(taken.asset);  // replaces a copy read meanwhile
  if (taken.isKept) kept.insert(taken.path);
}

Asset* AssetStore::LoadEntry(const std::string& path, const void* typeKey, std::string& error) {
  // Called before the lookup, so the observer also hears of loads that then fail.
  if (loadObserver) loadObserver(path, loading.empty() ? std::string() : loading.back());
  const TypeInfo* wanted = typeKey ? Registry::Get().Find(typeKey) : nullptr;
  if (auto it = cache.find(path); it != cache.end()) {
    Asset* a = it->second.get();
    // A mismatch fails the request but leaves the cached asset alone, since others may hold it.
    if (wanted && !(a->Type() && a->Type()->IsA(wanted))) {
      error =
          "asset '" + path + "' is a " + (a->Type() ? a->Type()->name : "different type") + ", not a " + wanted->name;
      return nullptr;
    }
    return a;
  }
  std::string fullPath = ResolvePath(path);
  const LoaderEntry* chosen = LoaderFor(path, typeKey);
  std::unique_ptr<Asset> asset;
  if (auto ready = prefetched.find(path); ready != prefetched.end()) {
    // The entry is taken out of the map before its second half runs, so it serves one load at
    // most. If another loader is chosen now than the one that read ahead, the result is dropped
    // and the file is read below.
    Finish finish = std::move(ready->second.finish);
    bool isSameLoader = chosen && ready->second.loaderTypeKey == chosen->typeKey;
    prefetched.erase(ready);
    if (isSameLoader) asset = finish(error);
  }
  if (!asset) {
    // Also reached when finishing the prefetched data failed; its message is cleared so that only
    // this attempt's error is reported.
    error.clear();
    // While the loader runs, loads it makes see this path on top of the stack as the one asking.
    loading.push_back(path);
    asset = chosen ? chosen->loader(fullPath, error) : LoadDataAsset(path, fullPath, typeKey, error);
    loading.pop_back();
  }
  // A loader may leave the type unset; it is filled in from the loader's key, as the check below
  // needs it.
  if (asset && chosen && !asset->Type()) asset->SetType(Registry::Get().Find(chosen->typeKey));
  if (!asset) {
    if (error.empty()) error = "asset '" + path + "' could not be loaded";
    return nullptr;
  }
  if (wanted && !(asset->Type() && asset->Type()->IsA(wanted))) {
    error = "asset '" + path + "' is a " + (asset->Type() ? asset->Type()->name : "different type") + ", not a " +
            wanted->name;
    return nullptr;
  }
  asset->path = path;
  Asset* raw = asset.get();
  // Stored before OnLoaded runs, so a load of the same path made from there finds this object.
  cache[path] = std::move(asset);
  if (auto* d = dynamic_cast<DataAsset*>(raw)) d->OnLoaded();
  return raw;
}

std::unique_ptr<Asset> AssetStore::LoadDataAsset(const std::string& path, const std::string& fullPath,
                                                 const void* typeKey, std::string& error) {
  std::string text;
  nlohmann::json doc;
  if (!ReadTextFile(fullPath, text, error) || !ParseJson(text, fullPath, doc, error)) return nullptr;
  if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
    // There is no "type" value to point at, so the error gives the start of the file.
    error = fullPath + ":1:1: a DataAsset file needs \"type\"";
    return nullptr;
  }
  auto typeAt = [&] { return fullPath + ":" + PositionOfValue(text, doc, &doc["type"]).ToString(); };
  const TypeInfo* type = Registry::Get().Find(doc["type"].get<std::string>());
  const TypeInfo* dataAssetType = Registry::Get().Of<DataAsset>();
  if (!type || !type->IsA(dataAssetType)) {
    error = typeAt() + ": type: unknown DataAsset type '" + doc["type"].get<std::string>() + "'";
    return nullptr;
  }
  const TypeInfo* wanted = typeKey ? Registry::Get().Find(typeKey) : nullptr;
  if (wanted && !type->IsA(wanted)) {
    error = typeAt() + ": type: '" + type->name + "' is not a " + wanted->name;
    return nullptr;
  }
  std::unique_ptr<DataAsset> asset = type->Create<DataAsset>();
  if (!asset) {
    error = typeAt() + ": type: '" + type->name + "' cannot be created";
    return nullptr;
  }
  // A named guard that lives until the return, so the files read ahead are still there for both
  // ReadRecord and RunFixups.
  PrefetchScope readAhead(*this, doc);
  LoadContext context;
  context.file = fullPath;
  context.component = type->name;
  // The context points at the local text and doc, so it must not outlive this call.
  context.sourceText = &text;
  context.sourceRoot = &doc;
  DataAsset* owner = asset.get();
  const bool isContent = IsInMount(fullPath);
  context.loadAsset = [this, owner, isContent, &fullPath](const std::string& p, const void* key,
                                                          std::string& e) -> Object* {
    // Goes through Load, so each asset a field names is marked as kept.
    if (Object* found = Load(p, key, e)) return found;
    if (!isContent) return nullptr;
    // One broken file of downloaded content (a truncated preview) would refuse the whole asset:
    // the asset's stand-in takes its place, and the file is named in the log.
    std::string standIn = owner->StandInFor(key);
    if (standIn.empty() || standIn == p || IsShipped(p)) return nullptr;
    std::string standInError;
    Object* replacement = Load(standIn, key, standInError);
    if (!replacement) return nullptr;
    Log::Error(fullPath + ": " + e + "; '" + standIn + "' is shown in its place");
    e.clear();
    return replacement;
  };
  static const nlohmann::json kNoFields = nlohmann::json::object();
  auto given = doc.find("fields");
  const nlohmann::json& fields = given != doc.end() ? *given : kNoFields;
  context.node = &fields;
  bool isOk = ReadRecord(*type, type->fromObject(asset.get()), fields, context);
  // RunFixups stands first so that a failed ReadRecord cannot short-circuit it away.
  isOk = context.RunFixups() && isOk;
  if (!isOk) {
    // The caller gets the first error only; the others go to the log.
    error = context.errors.empty() ? fullPath + ": could not be read" : context.errors.front();
    for (size_t i = 1; i < context.errors.size(); ++i) Log::Error(context.errors[i]);
    return nullptr;
  }
  (void)path;
  return asset;
}

void AssetStore::Release(const std::string& path) {
  cache.erase(path);
  kept.erase(path);
}

bool AssetStore::ReleaseUnlessKept(const std::string& path) {
  // The kept test comes first, so a kept asset is not erased. False also means that nothing was
  // loaded at the path.
  if (kept.count(path) > 0 || cache.erase(path) == 0) return false;
  return true;
}

bool ReadTextFile(const std::string& path, std::string& out, std::string& error) {
  // Binary mode keeps the bytes as they are, line endings included. An empty file succeeds with
  // empty text.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be opened";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

}  // namespace kp
