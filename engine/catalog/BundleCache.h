// Internal to the catalogue: the cache folder's layout and what it holds.
//   bundles/<sha256>.tar     verified bundles (only ever appear by an atomic rename)
//   partial/<sha256>.part    downloads in progress or interrupted (resumed from their end)
//   unpacked/<sha256>/       unpacked bundles (made in a temporary folder, then renamed)
//   unpacked/<sha256>.files  their files' SHA-256, size and path, one a line (written before the
//                            folder is renamed into place; a folder without one is unpacked again)
//   catalogs/<id>.json       the last good catalogue of each content location
// Keyed by content hash, so a file is either absent or exactly what the catalogue describes.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kp {

class BundleCache {
 public:
  explicit BundleCache(std::string rootDir);
  const std::string& Root() const { return root; }
  // Makes the folders and removes what dead processes left half made. False with an error.
  bool Prepare(std::string& error);

  std::string BundlePath(const std::string& sha256) const;
  std::string PartPath(const std::string& sha256) const;
  std::string UnpackedPath(const std::string& sha256) const;
  std::string ManifestPath(const std::string& sha256) const;
  std::string CatalogPath(const std::string& location) const;

  bool HasBundle(const std::string& sha256, int64_t size);
  void MarkCached(const std::string& sha256) { cached.insert(sha256); }
  // Drops what is known of a bundle file that turned out damaged (it was removed).
  void Forget(const std::string& sha256) { cached.erase(sha256); }
  // Bytes of an interrupted download that a resume keeps (0..size-1).
  int64_t PartialBytes(const std::string& sha256, int64_t size) const;
  bool IsUnpacked(const std::string& sha256) const;
  // Replaces the offline copy of a location's catalogue (any thread): written to a temporary file,
  // flushed to disk and checked, then renamed over the old copy. On any failure (a full disk) the
  // old copy stays as it was. False with an error naming the file.
  bool WriteCatalogCopy(const std::string& location, const std::string& text, std::string& error) const;

  enum class UnpackResult { Ok, Failed, Damaged };
  // Unpacks a cached bundle (any thread): into a temporary folder, then renamed into place. The file
  // is hashed as it is read: one that no longer has its SHA-256 (damaged in place) is removed and
  // reported Damaged, so that it is downloaded again.
  UnpackResult Unpack(const std::string& sha256, std::string& error) const;

  // Checks an unpacked bundle against the hashes recorded when it was unpacked (any thread) and
  // gives its files' paths. A missing, changed or extra-short file, or a missing record, removes
  // the unpacked folder and reports Damaged, so that it is unpacked again from the cached bundle.
  UnpackResult CheckUnpacked(const std::string& sha256, std::vector<std::string>& files, std::string& error) const;

 private:
  std::string root;
  std::set<std::string> cached;
};

}  // namespace kp
