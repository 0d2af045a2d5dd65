/*
 * Packs the folders named in content.json into tar files and describes them in catalog.json.
 * PackContent writes each tar under a temporary name, hashes it and renames it to a name
 * containing the hash, then checks the keys against the files gathered on the way. The catalogue
 * is replaced only after that, and files it does not name are removed last. A pack that fails
 * before the replacement therefore leaves the earlier catalogue and the bundles it names in place.
 */
#include "tools/packer/Packer.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/catalog/ContentPath.h"
#include "engine/catalog/Sha256.h"
#include "engine/catalog/Tar.h"

namespace kp {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The name becomes part of a file name under bundles/, so separators are refused, and a leading
// dot too, which rules out "..": "ui-1.2" passes, "a/b" does not.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
  });
}

// Every regular file under folder, as paths relative to root, sorted. Hidden files are left out.
bool CollectFiles(const fs::path& root, const fs::path& folder, std::vector<std::string>& out, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = folder.string() + ": not a folder";
    return false;
  }
  for (fs::recursive_directory_iterator it(folder, ec), end; it != end; it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    // Comes before the link check, so a hidden link is skipped rather than refused. A hidden
    // folder must also be kept from being entered, or its visible files would be packed.
    if (!name.empty() && name[0] == '.') {
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    // Must precede the two checks below: they follow links and would judge the target instead of
    // the link.
    if (it->is_symlink(ec)) {
      error = it->path().string() + ": is a symbolic link; bundles hold plain files and folders";
      return false;
    }
    if (it->is_directory(ec)) continue;
    if (!it->is_regular_file(ec)) {
      error = it->path().string() + ": is not a regular file";
      return false;
    }
    // Relative to the root, not to the bundle's folder: Thing.prefab.json in beta becomes
    // "beta/Thing.prefab.json", the form a key's asset is compared with.
    out.push_back(fs::relative(it->path(), root, ec).generic_string());
  }
  // A failed increment turns the iterator into the end one, so listing errors surface here after
  // the loop.
  if (ec) {
    error = folder.string() + ": cannot be listed (" + ec.message() + ")";
    return false;
  }
  // The file system lists entries in no fixed order; sorting makes the tar's bytes, and so its
  // hash, repeatable.
  std::sort(out.begin(), out.end());
  return true;
}

