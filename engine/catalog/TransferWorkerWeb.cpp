// The catalogue's web requests in a browser: the page's Fetch API, started and answered on the main
// thread (whose event loop runs between frames), the body read as a stream. The contract is the
// desktop worker's (TransferWorker.h): part files resumed with a byte range, size and SHA-256 checked
// before the rename into place, the stall limit and the deadline, the same error texts. Bytes are
// hashed and written as they arrive (the file system is the page's memory, mirrored to IndexedDB).
#include <emscripten.h>
#include <emscripten/threading.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "engine/catalog/ContentLocation.h"
#include "engine/catalog/HttpReason.h"
#include "engine/catalog/Sha256.h"
#include "engine/catalog/TransferChecks.h"
#include "engine/catalog/TransferWorker.h"

namespace kp {

namespace {

// How a fetch ended, as the page's side reports it.
enum EndKind : int {
  kEndOk = 0,
  kEndNetwork = 1,
  kEndHttp = 2,
  kEndStall = 3,
  kEndDeadline = 4,
  kEndRefused = 5,
  kEndSlow = 6,
  kEndQuota = 7
};

// Starts the request; the page calls kp_fetch_on_head once, kp_fetch_on_data per chunk and
// kp_fetch_on_end once. A 0 from either of the first two aborts the request (it then ends refused).
// The least rate: at least minRateBytes in each window of windowMs from the start (0: none).
// neededBytes (a file's bytes still to come, 0: none or unknown) must fit in what the browser's
// storage quota leaves the site (navigator.storage.estimate), or the request ends with kEndQuota
// before it is sent: the file system is copied to IndexedDB, which refuses writes past the quota.
// clang-format off
EM_JS(void, kp_fetch_start, (int id, const char* url, double rangeFrom, int isRevalidated, double stallMs, double deadlineMs,
                             double minRateBytes, double windowMs, double neededBytes), {
  const address = UTF8ToString(url);
  const controller = new AbortController();
  Module.kpFetches = Module.kpFetches || {};
  Module.kpFetches[id] = controller;
  let reason = "";
  let stallTimer = 0;
  const abort = (why) => { if (!reason) reason = why; controller.abort(); };
  const armStall = () => { clearTimeout(stallTimer); stallTimer = setTimeout(() => abort("stall"), stallMs); };
  // Timers take at most 2^31 - 1 ms; a later deadline is as good as none.
  const deadline = deadlineMs < 2147483647 ? setTimeout(() => abort("deadline"), deadlineMs) : 0;
  let received = 0;
  let windowBytes = 0;
  const rate = minRateBytes > 0 && windowMs > 0 ? setInterval(() => {
    if (received - windowBytes < minRateBytes) abort("slow");
    windowBytes = received;
  }, windowMs) : 0;
  const end = (kind, status, text) => {
    clearTimeout(stallTimer);
    clearTimeout(deadline);
    clearInterval(rate);
    if (Module.kpFetches[id] !== controller) return;
    delete Module.kpFetches[id];
    const size = lengthBytesUTF8(text) + 1;
    const words = _malloc(size);
    stringToUTF8(text, words, size);
    _kp_fetch_on_end(id, kind, status, words);
    _free(words);
  };
  const headers = {};
  if (rangeFrom > 0) headers["Range"] = "bytes=" + rangeFrom + "-";
  let status = 0;
  const send = () => {
    armStall();
    fetch(address, {headers: headers, cache: isRevalidated ? "no-cache" : "default", redirect: "follow", signal: controller.signal})
      .then(async (response) => {
        status = response.status;
        const range = response.headers.get("Content-Range");
        const first = range ? parseInt(range.replace(/^bytes +/, ""), 10) : 0;
        if (!_kp_fetch_on_head(id, status, isNaN(first) ? -1 : first)) return abort("refused");
        if (!response.ok) { end(2, status, ""); controller.abort(); return; }
        const reader = response.body.getReader();
        for (;;) {
          const chunk = await reader.read();
          if (chunk.done) break;
          armStall();
          const bytes = chunk.value;
          received += bytes.length;
          const at = _malloc(bytes.length);
          new Uint8Array(wasmMemory.buffer, at, bytes.length).set(bytes);
          const isTaken = _kp_fetch_on_data(id, at, bytes.length);
          _free(at);
          if (!isTaken) return abort("refused");
        }
        end(0, status, "");
      })
      .catch((error) => {
        const kind = {stall: 3, deadline: 4, refused: 5, slow: 6}[reason] || 1;
        end(kind, status, String((error && error.message) || error));
      })
      .finally(() => { if (reason == "refused") end(5, status, ""); });
  };
  const storage = navigator.storage;
  if (!(neededBytes > 0) || !storage || !storage.estimate) return send();
  storage.estimate().then((estimate) => {
    const quota = estimate.quota || 0;
    const free = Math.max(0, quota - (estimate.usage || 0));
    if (quota > 0 && neededBytes > free) {
      end(7, 0, "the bundle needs " + neededBytes + " more bytes, the browser's storage quota leaves this site " + free);
    } else {
      send();
    }
  }, send);
})
// clang-format on

// Gives an open file of the page's file system room for `bytes` in one piece. The in-memory file
// system grows a file by an eighth past 1 MB, copying all of it each time: a 200 MB bundle was
// copied about forty times over, which took more than half of its download. The room is only
// capacity: the file's size stays what was written, so a stopped download resumes from its end.
// clang-format off
EM_JS(void, kp_file_reserve, (int fd, double bytes), {
  const stream = FS.getStream(fd);
  const node = stream && stream.node;
  if (!node || !(node.contents instanceof Uint8Array) || node.contents.length >= bytes) return;
  const room = new Uint8Array(bytes);
  room.set(node.contents.subarray(0, node.usedBytes));
  node.contents = room;
})
// clang-format on

// Ends a running request without a report (the worker is going away).
// clang-format off
EM_JS(void, kp_fetch_cancel, (int id), {
  const controller = Module.kpFetches && Module.kpFetches[id];
  if (!controller) return;
  delete Module.kpFetches[id];
  controller.abort();
})
// clang-format on

class Fd {
 public:
  Fd() = default;
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd; }
  void Reset(int d = -1) {
    if (fd >= 0) ::close(fd);
    fd = d;
  }

