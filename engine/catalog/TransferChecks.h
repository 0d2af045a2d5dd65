// The catalogue's rules for a download that every backend (libcurl, the browser's Fetch) applies alike:
// declared sizes refused before a request, what arrived checked against the catalogue, the move into place.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/catalog/TransferWorker.h"

namespace kp {

struct TransferFailure {
  TransferResult::Kind kind;
  std::string error, detail;
};

// A declared size no bundle may have (TransferLimits::maxBundleBytes); the part an earlier start wrote
// for it is removed.
std::optional<TransferFailure> RefuseDeclaredSize(const TransferRequest& request);
// Whether the size and the SHA-256 (lower-case hex) of what arrived are the catalogue's.
std::optional<TransferFailure> CheckArrived(const TransferRequest& request, int64_t bytes,
                                            const std::string& sha256Hex);
// The whole part renamed to its final path (folders made as needed).
std::optional<TransferFailure> MoveIntoCache(const std::string& partPath, const std::string& finalPath);

}  // namespace kp
