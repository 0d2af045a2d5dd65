/*
 * Moves hashing and file writing off the receiving thread. Append fills a buffer and posts it once
 * it holds 1 MiB; Run takes chunks from one queue in posting order, hashes and writes them, then
 * returns the emptied buffer to its stream and signals done. Queue, spare lists and pending counts
 * share one mutex. A stream starts with four buffers, so a receiver faster than the disk blocks in
 * Append until one comes back.
 */
#include "engine/catalog/ChunkWriter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/catalog/Sha256.h"

namespace kp {

// thread is declared last, so the mutex, conditions and queue already exist when Run starts using
// them.
ChunkWriter::ChunkWriter() : thread([this] { Run(); }) {}

ChunkWriter::~ChunkWriter() {
  {
    std::lock_guard lock(mutex);
    isStopping = true;
  }
  wake.notify_all();
  thread.join();
}

void ChunkWriter::Post(Chunk chunk) {
  {
    std::lock_guard lock(mutex);
    ++chunk.stream->pending;
    queue.push_back(std::move(chunk));
  }
  wake.notify_one();
}

void ChunkWriter::Run() {
  for (;;) {
    Chunk chunk;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [this] { return isStopping || !queue.empty(); });
      if (queue.empty()) return;  // stopping, and nothing left
      chunk = std::move(queue.front());
      queue.pop_front();
    }
    Stream& s = *chunk.stream;
    if (!s.HasError()) {
      s.sha.Update(chunk.bytes.data(), chunk.bytes.size());
      for (size_t at = 0; at < chunk.bytes.size();) {
        ssize_t n = ::write(s.fd, chunk.bytes.data() + at, chunk.bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          s.error = s.path + ": cannot be written (" + std::strerror(errno) + ")";
          // The release store pairs with the acquire load in HasError: a thread that sees true
          // also sees the complete error text.
          s.hasError.store(true, std::memory_order_release);
          break;
        }
        at += static_cast<size_t>(n);
      }
    }
    // clear() keeps the capacity, and Append takes a capacity of 0 to mean that it holds no
    // buffer.
    chunk.bytes.clear();
    {
      std::lock_guard lock(mutex);
      s.spare.push_back(std::move(chunk.bytes));
      --s.pending;
    }
    done.notify_all();
  }
}

ChunkWriter::Stream::Stream(ChunkWriter& w, int file, Sha256& hash, std::string name)
    : writer(w), fd(file), sha(hash), path(std::move(name)) {
  for (int i = 0; i < kChunks; ++i) {
    spare.emplace_back();
    spare.back().reserve(kChunk);
  }
}

ChunkWriter::Stream::~Stream() { Drain(); }

bool ChunkWriter::Stream::Append(const char* data, size_t size) {
  while (size > 0) {
    if (HasError()) return false;
    if (current.capacity() == 0) {
      std::unique_lock lock(writer.mutex);
      writer.done.wait(lock, [this] { return !spare.empty(); });
      current = std::move(spare.back());
      spare.pop_back();
    }
    size_t take = std::min(size, kChunk - current.size());
    current.insert(current.end(), data, data + take);
    data += take;
    size -= take;
    if (current.size() == kChunk) writer.Post({this, std::exchange(current, {})});
  }
  return !HasError();
}

bool ChunkWriter::Stream::Drain() {
  if (!current.empty()) writer.Post({this, std::exchange(current, {})});
  std::unique_lock lock(writer.mutex);
  writer.done.wait(lock, [this] { return pending == 0; });
  return !HasError();
}

}  // namespace kp
