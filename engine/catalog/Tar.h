// Content bundles are tar archives, read and written through libarchive (ustar, and pax or GNU
// headers for long names, as common tools make them). Every entry passes our own check before
// anything is written: unpacking never lands outside its folder.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kp {

struct TarEntry {
  std::string name;  // normalized relative path
  bool isDirectory = false;
  int64_t size = 0;
};

// Lists the archive's entries. False with an error naming the archive and the entry when an entry
// is unsafe (absolute name, "..", backslashes, control characters, links, devices, pipes, a name
// given twice, a size beyond the file) or the archive is malformed or cut short.
bool ListTar(const std::string& archivePath, std::vector<TarEntry>& entries, std::string& error);
// Unpacks every entry into destinationDir, which must exist and be empty. Only regular files and
// folders are written; nothing outside destinationDir is touched. On failure some entries may have
// been written: unpack into a temporary folder and rename it when this succeeds. When archiveSha256
// is given it receives the SHA-256 of the whole file as it was read (set on success only).
bool ExtractTar(const std::string& archivePath, const std::string& destinationDir, std::string& error,
                std::string* archiveSha256 = nullptr);

// Writes an archive with fixed owners, modes and times, so that the same files always give the
// same bytes (and hash): ustar headers, with a pax header only for a name too long for ustar.
class TarWriter {
 public:
  TarWriter();
  ~TarWriter();
  TarWriter(const TarWriter&) = delete;
  TarWriter& operator=(const TarWriter&) = delete;

  bool Open(const std::string& archivePath, std::string& error);
  bool AddDirectory(const std::string& name, std::string& error);
  bool AddFile(const std::string& name, const std::string& sourcePath, std::string& error);
  bool AddBytes(const std::string& name, const std::string& bytes, std::string& error);
  // Writes the end blocks and closes the file.
  bool Finish(std::string& error);

 private:
  struct Writer;  // the library's writer
  bool WriteHeader(const std::string& name, bool isDirectory, int64_t size, std::string& error);
  bool WriteData(const char* data, size_t size, std::string& error);
  std::unique_ptr<Writer> writer;
  std::string path;
};

}  // namespace kp
