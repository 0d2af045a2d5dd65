// How long a web request of the catalogue may take: an overall deadline that grows with the bytes
// still to come, and a stall limit (no data at all for that long). Either ends the request with
// "Request timeout" and words that say which limit it was.
#pragma once
#include <cstdint>

namespace kp {

struct TransferLimits {
  long stallSeconds = 15;
  double deadlineSeconds = 60;          // for the request itself,
  double deadlineBytesPerSecond = 65536;  // plus the time for its bytes at this rate
};

// The deadline, in seconds, of a request for `bytes` bytes (0 when the size is not known).
inline double TransferDeadlineSeconds(const TransferLimits& limits, int64_t bytes) {
  return limits.deadlineSeconds + (bytes > 0 ? static_cast<double>(bytes) / limits.deadlineBytesPerSecond : 0.0);
}

}  // namespace kp
