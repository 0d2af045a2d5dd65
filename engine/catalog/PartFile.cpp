/*
 * Prepares the file a bundle is downloaded into, so that an interrupted transfer can go on where
 * it stopped. Open leaves three things in step: the file's length, its write position and the
 * bytes fed to the digest, so the caller can append and hash from there. The descriptor also
 * carries the lock, which lasts until Close.
 */
#include "engine/catalog/PartFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/catalog/Sha256.h"
#include "engine/catalog/TransferWorker.h"

namespace kp {

namespace {
constexpr size_t kReadChunk = 1 << 20;
std::atomic<int> uniqueCounter{0};
}  // namespace

PartFile::~PartFile() { Close(); }

// Keeps path, so that Remove can still delete the file after a Close.
void PartFile::Close() {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void PartFile::Remove() {
  Close();
  if (!path.empty()) ::unlink(path.c_str());
}

// The seek is needed because ftruncate does not move the write position. keptBytes and the digest
// are not touched.
bool PartFile::Truncate() { return ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0; }

std::optional<TransferFailure> PartFile::Open(const TransferRequest& q, Sha256& sha) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(q.partPath).parent_path(), ec);
  Close();
  path = q.partPath;
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Another process is downloading the same bundle: download a private copy.
    Close();
    path = q.partPath + "." + std::to_string(::getpid()) + "." + std::to_string(++uniqueCounter);
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  if (fd < 0)
    return TransferFailure{TransferResult::Kind::File, "Cannot write to the cache",
                           path + ": cannot be opened (" + std::strerror(errno) + ")"};
  struct stat info {};
  int64_t have = ::fstat(fd, &info) == 0 ? info.st_size : 0;
  // A file longer than expected cannot be the start of the bundle, so it is begun again. A
  // negative expectedSize means no size check, here or for the disk.
  if (q.expectedSize >= 0 && have > q.expectedSize) {
    if (::ftruncate(fd, 0) != 0)
      have = -1;
    else
      have = 0;
  }
  // The bytes already there are the start of the file: hash them and go on from their end.
  std::vector<char> chunk(have > 0 ? kReadChunk : 0);
  for (int64_t at = 0; at < have;) {
    ssize_t got = ::pread(fd, chunk.data(), chunk.size(), at);
    if (got <= 0) {
      // After a failed or short read only the bytes hashed so far count; the ftruncate below cuts
      // the file to match.
      have = at;
      break;
    }
    sha.Update(chunk.data(), static_cast<size_t>(got));
    at += got;
  }
  if (have < 0 || ::ftruncate(fd, have) != 0 || ::lseek(fd, have, SEEK_SET) != have)
    return TransferFailure{TransferResult::Kind::File, "Cannot write to the cache",
                           path + ": cannot be prepared (" + std::strerror(errno) + ")"};
  keptBytes = have;
  struct statvfs disk {};
  if (q.expectedSize > have && ::fstatvfs(fd, &disk) == 0) {
    // With 100 MB expected, 40 MB kept, 70 MB available and 20 MB to keep free, 60 MB are needed
    // but 50 MB are usable, so the request is refused.
    const int64_t free =
        static_cast<int64_t>(disk.f_bavail) * static_cast<int64_t>(disk.f_frsize) - q.limits.keepFreeBytes;
    if (q.expectedSize - have > free) {
      if (have == 0) ::unlink(path.c_str());
      return TransferFailure{TransferResult::Kind::Refused, "Not enough free space",
                             "the bundle needs " + std::to_string(q.expectedSize - have) +
                                 " more bytes, the cache has " + std::to_string(std::max<int64_t>(0, free)) + " free"};
    }
  }
  return std::nullopt;
}

}  // namespace kp
