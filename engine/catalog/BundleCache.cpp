/*
 * Keeps downloaded bundles, their unpacked folders and catalogue copies on disk, named by hash, in
 * a way that several processes can share. New content is built under a temporary name holding the
 * process id and is renamed into place when whole, so readers do not meet half-written files.
 * Prepare makes the folders and clears temporaries of dead processes, so it comes before the other
 * calls. Unpack checks a bundle's hash and records a hash for each file; CheckUnpacked later
 * compares the folder with that record.
 */
#include "engine/catalog/BundleCache.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/catalog/Sha256.h"
#include "engine/catalog/Tar.h"

namespace kp {

namespace fs = std::filesystem;

namespace {

// Together with the process id this gives each temporary its own name, even when several threads
// write at once.
std::atomic<int> tempCounter{0};

// "NAME.tmp-PID-N" or "NAME.part.PID.N": whether the process that made it is gone.
bool IsOrphan(const std::string& name, const std::string& marker, char separator) {
  // For "x.tmp-4242-7" with marker ".tmp-", rest is "4242-7" and pid is 4242. A name without the
  // marker is not a temporary and is left alone.
  size_t at = name.find(marker);
  if (at == std::string::npos) return false;
  std::string rest = name.substr(at + marker.size());
  size_t end = rest.find(separator);
  long pid = std::strtol(rest.substr(0, end).c_str(), nullptr, 10);
  // No readable process id means no owner can be asked for, so the entry counts as orphaned.
  if (pid <= 0) return true;
  // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH means it is gone:
  // EPERM comes from a live process of another user, whose file has to stay.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Writes text to path through a temporary file, flushed to disk and then renamed over path, so that
// the file is either the old one or the whole new one.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
  const std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++tempCounter);
  auto fail = [&](const std::string& what) {
    // The message is built before unlink, which may change errno.
    error = temp + ": " + what + " (" + std::strerror(errno) + ")";
    ::unlink(temp.c_str());
    return false;
  };
  // O_EXCL makes the open fail rather than write into a file that is already there.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot be made");
  for (size_t done = 0; done < text.size();) {
    // write may take only part of the data, so the loop goes on from done; an interrupted call is
    // simply repeated.
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return fail("cannot be written");
    }
    done += static_cast<size_t>(n);
  }
  // On disk before it replaces the old copy: a rename of unwritten data could leave an empty file.
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("cannot be flushed to disk");
  }
  if (::close(fd) != 0) return fail("cannot be closed");
  struct stat info {};
  if (::stat(temp.c_str(), &info) != 0 || info.st_size != static_cast<off_t>(text.size())) {
    // A size mismatch sets no errno of its own, and fail prints errno.
    errno = EIO;
    return fail("was not written whole");
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace " + path);
  return true;
}

// Hashes every regular file under folder and writes "sha256 size path" lines to manifest (whole or
// absent).
bool WriteManifest(const std::string& folder, const std::string& manifest, std::string& error) {
  std::string text;
  std::error_code ec;
  std::vector<std::string> paths;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec)) paths.push_back(fs::relative(it->path(), folder, ec).generic_string());
  if (ec) {
    error = "cannot list " + folder + " (" + ec.message() + ")";
    return false;
  }
  // Directory order is arbitrary; sorting gives the same record for the same files.
  std::sort(paths.begin(), paths.end());
  for (const std::string& path : paths) {
    std::string hex;
    if (!Sha256::OfFile(folder + "/" + path, hex, error)) return false;
    // The path goes last because it may contain spaces: CheckUnpacked splits at the first two
    // spaces only.
    text += hex + " " + std::to_string(fs::file_size(folder + "/" + path, ec)) + " " + path + "\n";
  }
  return WriteFileAtomically(manifest, text, error);
}

}  // namespace

BundleCache::BundleCache(std::string rootDir) : root(std::move(rootDir)) {}

bool BundleCache::Prepare(std::string& error) {
  for (const char* sub : {"bundles", "partial", "unpacked", "catalogs"}) {
    std::error_code ec;
    fs::create_directories(fs::path(root) / sub, ec);
    if (ec || !fs::is_directory(fs::path(root) / sub)) {
      error = "the content cache '" + root + "' cannot be made (" + (ec ? ec.message() : "not a folder") + ")";
      return false;
    }
  }
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(root) / "unpacked", ec)) {
    std::string name = entry.path().filename().string();
    // remove_all, since a temporary here can be a folder being unpacked or the temporary file of a
    // record.
    if (IsOrphan(name, ".tmp-", '-')) fs::remove_all(entry.path(), ec);
  }
  for (const auto& entry : fs::directory_iterator(fs::path(root) / "catalogs", ec)) {
    std::string name = entry.path().filename().string();
    if (IsOrphan(name, ".tmp-", '-')) fs::remove(entry.path(), ec);
  }
  for (const auto& entry : fs::directory_iterator(fs::path(root) / "partial", ec)) {
    std::string name = entry.path().filename().string();
    // A plain "HASH.part" from PartPath has no second dot after "part", so it does not match and
    // is kept for PartialBytes to find.
    if (IsOrphan(name, ".part.", '.')) fs::remove(entry.path(), ec);
  }
  return true;
}

std::string BundleCache::BundlePath(const std::string& sha256) const { return root + "/bundles/" + sha256 + ".tar"; }
std::string BundleCache::PartPath(const std::string& sha256) const { return root + "/partial/" + sha256 + ".part"; }
std::string BundleCache::UnpackedPath(const std::string& sha256) const { return root + "/unpacked/" + sha256; }
std::string BundleCache::ManifestPath(const std::string& sha256) const {
  return root + "/unpacked/" + sha256 + ".files";
}
std::string BundleCache::CatalogPath(const std::string& location) const {
  // Hashing the location gives a file name of fixed length without characters such as slashes.
  return root + "/catalogs/" + Sha256::Of(location).substr(0, 24) + ".json";
}

