/*
 * Stateless checks that return nullopt to let a transfer go on, or the failure its caller stores
 * as the result; the libcurl worker runs them in this order, closing the part file before the
 * move.
 */
#include "engine/catalog/TransferChecks.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace kp {

std::optional<TransferFailure> RefuseDeclaredSize(const TransferRequest& q) {
  // A negative size means unknown and passes here; with the default limit, 4294967296 bytes pass
  // and 4294967297 are refused.
  if (q.isToMemory || q.expectedSize <= q.limits.maxBundleBytes) return std::nullopt;
  ::unlink(q.partPath.c_str());
  return TransferFailure{TransferResult::Kind::Refused, "Too large",
                         "the catalogue declares " + std::to_string(q.expectedSize) + " bytes, more than the " +
                             std::to_string(q.limits.maxBundleBytes) + " a bundle may have"};
}

std::optional<TransferFailure> CheckArrived(const TransferRequest& q, int64_t bytes, const std::string& hex) {
  // Size is compared first, so a short file reports its byte counts rather than a hash mismatch.
  if (q.expectedSize >= 0 && bytes != q.expectedSize)
    return TransferFailure{
        TransferResult::Kind::Integrity, "Wrong size",
        std::to_string(bytes) + " bytes arrived, the catalogue says " + std::to_string(q.expectedSize)};
  // An exact text comparison, so the case of the hex digits matters; an empty expected hash skips
  // it.
  if (!q.expectedSha256.empty() && hex != q.expectedSha256)
    return TransferFailure{TransferResult::Kind::Integrity, "Wrong SHA-256",
                           "the file's SHA-256 is " + hex + ", the catalogue says " + q.expectedSha256};
  return std::nullopt;
}

std::optional<TransferFailure> MoveIntoCache(const std::string& partPath, const std::string& finalPath) {
  std::error_code ec;
  // With ec this does not throw; if the folder is still missing, the rename below fails and
  // reports it.
  std::filesystem::create_directories(std::filesystem::path(finalPath).parent_path(), ec);
  // Rename replaces an existing file in one step, but only within one file system.
  if (::rename(partPath.c_str(), finalPath.c_str()) == 0) return std::nullopt;
  return TransferFailure{TransferResult::Kind::File, "Cannot write to the cache",
                         "cannot move " + partPath + " to " + finalPath + " (" + std::strerror(errno) + ")"};
}

}  // namespace kp
