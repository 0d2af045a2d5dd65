// Internal to the catalogue: hashes and writes downloaded bytes on a thread of their own, so that
// receiving goes on while the previous megabyte is hashed and written (the download runs at the
// speed of the slower of the two, not of their sum).
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kp {

class Sha256;

class ChunkWriter {
 public:
  class Stream;
  ChunkWriter();
  ~ChunkWriter();  // finishes the queued chunks first
  ChunkWriter(const ChunkWriter&) = delete;
  ChunkWriter& operator=(const ChunkWriter&) = delete;

 private:
  struct Chunk {
    Stream* stream;
    std::vector<char> bytes;
  };
  void Post(Chunk chunk);
  void Run();
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable done;
  std::deque<Chunk> queue;
  bool isStopping = false;
  std::thread thread;
};

// One file's bytes, in order: buffered by the receiving thread, hashed into sha and written to fd
// by the writer's thread. Drain before reading sha or touching the file.
class ChunkWriter::Stream {
 public:
  Stream(ChunkWriter& writer, int fd, Sha256& sha, std::string path);
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // False once a write has failed (see Error()).
  bool Append(const char* data, size_t size);
  // Hands over the buffered bytes and waits until all are hashed and written; false on a failed write.
  bool Drain();
  bool HasError() const { return hasError.load(std::memory_order_acquire); }
  const std::string& Error() const { return error; }

 private:
  friend class ChunkWriter;
  static constexpr size_t kChunk = 1 << 20;
  static constexpr int kChunks = 4;
  ChunkWriter& writer;
  int fd;
  Sha256& sha;
  std::string path;
  std::vector<char> current;
  std::vector<std::vector<char>> spare;  // guarded by writer.mutex
  int pending = 0;                       // guarded by writer.mutex
  std::atomic<bool> hasError{false};
  std::string error;  // set before hasError
};

}  // namespace kp