// The temporary file sits beside the target, so the rename stays within one file system and
// readers find either the old text or the whole new one. The process id keeps two running packers
// off the same temporary file.
bool WriteFileAtomically(const fs::path& path, const std::string& text, std::string& error) {
  fs::path temp = path.string() + ".tmp-" + std::to_string(::getpid());
  {
    // The inner scope closes the stream before the rename, and the flush brings out write errors,
    // such as a full disk, while the old file is still untouched.
    std::ofstream out(temp, std::ios::binary);
    out << text;
    if (!out.flush()) {
      error = temp.string() + ": cannot be written";
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    error = path.string() + ": cannot be written (" + ec.message() + ")";
    // Reuses ec, so the message has to be built first.
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

bool PackContent(const std::string& sourceDir, const std::string& outDir, CatalogData& catalog, std::string& error) {
  const fs::path source(sourceDir);
  const fs::path manifestPath = source / "content.json";
  std::ifstream in(manifestPath, std::ios::binary);
  if (!in) {
    error = manifestPath.string() + ": cannot be opened";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  json manifest;
  try {
    manifest = json::parse(text.str());
  } catch (const json::parse_error& e) {
    error = manifestPath.string() + ": not valid JSON (" + e.what() + ")";
    return false;
  }
  const std::string where = manifestPath.string() + ": ";
  if (!manifest.is_object() || !manifest.contains("bundles") || !manifest["bundles"].is_object() ||
      !manifest.contains("keys") || !manifest["keys"].is_object()) {
    error = where + "expected {\"bundles\": {...}, \"keys\": {...}}";
    return false;
  }

  std::error_code ec;
  fs::create_directories(fs::path(outDir) / "bundles", ec);
  if (ec) {
    error = outDir + ": cannot be made (" + ec.message() + ")";
    return false;
  }
  CatalogData out;
  // The files of each bundle by name, kept for checking the keys' assets further down.
  std::map<std::string, std::set<std::string>> filesOf;
  for (const auto& [name, b] : manifest["bundles"].items()) {
    std::string at = where + "bundles." + name;
    if (!IsPlainName(name)) {
      error = at + ": a bundle name uses letters, digits, '-', '_' and '.' only";
      return false;
    }
    std::string folder, problem;
    // The order matters: the text is only fetched once the value is known to be a string. For a
    // value of the wrong type problem stays empty, and the message leaves out the part about the
    // path.
    if (!b.is_object() || !b.contains("folder") || !b["folder"].is_string() ||
        !IsSafeRelativePath(b["folder"].get<std::string>(), &folder, &problem)) {
      error = at + ".folder: expected a folder inside " + sourceDir +
              (problem.empty() ? "" : " (the path " + problem + ")");
      return false;
    }
    std::vector<std::string> files;
    if (!CollectFiles(source, source / folder, files, error)) {
      error = at + ".folder: " + error;
      return false;
    }
    if (files.empty()) {
      error = at + ".folder: '" + folder + "' holds no files";
      return false;
    }
    // The final name needs the hash, which is known only when the tar is complete. As this name
    // contains ".tar", the cleanup at the end also removes such a file left by an interrupted
    // pack.
    fs::path temp = fs::path(outDir) / "bundles" / (name + ".tar.tmp-" + std::to_string(::getpid()));
    TarWriter tar;
    if (!tar.Open(temp.string(), error)) return false;
    for (const std::string& f : files)
      if (!tar.AddFile(f, (source / f).string(), error)) return false;
    if (!tar.Finish(error)) return false;
    CatalogBundle bundle;
    bundle.name = name;
    bundle.size = static_cast<int64_t>(fs::file_size(temp, ec));
    if (!Sha256::OfFile(temp.string(), bundle.sha256, error)) return false;
    // For a hash starting 0123456789abcdef, bundle a becomes "bundles/a-0123456789abcdef.tar".
    // Changed contents thus get a new name instead of overwriting the file the earlier catalogue
    // points to.
    bundle.file = "bundles/" + name + "-" + bundle.sha256.substr(0, 16) + ".tar";
    bundle.assets = files;
    fs::rename(temp, fs::path(outDir) / bundle.file, ec);
    if (ec) {
      error = (fs::path(outDir) / bundle.file).string() + ": cannot be written (" + ec.message() + ")";
      return false;
    }
    filesOf[name] = std::set<std::string>(files.begin(), files.end());
    out.bundles[name] = std::move(bundle);
  }

  for (const auto& [name, k] : manifest["keys"].items()) {
    std::string at = where + "keys." + name;
    if (name.empty()) {
      error = where + "keys: a key has an empty name";
      return false;
    }
    if (!k.is_object() || !k.contains("bundles") || !k["bundles"].is_array() || k["bundles"].empty()) {
      error = at + ".bundles: expected a list of bundle names";
      return false;
    }
    CatalogKey key;
    key.name = name;
    for (const json& b : k["bundles"]) {
      // Looks the name up among the bundles just packed, so the bundle loop has to run first.
      if (!b.is_string() || !out.bundles.count(b.get<std::string>())) {
        error = at + ".bundles: " + b.dump() + " is not a bundle of this manifest";
        return false;
      }
      // Repeats are dropped and the first order is kept: b, a, b gives b, a.
      if (std::find(key.bundles.begin(), key.bundles.end(), b.get<std::string>()) == key.bundles.end())
        key.bundles.push_back(b.get<std::string>());
    }
    // Optional: without it the key just names its bundles and key.asset stays empty.
    if (k.contains("asset")) {
      std::string problem;
      if (!k["asset"].is_string() || !IsSafeRelativePath(k["asset"].get<std::string>(), &key.asset, &problem)) {
        error = at + ".asset: expected a path inside the sources";
        return false;
      }
      // One of the key's own bundles must hold the asset; being packed in some other bundle is not
      // enough.
      bool isThere = std::any_of(key.bundles.begin(), key.bundles.end(),
                                 [&](const std::string& b) { return filesOf[b].count(key.asset) > 0; });
      if (!isThere) {
        error = at + ".asset: '" + key.asset + "' is in none of the key's bundles";
        return false;
      }
    }
    out.keys[name] = std::move(key);
  }

  // Written once every bundle has its final name, so the catalogue never lists a file that is yet
  // to come.
  if (!WriteFileAtomically(fs::path(outDir) / "catalog.json", WriteCatalog(out), error)) return false;
  // Bundle files of earlier packs that this catalogue no longer names.
  std::set<std::string> kept;
  // Reduced to bare file names, because bundle.file starts with "bundles/" and the listing below
  // is compared by name.
  for (const auto& [name, b] : out.bundles) kept.insert(fs::path(b.file).filename().string());
  for (const auto& entry : fs::directory_iterator(fs::path(outDir) / "bundles", ec)) {
    std::string file = entry.path().filename().string();
    // Files without ".tar" in their name are left alone. A failed removal is ignored, as the new
    // catalogue is already in place.
    if (entry.is_regular_file(ec) && !kept.count(file) && file.find(".tar") != std::string::npos)
      fs::remove(entry.path(), ec);
  }
  // The caller's catalogue changes only here, so a failed pack leaves it as it was.
  catalog = std::move(out);
  return true;
}

}  // namespace kp