 private:
  int fd = -1;
};

constexpr size_t kReadChunk = 1 << 20;

}  // namespace

struct TransferRun {
  int id = 0;
  std::shared_ptr<Transfer> transfer;
  Fd fd;
  Sha256 sha;
  int64_t fileBytes = 0;
  int64_t resumedFrom = 0;
  bool isRestarted = false;
  bool isOverflow = false;
  bool isReserved = false;
  double deadlineSeconds = 0;
  std::string fileError;
  std::string rangeError;  // the server answered a range with other bytes

  const TransferRequest& Request() const { return transfer->request; }
  TransferResult& Result() { return transfer->result; }
  void Publish() { transfer->isFinished.store(true, std::memory_order_release); }
  void Set(TransferResult::Kind kind, std::string error, std::string detail) {
    Result().kind = kind;
    Result().error = std::move(error);
    Result().detail = std::move(detail);
  }
  void DiscardPart() {
    fd.Reset();
    if (!Request().isToMemory) ::unlink(Request().partPath.c_str());
  }
  bool StartFromZero() {
    if (::ftruncate(fd.Get(), 0) != 0 || ::lseek(fd.Get(), 0, SEEK_SET) != 0) return false;
    sha = Sha256();
    isReserved = false;
    fileBytes = resumedFrom = 0;
    transfer->resumedBytes.store(0, std::memory_order_relaxed);
    return true;
  }

  // The response's status and first byte: a server that ignored the range sends the whole file,
  // which then replaces the part (once).
  bool Head(int status, double firstByte) {
    Result().responseCode = status;
    if (Request().isToMemory || resumedFrom == 0 || status != 200) {
      if (status == 206 && static_cast<int64_t>(firstByte) != resumedFrom) {
        rangeError = "the server sent bytes from " + std::to_string(static_cast<int64_t>(firstByte)) + ", not from " +
                     std::to_string(resumedFrom);
        return false;
      }
      return true;
    }
    if (isRestarted || !StartFromZero()) return false;
    isRestarted = true;
    return true;
  }

  bool Write(const char* data, size_t n) {
    const TransferRequest& q = Request();
    if (q.isToMemory) {
      if (static_cast<int64_t>(Result().body.size() + n) > q.maxMemoryBytes) return !(isOverflow = true);
      Result().body.append(data, n);
    } else {
      if (q.expectedSize >= 0 && fileBytes + static_cast<int64_t>(n) > q.expectedSize) return !(isOverflow = true);
      for (size_t done = 0; done < n;) {
        ssize_t wrote = ::write(fd.Get(), data + done, n - done);
        if (wrote <= 0) {
          fileError = Request().partPath + ": cannot be written (" + std::strerror(errno) + ")";
          return false;
        }
        done += static_cast<size_t>(wrote);
      }
      sha.Update(data, n);
      fileBytes += static_cast<int64_t>(n);
      // After the first write: a first write to an empty file replaces its storage.
      if (!isReserved && q.expectedSize > fileBytes) {
        kp_file_reserve(fd.Get(), static_cast<double>(q.expectedSize));
        isReserved = true;
      }
    }
    transfer->receivedBytes.fetch_add(static_cast<int64_t>(n), std::memory_order_relaxed);
    return true;
  }