// Only the presence and exact size are tested here; the content is hashed in Unpack.
bool BundleCache::HasBundle(const std::string& sha256, int64_t size) {
  if (cached.count(sha256)) return true;
  struct stat info {};
  if (::stat(BundlePath(sha256).c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != size) return false;
  cached.insert(sha256);
  return true;
}

int64_t BundleCache::PartialBytes(const std::string& sha256, int64_t size) const {
  struct stat info {};
  if (::stat(PartPath(sha256).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  // A partial file counts only while it is shorter than the bundle: for size 100, 40 bytes give
  // 40, but 100 or more give 0.
  return info.st_size < size ? static_cast<int64_t>(info.st_size) : 0;
}

// Both the folder and its record must exist; either one alone counts as not unpacked.
bool BundleCache::IsUnpacked(const std::string& sha256) const {
  struct stat info {};
  return ::stat(UnpackedPath(sha256).c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         ::stat(ManifestPath(sha256).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool BundleCache::WriteCatalogCopy(const std::string& location, const std::string& text, std::string& error) const {
  return WriteFileAtomically(CatalogPath(location), text, error);
}

BundleCache::UnpackResult BundleCache::Unpack(const std::string& sha256, std::string& error) const {
  const std::string bundle = BundlePath(sha256);
  std::string target = UnpackedPath(sha256);
  // The temporary sits beside its target, so the rename stays within one folder.
  std::string temp = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++tempCounter);
  std::error_code ec;
  fs::remove_all(temp, ec);
  if (!fs::create_directory(temp, ec)) {
    error = "cannot make " + temp + " (" + ec.message() + ")";
    return UnpackResult::Failed;
  }
  std::string hex, problem;
  bool isUnpacked = ExtractTar(bundle, temp, problem, &hex);
  // A file that does not unpack is hashed on its own: damage there is the cache's, not the bundle's.
  if (!isUnpacked) {
    std::string hashError;
    // A bundle that cannot be read leaves hex empty, so it is reported as Failed below and not
    // deleted as damaged.
    if (!Sha256::OfFile(bundle, hex, hashError)) hex.clear();
  }
  // Only a wrong hash removes the bundle. One with the right hash that still fails to extract is
  // kept, and the result is Failed with the extractor's reason.
  if (!hex.empty() && hex != sha256) {
    fs::remove_all(temp, ec);
    ::unlink(bundle.c_str());
    error = "the cached " + bundle + " is damaged (its SHA-256 is " + hex + "); it was removed";
    return UnpackResult::Damaged;
  }
  if (!isUnpacked) {
    fs::remove_all(temp, ec);
    error = problem;
    return UnpackResult::Failed;
  }
  // The record holds paths relative to temp, so they stay right once the folder has its final
  // name.
  if (!WriteManifest(temp, ManifestPath(sha256), error)) {
    fs::remove_all(temp, ec);
    return UnpackResult::Failed;
  }
  // A folder left by an older unpacking without its record goes first, or the rename cannot replace it.
  if (!IsUnpacked(sha256)) fs::remove_all(target, ec);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    // Saved first, because remove_all may change errno before the message is built.
    int why = errno;
    fs::remove_all(temp, ec);
    if (IsUnpacked(sha256)) return UnpackResult::Ok;  // another process was first
    error = "cannot move " + temp + " to " + target + " (" + std::strerror(why) + ")";
    return UnpackResult::Failed;
  }
  return UnpackResult::Ok;
}

// Compares the folder with its record and fills files with the recorded paths. The first problem
// ends the check, and the copy is then removed.
BundleCache::UnpackResult BundleCache::CheckUnpacked(const std::string& sha256, std::vector<std::string>& files,
                                                     std::string& error) const {
  files.clear();
  const std::string folder = UnpackedPath(sha256);
  std::string problem;
  std::ifstream in(ManifestPath(sha256));
  if (!in) problem = "it has no record of its files";
  std::string line;
  while (problem.empty() && std::getline(in, line)) {
    // For "ab12 7 a b.txt" first is 4 and second is 6, which gives hash "ab12", size "7" and path
    // "a b.txt". Without a first space, second is npos as well and the line is malformed.
    size_t first = line.find(' '), second = first == std::string::npos ? first : line.find(' ', first + 1);
    if (second == std::string::npos) {
      problem = "its record of files is malformed";
      break;
    }
    std::string want = line.substr(0, first), path = line.substr(second + 1), hex, readError;
    std::error_code ec;
    const std::string file = folder + "/" + path;
    // The cheap test of existence and size comes first, so a file that fails it is not hashed. The
    // size is compared as text, just as it was written.
    if (!fs::is_regular_file(file, ec) ||
        std::to_string(fs::file_size(file, ec)) != line.substr(first + 1, second - first - 1)) {
      problem = "'" + path + "' is missing or has another size";
    } else if (!Sha256::OfFile(file, hex, readError) || hex != want) {
      problem = "'" + path + "' no longer has its SHA-256";
    }
    files.push_back(path);
  }
  if (problem.empty()) return UnpackResult::Ok;
  std::error_code ec;
  // Folder and record go together, so that IsUnpacked answers false afterwards and the bundle can
  // be unpacked anew.
  fs::remove_all(folder, ec);
  ::unlink(ManifestPath(sha256).c_str());
  // The list may hold paths gathered before the problem was found; a damaged copy reports none.
  files.clear();
  error = "the unpacked copy " + folder + " is damaged (" + problem + "); it was removed";
  return UnpackResult::Damaged;
}

}  // namespace kp
