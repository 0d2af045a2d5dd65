#include "engine/catalog/TransferWorker.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/catalog/ChunkWriter.h"
#include "engine/catalog/ContentLocation.h"
#include "engine/catalog/HttpReason.h"
#include "engine/catalog/PartFile.h"
#include "engine/catalog/Sha256.h"
#include "engine/catalog/TransferChecks.h"

namespace kp {

namespace {

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
struct MultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
using Multi = std::unique_ptr<CURLM, MultiDeleter>;
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// The request's error text: fixed words for the failures that callers tell apart.
std::string ErrorText(CURLcode code, long http) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST: return "Cannot resolve destination host";
    case CURLE_COULDNT_RESOLVE_PROXY: return "Cannot resolve proxy";
    case CURLE_COULDNT_CONNECT: return "Cannot connect to destination host";
    case CURLE_OPERATION_TIMEDOUT: return "Request timeout";
    case CURLE_PARTIAL_FILE: return "Connection closed before the whole response arrived";
    case CURLE_GOT_NOTHING: return "The server closed the connection without a response";
    case CURLE_RECV_ERROR: return "Failed to receive data";
    case CURLE_SEND_ERROR: return "Failed to send data";
    case CURLE_TOO_MANY_REDIRECTS: return "Redirect limit exceeded";
    case CURLE_UNSUPPORTED_PROTOCOL: return "Unsupported protocol";
    case CURLE_URL_MALFORMAT: return "Malformed URL";
    case CURLE_FILE_COULDNT_READ_FILE: return "Cannot read the file";
    case CURLE_BAD_DOWNLOAD_RESUME:
    case CURLE_RANGE_ERROR: return "Cannot resume the download";
    case CURLE_SSL_CONNECT_ERROR: return "Unable to complete SSL connection";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: return "SSL CA certificate error";
    // Arises because Begin sets CURLOPT_FAILONERROR. 404 gives "HTTP 404 Not Found"; a code
    // without a phrase, such as 418, gives "HTTP 418 Client Error".
    case CURLE_HTTP_RETURNED_ERROR: return "HTTP " + std::to_string(http) + " " + ReasonPhrase(http);
    default: return curl_easy_strerror(code);
  }
}

}  // namespace

struct TransferRun {
  std::shared_ptr<Transfer> transfer;
  Easy easy;
  HeaderList headers;
  PartFile part;
  Sha256 sha;
  std::unique_ptr<ChunkWriter::Stream> stream;  // hashes and writes off this thread
  int64_t fileBytes = 0;                        // in the part file, queued bytes included
  int64_t resumedFrom = 0;
  bool isRestarted = false;
  bool isOverflow = false;
  bool isTooSlow = false;
  std::chrono::steady_clock::time_point startedAt;
  std::chrono::steady_clock::time_point windowStart;  // the least-rate window now running
  int64_t windowBytes = 0;                            // bytes received when it began
  double deadlineSeconds = 0;
  std::string fileError;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  const TransferRequest& Request() const { return transfer->request; }
  TransferResult& Result() { return transfer->result; }

  void Publish() { transfer->isFinished.store(true, std::memory_order_release); }
  void Set(TransferResult::Kind kind, std::string error, std::string detail) {
    Result().kind = kind;
    Result().error = std::move(error);
    Result().detail = std::move(detail);
  }
  void DiscardPart() {
    Drain();
    stream.reset();
    part.Remove();
  }

  // Waits until every received byte is hashed and in the part file.
  void Drain() {
    // Keeps the first error, which is nearest to the cause.
    if (stream && !stream->Drain() && fileError.empty()) fileError = stream->Error();
  }