  // Size and hash against the catalogue, then the move into the cache.
  void Verify() {
    const TransferRequest& q = Request();
    Result().totalBytes = fileBytes;
    if (std::optional<TransferFailure> f = CheckArrived(q, fileBytes, sha.FinishHex())) {
      Set(f->kind, std::move(f->error), std::move(f->detail));
      DiscardPart();
      return;
    }
    fd.Reset();
    if (std::optional<TransferFailure> f = MoveIntoCache(q.partPath, q.finalPath)) {
      Set(f->kind, std::move(f->error), std::move(f->detail));
      return;
    }
    Set(TransferResult::Kind::Ok, "", "");
  }

  void End(int kind, int status, const std::string& words) {
    const TransferRequest& q = Request();
    if (status) Result().responseCode = status;
    char limit[32];
    if (isOverflow) {
      Set(TransferResult::Kind::Integrity, "Wrong size",
          q.isToMemory ? "the response is larger than " + std::to_string(q.maxMemoryBytes) + " bytes"
                       : "more than the catalogue's " + std::to_string(q.expectedSize) + " bytes arrived");
      if (!q.isToMemory) DiscardPart();
    } else if (!fileError.empty()) {
      Set(TransferResult::Kind::File, "Cannot write to the cache", fileError);
    } else if (!rangeError.empty()) {
      Set(TransferResult::Kind::Network, "Cannot resume the download", rangeError);
      DiscardPart();
    } else if (kind == kEndHttp) {
      Set(TransferResult::Kind::Http, "HTTP " + std::to_string(status) + " " + ReasonPhrase(status), "");
      if (!q.isToMemory && status == 416) DiscardPart();  // a part the server cannot continue starts afresh next time
    } else if (kind == kEndStall) {
      Set(TransferResult::Kind::Network, "Request timeout",
          "no data arrived for " + std::to_string(q.limits.stallSeconds) + " s");
    } else if (kind == kEndSlow) {
      std::snprintf(limit, sizeof limit, "%g", q.limits.minRateWindowSeconds);
      Set(TransferResult::Kind::Network, "Request timeout",
          "fewer than " + std::to_string(q.limits.minRateBytes) + " bytes arrived in " + limit + " s");
    } else if (kind == kEndDeadline) {
      std::snprintf(limit, sizeof limit, "%.0f", deadlineSeconds);
      Set(TransferResult::Kind::Network, "Request timeout",
          "the transfer took longer than its deadline of " + std::string(limit) + " s");
    } else if (kind == kEndQuota) {
      Set(TransferResult::Kind::Refused, "Not enough free space", words);
    } else if (kind != kEndOk) {
      // The browser does not say whether the name, the connection or the policy failed.
      Set(TransferResult::Kind::Network, "Cannot connect to destination host", words);
    } else if (q.isToMemory) {
      Result().totalBytes = static_cast<int64_t>(Result().body.size());
      Set(TransferResult::Kind::Ok, "", "");
    } else {
      Verify();
    }
    if (!q.isToMemory && Result().kind != TransferResult::Kind::Ok && fileBytes == 0) DiscardPart();
    fd.Reset();
    Publish();
  }

