// How long a web request of the catalogue may take: an overall deadline that grows with the bytes
// still to come, a stall limit (no data at all for that long) and a least rate (fewer than
// minRateBytes in any minRateWindowSeconds). Each ends the request with "Request timeout" and words
// that say which limit it was. A bundle may declare at most maxBundleBytes, and no more than the
// cache's free space less keepFreeBytes; a larger one is refused before any byte is asked for.
#pragma once
#include <cstdint>

namespace kp {

struct TransferLimits {
  long stallSeconds = 15;
  double deadlineSeconds = 60;            // for the request itself,
  double deadlineBytesPerSecond = 65536;  // plus the time for its bytes at this rate
  int64_t minRateBytes = 16 * 1024;       // at least this many bytes
  double minRateWindowSeconds = 30;       // in each window of this length (from the request's start)
  int64_t maxBundleBytes = int64_t{4} << 30;
  int64_t keepFreeBytes = 0;
};

// The deadline, in seconds, of a request for `bytes` bytes (0 when the size is not known).
inline double TransferDeadlineSeconds(const TransferLimits& limits, int64_t bytes) {
  return limits.deadlineSeconds + (bytes > 0 ? static_cast<double>(bytes) / limits.deadlineBytesPerSecond : 0.0);
}

}  // namespace kp