  // A server that cannot send the rest (no byte ranges, or a part longer than its file): start the
  // part again from its first byte, once.
  bool RestartFromZero(CURLcode code) {
    if (Request().isToMemory || resumedFrom == 0 || isRestarted) return false;
    if (code != CURLE_RANGE_ERROR && code != CURLE_BAD_DOWNLOAD_RESUME) {
      long http = 0;
      curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &http);
      if (code != CURLE_HTTP_RETURNED_ERROR || http != 416) return false;
    }
    Drain();
    if (!fileError.empty() || !part.Truncate()) return false;
    isRestarted = true;
    sha = Sha256();
    fileBytes = resumedFrom = 0;
    errorBuffer[0] = '\0';
    transfer->resumedBytes.store(0, std::memory_order_relaxed);
    curl_easy_setopt(easy.get(), CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(0));
    return true;
  }

  // Returning less than n makes libcurl end the request with a write error. The real reason is
  // kept in isOverflow or fileError, which Complete looks at before libcurl's code.
  size_t Write(const char* data, size_t n) {
    const TransferRequest& q = Request();
    if (!fileError.empty()) return 0;
    if (q.isToMemory) {
      if (static_cast<int64_t>(Result().body.size() + n) > q.maxMemoryBytes) {
        isOverflow = true;
        return 0;
      }
      Result().body.append(data, n);
    } else {
      // With 1000 bytes expected and 900 in the part, a chunk of 101 is refused whole, while 100
      // fits exactly. A negative expectedSize means the size is unknown and nothing is checked.
      if (q.expectedSize >= 0 && fileBytes + static_cast<int64_t>(n) > q.expectedSize) {
        isOverflow = true;
        return 0;
      }
      if (!stream->Append(data, n)) return 0;
      fileBytes += static_cast<int64_t>(n);
    }
    transfer->receivedBytes.fetch_add(static_cast<int64_t>(n), std::memory_order_relaxed);
    return n;
  }

  static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    return static_cast<TransferRun*>(user)->Write(data, size * count);
  }

  // Size and hash against the catalogue, then the atomic move into the cache.
  void Verify() {
    const TransferRequest& q = Request();
    Result().totalBytes = fileBytes;
    if (std::optional<TransferFailure> f = CheckArrived(q, fileBytes, sha.FinishHex())) {
      Set(f->kind, std::move(f->error), std::move(f->detail));
      DiscardPart();
      return;
    }
    stream.reset();
    part.Close();
    if (std::optional<TransferFailure> f = MoveIntoCache(part.Path(), q.finalPath)) {
      Set(f->kind, std::move(f->error), std::move(f->detail));
      return;
    }
    Set(TransferResult::Kind::Ok, "", "");
  }

  void Complete(CURLcode code) {
    long http = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &http);
    Result().responseCode = http;
    Drain();
    const TransferRequest& q = Request();
    if (isOverflow) {
      Set(TransferResult::Kind::Integrity, "Wrong size",
          q.isToMemory ? "the response is larger than " + std::to_string(q.maxMemoryBytes) + " bytes"
                       : "more than the catalogue's " + std::to_string(q.expectedSize) + " bytes arrived");
      if (!q.isToMemory) DiscardPart();
    } else if (!fileError.empty()) {
      // A full disk (or any failed write): what was written is not kept for a resume, or a lying
      // size would keep the disk full and the next start would append more.
      Set(TransferResult::Kind::File, "Cannot write to the cache", fileError + "; the part file was dropped");
      DiscardPart();
    } else if (code != CURLE_OK) {
      bool isHttpError = code == CURLE_HTTP_RETURNED_ERROR;
      Set(isHttpError ? TransferResult::Kind::Http : TransferResult::Kind::Network, ErrorText(code, http),
          TimeoutWords(code));
      // A part that could not be resumed (even from zero) is started again next time.
      if (!q.isToMemory && (http == 416 || code == CURLE_BAD_DOWNLOAD_RESUME || code == CURLE_RANGE_ERROR))
        DiscardPart();
    } else if (q.isToMemory) {
      Result().totalBytes = static_cast<int64_t>(Result().body.size());
      Set(TransferResult::Kind::Ok, "", "");
    } else {
      Verify();
    }
    // An empty part file keeps nothing worth resuming.
    if (!q.isToMemory && Result().kind != TransferResult::Kind::Ok && fileBytes == 0 && !part.Path().empty())
      DiscardPart();
    stream.reset();
    part.Close();
    Publish();
  }

  // What a failed request says, in our words when it hit one of our limits.
  std::string TimeoutWords(CURLcode code) const {
    const TransferLimits& l = Request().limits;
    if (isTooSlow) {
      char window[32];
      std::snprintf(window, sizeof window, "%g", l.minRateWindowSeconds);
      return "fewer than " + std::to_string(l.minRateBytes) + " bytes arrived in " + window + " s";
    }
    std::string curlWords = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    if (code != CURLE_OPERATION_TIMEDOUT) return curlWords;
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
    char deadline[32];
    std::snprintf(deadline, sizeof deadline, "%.0f", deadlineSeconds);
    if (elapsed >= deadlineSeconds * 0.99)
      return "the transfer took longer than its deadline of " + std::string(deadline) + " s (" + curlWords + ")";
    if (curlWords.find("too slow") != std::string::npos)
      return "no data arrived for " + std::to_string(l.stallSeconds) + " s (" + curlWords + ")";
    return curlWords;
  }

  // Opens (or resumes) the part file and prepares the request. False when the transfer ended
  // already (an error, or a part file that was complete).
  bool Begin(ChunkWriter& writer) {
    const TransferRequest& q = Request();
    if (IsReservedInvalidHost(q.url)) {
      // Never asked of the resolver: the name cannot exist, and asking could leave the machine.
      Set(TransferResult::Kind::Network, ErrorText(CURLE_COULDNT_RESOLVE_HOST, 0),
          "the host is in the reserved .invalid domain, which never resolves");
      Publish();
      return false;
    }
    if (std::optional<TransferFailure> f = RefuseDeclaredSize(q)) {
      Set(f->kind, std::move(f->error), std::move(f->detail));
      Publish();
      return false;
    }
    if (!q.isToMemory) {
      std::optional<TransferFailure> f = part.Open(q, sha);
      fileBytes = resumedFrom = part.KeptBytes();
      transfer->resumedBytes.store(resumedFrom, std::memory_order_relaxed);
      if (f) {
        Set(f->kind, std::move(f->error), std::move(f->detail));
        Publish();
        return false;
      }
      stream = std::make_unique<ChunkWriter::Stream>(writer, part.Descriptor(), sha, part.Path());
      if (q.expectedSize >= 0 && resumedFrom == q.expectedSize) {
        Verify();
        Publish();
        return false;
      }
    }
    easy.reset(curl_easy_init());
    if (!easy) {
      Set(TransferResult::Kind::Network, "Cannot start the request", "curl_easy_init failed");
      Publish();
      return false;
    }
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, q.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 20L);
    // A stalled server ends the request after the stall limit; one that trickles, at the deadline,
    // which grows with the bytes still to come (a resume asks for fewer).
    const TransferLimits& limits = q.limits;
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, limits.stallSeconds));
    deadlineSeconds = TransferDeadlineSeconds(limits, q.expectedSize >= 0 ? q.expectedSize - resumedFrom : 0);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::min(deadlineSeconds * 1000.0, 1e12)));
    startedAt = windowStart = std::chrono::steady_clock::now();
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 512L * 1024L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "kiteplay");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &TransferRun::OnWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(e, CURLOPT_PRIVATE, this);
    if (q.isToMemory) {
      headers.reset(curl_slist_append(nullptr, "Cache-Control: no-cache"));
      curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    }
    if (resumedFrom > 0) curl_easy_setopt(e, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resumedFrom));
    return true;
  }
};