  // Opens (or resumes) the part file. False when the transfer ended already.
  bool Begin() {
    const TransferRequest& q = Request();
    if (IsReservedInvalidHost(q.url)) {
      Set(TransferResult::Kind::Network, "Cannot resolve destination host",
          "the host is in the reserved .invalid domain, which never resolves");
      Publish();
      return false;
    }
    if (!emscripten_is_main_runtime_thread()) {
      Set(TransferResult::Kind::Network, "Cannot start the request", "web requests start on the page's main thread");
      Publish();
      return false;
    }
    if (std::optional<TransferFailure> f = RefuseDeclaredSize(q)) {
      Set(f->kind, std::move(f->error), std::move(f->detail));
      Publish();
      return false;
    }
    if (q.isToMemory) return true;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(q.partPath).parent_path(), ec);
    fd.Reset(::open(q.partPath.c_str(), O_RDWR | O_CREAT, 0644));
    if (fd.Get() < 0) {
      Set(TransferResult::Kind::File, "Cannot write to the cache",
          q.partPath + ": cannot be opened (" + std::strerror(errno) + ")");
      Publish();
      return false;
    }
    struct stat info {};
    int64_t have = ::fstat(fd.Get(), &info) == 0 ? info.st_size : 0;
    if (q.expectedSize >= 0 && have > q.expectedSize) have = ::ftruncate(fd.Get(), 0) == 0 ? 0 : -1;
    // The bytes already there are the start of the file: hash them and go on from their end.
    std::vector<char> chunk(have > 0 ? kReadChunk : 0);
    for (int64_t at = 0; at < have;) {
      ssize_t got = ::pread(fd.Get(), chunk.data(), chunk.size(), at);
      if (got <= 0) {
        have = at;
        break;
      }
      sha.Update(chunk.data(), static_cast<size_t>(got));
      at += got;
    }
    if (have < 0 || ::ftruncate(fd.Get(), have) != 0 || ::lseek(fd.Get(), have, SEEK_SET) != have) {
      Set(TransferResult::Kind::File, "Cannot write to the cache",
          q.partPath + ": cannot be prepared (" + std::strerror(errno) + ")");
      Publish();
      return false;
    }
    fileBytes = resumedFrom = have;
    transfer->resumedBytes.store(have, std::memory_order_relaxed);
    if (q.expectedSize >= 0 && have == q.expectedSize) {
      Verify();
      Publish();
      return false;
    }
    return true;
  }
};

namespace {
// Requests in flight by id, for the page's reports.
std::unordered_map<int, std::unique_ptr<TransferRun>>& Running() {
  static std::unordered_map<int, std::unique_ptr<TransferRun>> running;
  return running;
}
TransferRun* Find(int id) {
  auto it = Running().find(id);
  return it == Running().end() ? nullptr : it->second.get();
}
void Launch(const TransferRun& run) {
  const TransferRequest& q = run.Request();
  kp_fetch_start(run.id, q.url.c_str(), static_cast<double>(run.resumedFrom), q.isToMemory ? 1 : 0,
                 static_cast<double>(std::max(1L, q.limits.stallSeconds)) * 1000.0,
                 std::min(run.deadlineSeconds * 1000.0, 1e12), static_cast<double>(q.limits.minRateBytes),
                 q.limits.minRateWindowSeconds * 1000.0,
                 q.isToMemory || q.expectedSize < 0 ? 0.0 : static_cast<double>(q.expectedSize - run.resumedFrom));
}
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE int kp_fetch_on_head(int id, int status, double firstByte) {
  TransferRun* run = Find(id);
  return run && run->Head(status, firstByte) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int kp_fetch_on_data(int id, const char* data, int size) {
  TransferRun* run = Find(id);
  return run && run->Write(data, static_cast<size_t>(size)) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void kp_fetch_on_end(int id, int kind, int status, const char* words) {
  auto it = Running().find(id);
  if (it == Running().end()) return;
  TransferRun& run = *it->second;
  // A server that cannot send the rest of a part: the part starts again from its first byte, once.
  if (kind == kEndHttp && status == 416 && run.resumedFrom > 0 && !run.isRestarted && run.StartFromZero()) {
    run.isRestarted = true;
    Launch(run);
    return;
  }
  std::unique_ptr<TransferRun> done = std::move(it->second);
  Running().erase(it);
  done->End(kind, status, words ? words : "");
}
}

struct TransferWorker::State {
  std::vector<int> ids;  // this worker's requests
};

TransferWorker::TransferWorker() : state(std::make_unique<State>()) {}

TransferWorker::~TransferWorker() {
  // Stopping: what arrived stays in the part files for a later resume.
  for (int id : state->ids) {
    auto it = Running().find(id);
    if (it == Running().end()) continue;
    kp_fetch_cancel(id);
    it->second->fd.Reset();
    it->second->Set(TransferResult::Kind::Network, "Cancelled", "the catalogue was shut down");
    it->second->Publish();
    Running().erase(it);
  }
}

std::shared_ptr<Transfer> TransferWorker::Start(TransferRequest request) {
  static int nextId = 0;
  auto transfer = std::make_shared<Transfer>(std::move(request));
  auto run = std::make_unique<TransferRun>();
  run->id = ++nextId;
  run->transfer = transfer;
  if (!run->Begin()) return transfer;
  const TransferRequest& q = transfer->request;
  run->deadlineSeconds = TransferDeadlineSeconds(q.limits, q.expectedSize >= 0 ? q.expectedSize - run->resumedFrom : 0);
  std::erase_if(state->ids, [](int i) { return !Find(i); });
  state->ids.push_back(run->id);
  TransferRun& started = *run;
  Running()[run->id] = std::move(run);
  Launch(started);
  return transfer;
}

void TransferWorker::Run() {}

}  // namespace kp
