#include "engine/catalog/Tar.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <set>

#include "engine/catalog/ContentPath.h"

namespace kp {

namespace {

constexpr size_t kBlock = 512;
constexpr size_t kMaxEntries = 200000;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

class Fd {
 public:
  explicit Fd(int d = -1) : fd(d) {}
  ~Fd() { if (fd >= 0) ::close(fd); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd; }
  bool Close() {
    int d = fd;
    fd = -1;
    return d < 0 || ::close(d) == 0;
  }

 private:
  int fd;
};

std::string Field(const char* f, size_t length) {
  size_t n = 0;
  while (n < length && f[n] != '\0') ++n;
  return std::string(f, n);
}

// Sizes are octal text, or base-256 (first byte's top bit set) for very large entries.
bool ParseNumber(const char* f, size_t length, int64_t& out) {
  auto u = [&](size_t i) { return static_cast<unsigned char>(f[i]); };
  if (u(0) & 0x80) {
    if (u(0) != 0x80) return false;  // negative or absurdly large
    uint64_t v = 0;
    for (size_t i = 1; i < length; ++i) {
      if (v >> 55) return false;
      v = v << 8 | u(i);
    }
    out = static_cast<int64_t>(v);
    return true;
  }
  size_t i = 0;
  while (i < length && f[i] == ' ') ++i;
  uint64_t v = 0;
  bool hasDigit = false;
  for (; i < length && f[i] >= '0' && f[i] <= '7'; ++i) {
    v = v * 8 + static_cast<uint64_t>(f[i] - '0');
    hasDigit = true;
  }
  for (; i < length; ++i)
    if (f[i] != ' ' && f[i] != '\0') return false;
  if (!hasDigit) return false;
  out = static_cast<int64_t>(v);
  return true;
}

bool ChecksumMatches(const unsigned char* h) {
  int64_t stored = 0;
  if (!ParseNumber(reinterpret_cast<const char*>(h) + 148, 8, stored)) return false;
  int64_t sum = 0;
  for (size_t i = 0; i < kBlock; ++i) sum += (i >= 148 && i < 156) ? ' ' : h[i];
  return sum == stored;
}

const char* TypeProblem(char type) {
  switch (type) {
    case '1': return "is a hard link (links are not allowed)";
    case '2': return "is a symbolic link (links are not allowed)";
    case '3': case '4': return "is a device (only files and folders are allowed)";
    case '6': return "is a named pipe (only files and folders are allowed)";
    case 'x': case 'g': return "is a pax extended header (not supported)";
    case 'L': case 'K': return "is a GNU long-name header (not supported)";
    default: return "has an unknown entry type";
  }
}

// Walks the archive's entries. onEntry may read up to entry.size bytes of data through read; the
// rest and the padding are skipped.
using DataRead = std::function<bool(void*, size_t)>;
bool WalkTar(const std::string& archivePath, std::string& error,
             const std::function<bool(const TarEntry&, const DataRead&, std::string&)>& onEntry) {
  File file(std::fopen(archivePath.c_str(), "rb"));
  if (!file) {
    error = archivePath + ": cannot be opened (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat info {};
  if (fstat(fileno(file.get()), &info) != 0) {
    error = archivePath + ": cannot be read";
    return false;
  }
  const int64_t archiveSize = info.st_size;
  int64_t offset = 0;
  std::set<std::string> seen;
  unsigned char header[kBlock];
  auto at = [&](int64_t where) { return archivePath + ": at byte " + std::to_string(where) + ": "; };
  for (size_t count = 0;; ++count) {
    if (offset == archiveSize) return true;  // no end blocks: accepted, every entry was whole
    if (std::fread(header, 1, kBlock, file.get()) != kBlock) {
      error = at(offset) + "the archive is cut short inside a header";
      return false;
    }
    bool isZero = true;
    for (unsigned char c : header) isZero = isZero && c == 0;
    if (isZero) return true;  // end of archive
    if (count >= kMaxEntries) {
      error = archivePath + ": more than " + std::to_string(kMaxEntries) + " entries";
      return false;
    }
    const char* h = reinterpret_cast<const char*>(header);
    if (std::memcmp(h + 257, "ustar", 5) != 0) {
      error = at(offset) + "not a ustar header";
      return false;
    }
    if (!ChecksumMatches(header)) {
      error = at(offset) + "header checksum does not match";
      return false;
    }
    std::string name = Field(h, 100);
    std::string prefix = Field(h + 345, 155);
    if (!prefix.empty()) name = prefix + "/" + name;
    char type = h[156];
    TarEntry entry;
    std::string problem;
    if (!IsSafeRelativePath(name, &entry.name, &problem)) {
      error = archivePath + ": entry '" + name + "': the name " + problem;
      return false;
    }
    if (type != '0' && type != '\0' && type != '5' && type != '7') {
      error = archivePath + ": entry '" + name + "' " + TypeProblem(type);
      return false;
    }
    entry.isDirectory = type == '5';
    if (!ParseNumber(h + 124, 12, entry.size) || entry.size < 0) {
      error = archivePath + ": entry '" + name + "': the size field is not a number";
      return false;
    }
    if (entry.isDirectory) entry.size = 0;
    int64_t dataStart = offset + static_cast<int64_t>(kBlock);
    int64_t padded = (entry.size + static_cast<int64_t>(kBlock) - 1) / static_cast<int64_t>(kBlock) * static_cast<int64_t>(kBlock);
    if (entry.size > archiveSize - dataStart) {
      error = archivePath + ": entry '" + name + "': the archive is cut short (" + std::to_string(entry.size) +
              " bytes announced, " + std::to_string(archiveSize - dataStart) + " left)";
      return false;
    }
    if (!seen.insert(entry.name).second) {
      error = archivePath + ": entry '" + name + "' appears twice";
      return false;
    }
    int64_t consumed = 0;
    DataRead read = [&](void* into, size_t size) {
      if (consumed + static_cast<int64_t>(size) > entry.size) return false;
      if (std::fread(into, 1, size, file.get()) != size) return false;
      consumed += static_cast<int64_t>(size);
      return true;
    };
    if (!onEntry(entry, read, error)) {
      if (error.empty()) error = archivePath + ": entry '" + name + "' could not be unpacked";
      return false;
    }
    offset = dataStart + std::min(padded, archiveSize - dataStart);
    if (std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0) {
      error = at(offset) + "cannot seek";
      return false;
    }
  }
}

// Makes the folders of relative (already checked) under root; refuses to pass through anything
// that is not a folder this unpacking made.
bool MakeParents(const std::string& root, const std::string& relative, std::set<std::string>& made, std::string& error) {
  size_t slash = 0;
  while ((slash = relative.find('/', slash)) != std::string::npos) {
    std::string part = relative.substr(0, slash);
    ++slash;
    if (made.count(part)) continue;
    std::string full = root + "/" + part;
    if (::mkdir(full.c_str(), 0755) != 0) {
      error = "cannot make the folder '" + part + "' (" + std::strerror(errno) + ")";
      return false;
    }
    made.insert(part);
  }
  return true;
}

}  // namespace

bool ListTar(const std::string& archivePath, std::vector<TarEntry>& entries, std::string& error) {
  entries.clear();
  return WalkTar(archivePath, error, [&](const TarEntry& e, const DataRead&, std::string&) {
    entries.push_back(e);
    return true;
  });
}

bool ExtractTar(const std::string& archivePath, const std::string& destinationDir, std::string& error) {
  std::set<std::string> made;
  std::vector<char> chunk(1 << 20);
  return WalkTar(archivePath, error, [&](const TarEntry& e, const DataRead& read, std::string& err) {
    auto fail = [&](const std::string& why) {
      err = archivePath + ": entry '" + e.name + "': " + why;
      return false;
    };
    std::string why;
    if (!MakeParents(destinationDir, e.name + (e.isDirectory ? "/" : ""), made, why)) return fail(why);
    if (e.isDirectory) return true;
    std::string full = destinationDir + "/" + e.name;
    // O_EXCL and O_NOFOLLOW: never write through something that is already there.
    Fd out(::open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (out.Get() < 0) return fail(std::string("cannot be written (") + std::strerror(errno) + ")");
    int64_t left = e.size;
    while (left > 0) {
      size_t n = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(chunk.size())));
      if (!read(chunk.data(), n)) return fail("the archive cannot be read");
      for (size_t done = 0; done < n;) {
        ssize_t w = ::write(out.Get(), chunk.data() + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return fail(std::string("cannot be written (") + std::strerror(errno) + ")");
        done += static_cast<size_t>(w);
      }
      left -= static_cast<int64_t>(n);
    }
    if (!out.Close()) return fail("cannot be written (close failed)");
    return true;
  });
}

// ---- writer

TarWriter::TarWriter() = default;
TarWriter::~TarWriter() = default;

bool TarWriter::Open(const std::string& archivePath, std::string& error) {
  path = archivePath;
  file.reset(std::fopen(archivePath.c_str(), "wb"));
  if (!file) {
    error = archivePath + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

bool TarWriter::WriteRaw(const void* data, size_t size, std::string& error) {
  if (!file || std::fwrite(data, 1, size, file.get()) != size) {
    error = path + ": write failed";
    return false;
  }
  return true;
}

bool TarWriter::Pad(int64_t size, std::string& error) {
  static const char zeros[kBlock] = {};
  size_t rest = static_cast<size_t>(size % static_cast<int64_t>(kBlock));
  return rest == 0 || WriteRaw(zeros, kBlock - rest, error);
}

bool TarWriter::WriteHeader(const std::string& rawName, char type, int64_t size, std::string& error) {
  std::string name, problem;
  if (!IsSafeRelativePath(rawName, &name, &problem)) {
    error = path + ": entry '" + rawName + "': the name " + problem;
    return false;
  }
  if (type == '5') name += '/';
  std::string prefix;
  if (name.size() > 100) {
    // Split at a slash so that the name fits 100 bytes and the prefix 155.
    size_t split = name.rfind('/', name.size() - 2);
    while (split != std::string::npos && name.size() - split - 1 > 100) split = std::string::npos;
    if (split == std::string::npos || split > 155) {
      error = path + ": entry '" + rawName + "': the name is too long for a ustar archive";
      return false;
    }
    prefix = name.substr(0, split);
    name = name.substr(split + 1);
  }
  char h[kBlock] = {};
  std::memcpy(h, name.data(), name.size());
  std::snprintf(h + 100, 8, "%07o", type == '5' ? 0755 : 0644);
  std::snprintf(h + 108, 8, "%07o", 0);
  std::snprintf(h + 116, 8, "%07o", 0);
  if (size > 077777777777LL) {
    // base-256 for entries of 8 GiB or more
    h[124] = static_cast<char>(0x80);
    for (int i = 0; i < 8; ++i) h[135 - i] = static_cast<char>((size >> (8 * i)) & 0xff);
  } else {
    std::snprintf(h + 124, 12, "%011llo", static_cast<unsigned long long>(size));
  }
  std::snprintf(h + 136, 12, "%011o", 0);
  h[156] = type;
  std::memcpy(h + 257, "ustar", 6);
  std::memcpy(h + 263, "00", 2);
  std::memcpy(h + 345, prefix.data(), prefix.size());
  std::memset(h + 148, ' ', 8);
  unsigned sum = 0;
  for (char c : h) sum += static_cast<unsigned char>(c);
  std::snprintf(h + 148, 8, "%06o", sum);
  h[155] = ' ';
  return WriteRaw(h, kBlock, error);
}

bool TarWriter::AddDirectory(const std::string& name, std::string& error) { return WriteHeader(name, '5', 0, error); }

bool TarWriter::AddBytes(const std::string& name, const std::string& bytes, std::string& error) {
  return WriteHeader(name, '0', static_cast<int64_t>(bytes.size()), error) && WriteRaw(bytes.data(), bytes.size(), error) &&
         Pad(static_cast<int64_t>(bytes.size()), error);
}

bool TarWriter::AddFile(const std::string& name, const std::string& sourcePath, std::string& error) {
  File in(std::fopen(sourcePath.c_str(), "rb"));
  struct stat info {};
  if (!in || fstat(fileno(in.get()), &info) != 0) {
    error = sourcePath + ": cannot be read";
    return false;
  }
  int64_t size = info.st_size;
  if (!WriteHeader(name, '0', size, error)) return false;
  std::vector<char> chunk(1 << 20);
  int64_t left = size;
  while (left > 0) {
    size_t n = std::fread(chunk.data(), 1, static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(chunk.size()))), in.get());
    if (n == 0) {
      error = sourcePath + ": changed while it was packed";
      return false;
    }
    if (!WriteRaw(chunk.data(), n, error)) return false;
    left -= static_cast<int64_t>(n);
  }
  return Pad(size, error);
}

bool TarWriter::Finish(std::string& error) {
  static const char zeros[2 * kBlock] = {};
  if (!WriteRaw(zeros, sizeof zeros, error)) return false;
  std::FILE* f = file.release();
  if (std::fclose(f) != 0) {
    error = path + ": write failed";
    return false;
  }
  return true;
}

}  // namespace kp