// Shared between the callers and the worker thread. mutex guards incoming and isStopping; writer
// and running are used by the worker.
struct TransferWorker::State {
  std::mutex mutex;
  std::vector<std::shared_ptr<Transfer>> incoming;
  bool isStopping = false;
  Multi multi;
  ChunkWriter writer;  // outlives the runs, whose streams it serves
  std::vector<std::unique_ptr<TransferRun>> running;
};

TransferWorker::TransferWorker() : state(std::make_unique<State>()) {
  static std::once_flag once;
  // libcurl's global setup must happen once, before any handle is made, however many workers there
  // are.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  state->multi.reset(curl_multi_init());
  curl_multi_setopt(state->multi.get(), CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
  thread = std::thread([this] { Run(); });
}

TransferWorker::~TransferWorker() {
  {
    std::lock_guard lock(state->mutex);
    state->isStopping = true;
  }
  // The flag is set before the wakeup; the other way round the thread could look too early and
  // sleep on in its poll.
  curl_multi_wakeup(state->multi.get());
  thread.join();
}

std::shared_ptr<Transfer> TransferWorker::Start(TransferRequest request) {
  auto transfer = std::make_shared<Transfer>(std::move(request));
  {
    std::lock_guard lock(state->mutex);
    state->incoming.push_back(transfer);
  }
  curl_multi_wakeup(state->multi.get());
  return transfer;
}

void TransferWorker::Run() {
  CURLM* multi = state->multi.get();
  std::vector<std::shared_ptr<Transfer>> fresh;
  for (;;) {
    {
      std::lock_guard lock(state->mutex);
      if (state->isStopping) break;
      fresh.swap(state->incoming);
    }
    for (auto& t : fresh) {
      auto run = std::make_unique<TransferRun>();
      run->transfer = std::move(t);
      if (!run->Begin(state->writer)) continue;
      curl_multi_add_handle(multi, run->easy.get());
      state->running.push_back(std::move(run));
    }
    fresh.clear();
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      TransferRun* run = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &run);
      CURLcode code = message->data.result;
      curl_multi_remove_handle(multi, message->easy_handle);
      if (run->RestartFromZero(code)) {
        curl_multi_add_handle(multi, run->easy.get());
        continue;
      }
      run->Complete(code);
      std::erase_if(state->running, [run](const std::unique_ptr<TransferRun>& r) { return r.get() == run; });
    }
    // The least rate, in windows from each request's start (curl's own low-speed limit serves
    // the stall limit): a server that trickles is ended in one window, not at a deadline that a
    // lying size makes months long.
    int pollMs = 1000;
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < state->running.size();) {
      TransferRun& run = *state->running[i];
      const TransferLimits& l = run.Request().limits;
      if (l.minRateBytes <= 0 || l.minRateWindowSeconds <= 0) {
        ++i;
        continue;
      }
      pollMs = std::min(pollMs, std::max(5, static_cast<int>(l.minRateWindowSeconds * 250)));
      const int64_t received = run.transfer->receivedBytes.load(std::memory_order_relaxed);
      if (std::chrono::duration<double>(now - run.windowStart).count() < l.minRateWindowSeconds) {
        ++i;
      } else if (received - run.windowBytes >= l.minRateBytes) {
        run.windowStart = now;
        run.windowBytes = received;
        ++i;
      } else {
        run.isTooSlow = true;
        curl_multi_remove_handle(multi, run.easy.get());
        run.Complete(CURLE_OPERATION_TIMEDOUT);
        state->running.erase(state->running.begin() + static_cast<long>(i));
      }
    }
    curl_multi_poll(multi, nullptr, 0, pollMs, nullptr);
  }
  // Stopping: keep what arrived so that a later start resumes from there.
  for (auto& run : state->running) {
    run->Drain();
    curl_multi_remove_handle(multi, run->easy.get());
    run->Set(TransferResult::Kind::Network, "Cancelled", "the catalogue was shut down");
    run->Publish();
  }
  state->running.clear();
}

}  // namespace kp
