// Internal to the catalogue: web requests (http, https, file) run by libcurl's multi interface on
// one worker thread, so that nothing on the main thread waits for the network or the disk. The
// main thread starts a transfer and polls it once per frame; the worker writes downloads to a
// part file, hashes them as they arrive, checks size and SHA-256, and renames the file into place.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/catalog/TransferLimits.h"

namespace kp {

struct TransferRequest {
  std::string url;
  bool isToMemory = false;  // the body is kept in the result (catalogue files)
  int64_t maxMemoryBytes = 64 << 20;
  // File transfers: bytes go to partPath (an existing part file is resumed) and, once their size
  // and hash match, the part file is renamed to finalPath.
  std::string partPath;
  std::string finalPath;
  int64_t expectedSize = -1;
  std::string expectedSha256;
  TransferLimits limits;
};

struct TransferResult {
  enum class Kind { Ok, Network, Http, Integrity, File, Refused };
  Kind kind = Kind::Ok;
  long responseCode = 0;
  std::string error;       // the request's error text ("Cannot resolve destination host", "HTTP 404 Not Found")
  std::string detail;      // what libcurl or the check said, for messages
  std::string body;        // memory transfers
  int64_t totalBytes = 0;  // bytes of the whole file (file transfers), or of the body
};

class Transfer {
 public:
  explicit Transfer(TransferRequest r) : request(std::move(r)) {}
  const TransferRequest request;
  // Bytes received by this transfer, and bytes that were already in the part file when it began.
  std::atomic<int64_t> receivedBytes{0};
  std::atomic<int64_t> resumedBytes{0};
  bool IsFinished() const { return isFinished.load(std::memory_order_acquire); }
  // Valid once IsFinished().
  const TransferResult& Result() const { return result; }

 private:
  friend class TransferWorker;
  friend struct TransferRun;
  TransferResult result;
  std::atomic<bool> isFinished{false};
};

class TransferWorker {
 public:
  TransferWorker();
  ~TransferWorker();  // stops the worker; part files of unfinished downloads stay for a resume
  TransferWorker(const TransferWorker&) = delete;
  TransferWorker& operator=(const TransferWorker&) = delete;

  std::shared_ptr<Transfer> Start(TransferRequest request);

 private:
  struct State;
  void Run();
  std::unique_ptr<State> state;
  std::thread thread;
};

}  // namespace kp
