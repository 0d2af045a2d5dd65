// Internal (the desktop transfer worker): the part file a bundle downloads into, opened or resumed.
// It is locked against another process downloading the same bundle, the bytes already in it are
// kept as the start of the file (hashed), and the disk is asked for the room the rest needs.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/catalog/TransferChecks.h"

namespace kp {

class Sha256;

class PartFile {
 public:
  PartFile() = default;
  ~PartFile();
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  // Opens request.partPath (a private copy beside it when another process holds it), keeps what it
  // holds up to the expected size, hashed into sha, and checks the disk has room for the rest.
  // A failure says why; the file stays for a later resume, unless it was empty and the disk full.
  std::optional<TransferFailure> Open(const TransferRequest& request, Sha256& sha);
  int Descriptor() const { return fd; }
  const std::string& Path() const { return path; }  // empty until opened
  int64_t KeptBytes() const { return keptBytes; }
  // Empties the file for a download from its first byte; false when that fails.
  bool Truncate();
  void Close();
  void Remove();  // closes and deletes it

 private:
  int fd = -1;
  std::string path;
  int64_t keptBytes = 0;
};

}  // namespace kp
