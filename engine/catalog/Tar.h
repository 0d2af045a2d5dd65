// Content bundles are tar archives (ustar). A minimal reader that unpacks into a fresh folder and
// refuses anything that could land outside it, and a writer for the packer.
#pragma once
#include <cstdint>
#include <cstdio>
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
// is unsafe (absolute name, "..", links, devices) or the archive is malformed or cut short.
bool ListTar(const std::string& archivePath, std::vector<TarEntry>& entries, std::string& error);
// Unpacks every entry into destinationDir, which must exist and be empty. Only regular files and
// folders are written; nothing outside destinationDir is touched. On failure some entries may have
// been written: unpack into a temporary folder and rename it when this succeeds.
bool ExtractTar(const std::string& archivePath, const std::string& destinationDir, std::string& error);

// Writes a ustar archive with fixed owners, modes and times, so that the same files always give the
// same bytes (and hash).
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
  bool WriteHeader(const std::string& name, char type, int64_t size, std::string& error);
  bool WriteRaw(const void* data, size_t size, std::string& error);
  bool Pad(int64_t size, std::string& error);
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> file;
  std::string path;
};

}  // namespace kp
