/*
 * Reads and writes tar archives through libarchive, holding both directions to the same rule for
 * entry names. ListTar and ExtractTar share one walk, WalkTar, which checks each header and then
 * hands the entry to a callback along with a reader for its data; the first failure ends the walk.
 * ExtractTar can hash the archive during that same pass, so the file is read once. TarWriter goes
 * the other way: Open, then any number of Add calls, then Finish, which completes the archive and
 * reports whether that worked.
 */
#include "engine/catalog/Tar.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <utility>

#include "engine/catalog/ContentPath.h"
#include "engine/catalog/Sha256.h"

namespace kp {

namespace {

// The limit is tested after a header is read, so 200000 entries pass and the next one is refused.
constexpr size_t kMaxEntries = 200000;
constexpr size_t kChunk = 1 << 20;

struct ReadDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ReadArchive = std::unique_ptr<archive, ReadDeleter>;
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

class Fd {
 public:
  explicit Fd(int d = -1) : fd(d) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd; }
  // Gives the result of close, which the destructor cannot report. The exchange clears fd first,
  // so the destructor does not close the same number again. Closing an empty Fd counts as success.
  bool Close() {
    int d = std::exchange(fd, -1);
    return d < 0 || ::close(d) == 0;
  }

 private:
  int fd;
};

// Feeds libarchive the file in order (no seeking, so every byte passes here once) and hashes it.
struct Source {
  std::FILE* file = nullptr;
  Sha256* sha = nullptr;
  std::vector<char> buffer = std::vector<char>(kChunk);
  bool hasReadError = false;

  // libarchive takes 0 as the end of the file and a negative value as a failure. hasReadError lets
  // WalkTar tell a disk error from a malformed archive. The block handed out lives in buffer and
  // is overwritten by the next call.
  static la_ssize_t Read(archive*, void* self, const void** data) {
    auto* s = static_cast<Source*>(self);
    size_t n = std::fread(s->buffer.data(), 1, s->buffer.size(), s->file);
    if (n == 0 && std::ferror(s->file)) {
      s->hasReadError = true;
      return -1;
    }
    if (s->sha) s->sha->Update(s->buffer.data(), n);
    *data = s->buffer.data();
    return static_cast<la_ssize_t>(n);
  }
  // The rest of the file after the archive's end, so the hash covers all of it.
  bool HashRest() {
    // Needs sha to be set. It goes on from where libarchive stopped reading; the blocks libarchive
    // took were hashed in Read, so no byte is counted twice.
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) sha->Update(buffer.data(), n);
    return !std::ferror(file);
  }
};

// libarchive's words, with the two faults we name ourselves.
std::string LibraryProblem(archive* a) {
  // The cases are told apart by searching libarchive's English message, so they depend on its
  // wording. A message that matches none of them is passed on as it is, and a missing one gets a
  // general text.
  const char* text = archive_error_string(a);
  std::string what = text ? text : "unreadable archive";
  if (what.find("Truncated") != std::string::npos) return "the archive is cut short (" + what + ")";
  if (what.find("Damaged tar archive") != std::string::npos)
    return "a damaged header: its checksum does not match (" + what + ")";
  if (what.find("size overflow") != std::string::npos) return "an entry announces an impossible size (" + what + ")";
  if (what.find("Unrecognized archive format") != std::string::npos) return "not a tar archive (" + what + ")";
  return what;
}

const char* TypeProblem(const archive_entry* e) {
  // Tested before the file type because libarchive marks a hard link by its target name and has no
  // file type for it. The casts are there because these getters take a non-const entry.
  if (archive_entry_hardlink(const_cast<archive_entry*>(e))) return "is a hard link (links are not allowed)";
  switch (archive_entry_filetype(const_cast<archive_entry*>(e))) {
    case AE_IFREG:
    case AE_IFDIR: return nullptr;
    case AE_IFLNK: return "is a symbolic link (links are not allowed)";
    case AE_IFCHR:
    case AE_IFBLK: return "is a device (only files and folders are allowed)";
    case AE_IFIFO: return "is a named pipe (only files and folders are allowed)";
    case AE_IFSOCK: return "is a socket (only files and folders are allowed)";
    default: return "has an unknown entry type";
  }
}

// Reads one entry's data (up to its size) into the callback.
using DataSink = std::function<bool(const char*, size_t, std::string&)>;

// Walks the archive's entries, each checked before onEntry sees it. onEntry gets a reader of the
// entry's data (bytes it does not read are skipped).
bool WalkTar(const std::string& archivePath, std::string& error, Sha256* sha,
             const std::function<bool(const TarEntry&, const std::function<bool(const DataSink&, std::string&)>&,
                                      std::string&)>& onEntry) {
  File file(std::fopen(archivePath.c_str(), "rb"));
  if (!file) {
    error = archivePath + ": cannot be opened (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat info {};
  if (::fstat(fileno(file.get()), &info) != 0) {
    error = archivePath + ": cannot be read";
    return false;
  }
  // Serves as the upper bound for each announced entry size. That holds because only the tar
  // format is enabled below and no decompression filter, so an entry's data cannot be larger than
  // the file it is stored in.
  const int64_t archiveSize = info.st_size;
  ReadArchive a(archive_read_new());
  if (!a) {
    error = archivePath + ": cannot be read (out of memory)";
    return false;
  }
  archive_read_support_format_tar(a.get());
  Source source;
  source.file = file.get();
  source.sha = sha;
  if (archive_read_open(a.get(), &source, nullptr, &Source::Read, nullptr) != ARCHIVE_OK) {
    error = archivePath + ": " + (source.hasReadError ? std::string("cannot be read") : LibraryProblem(a.get()));
    return false;
  }
  std::set<std::string> seen;
  std::string previous;
  for (size_t count = 0;; ++count) {
    archive_entry* e = nullptr;
    int status = archive_read_next_header(a.get(), &e);
    if (status == ARCHIVE_EOF) break;
    std::string where = previous.empty() ? "" : " (after entry '" + previous + "')";
    // Anything but ARCHIVE_OK stops the walk, so an entry that libarchive reads with a mere
    // warning is refused as well.
    if (status != ARCHIVE_OK) {
      error =
          archivePath + where + ": " + (source.hasReadError ? std::string("cannot be read") : LibraryProblem(a.get()));
      return false;
    }
    if (count >= kMaxEntries) {
      error = archivePath + ": more than " + std::to_string(kMaxEntries) + " entries";
      return false;
    }
    const char* rawName = archive_entry_pathname(e);
    std::string name = rawName ? rawName : "";
    TarEntry entry;
    std::string problem;
    if (!rawName) {
      error = archivePath + where + ": an entry has a name that cannot be read";
      return false;
    }
    if (!IsSafeRelativePath(name, &entry.name, &problem)) {
      error = archivePath + ": entry '" + name + "': the name " + problem;
      return false;
    }
    if (const char* why = TypeProblem(e)) {
      error = archivePath + ": entry '" + name + "' " + why;
      return false;
    }
    entry.isDirectory = archive_entry_filetype(e) == AE_IFDIR;
    // Checked before any arithmetic with it: a base-256 size can be anything up to 2^63 - 1.
    const int64_t size = archive_entry_size_is_set(e) ? archive_entry_size(e) : 0;
    // An entry announcing 5000000 bytes in a file of 10240 is refused here, before its data is
    // read. A size that fits the file but runs past its end gets through and is caught by
    // readData.
    if (size < 0 || size > archiveSize) {
      error = archivePath + ": entry '" + name + "': the archive is cut short (" + std::to_string(size) +
              " bytes announced, the file has " + std::to_string(archiveSize) + ")";
      return false;
    }
    entry.size = entry.isDirectory ? 0 : size;
    // Compares normalized names, so "a/b" and "a/./b" count as the same entry, as they would land
    // on the same file.
    if (!seen.insert(entry.name).second) {
      error = archivePath + ": entry '" + name + "' appears twice";
      return false;
    }
    // Passes the data on block by block and insists that the blocks join up. For an entry of 1000
    // bytes, a block of 600 at offset 0 and one of 400 at offset 600 bring done to 1000 and
    // succeed; a second block at offset 700 is refused. It reads from the archive's current
    // position, so it may be used only inside the onEntry call it was given to.
    auto readData = [&](const DataSink& sink, std::string& why) {
      const void* block = nullptr;
      size_t blockSize = 0;
      la_int64_t offset = 0;
      int64_t done = 0;
      for (;;) {
        int r = archive_read_data_block(a.get(), &block, &blockSize, &offset);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK) {
          why = source.hasReadError ? std::string("the archive cannot be read") : LibraryProblem(a.get());
          return false;
        }
        // Tar has no holes in regular entries; a block beyond what was announced is not ours.
        if (offset != done || done + static_cast<int64_t>(blockSize) > entry.size) {
          why = "the data does not match the announced size";
          return false;
        }
        if (!sink(static_cast<const char*>(block), blockSize, why)) return false;
        done += static_cast<int64_t>(blockSize);
      }
      if (done != entry.size) {
        why = "the archive is cut short (" + std::to_string(done) + " of " + std::to_string(entry.size) + " bytes)";
        return false;
      }
      return true;
    };
    // A callback that returns false ends the whole walk, and its own message is kept if it gave
    // one.
    if (!onEntry(entry, readData, error)) {
      if (error.empty()) error = archivePath + ": entry '" + name + "' could not be unpacked";
      return false;
    }
    previous = entry.name;
  }
  // Reached only after a complete walk. libarchive may stop at the end marker, and padding after
  // it still belongs to the file's hash.
  if (sha && !source.HashRest()) {
    error = archivePath + ": cannot be read";
    return false;
  }
  return true;
}

// Makes the folders of relative (already checked) under root; refuses to pass through anything
// that is not a folder this unpacking made.
bool MakeParents(const std::string& root, const std::string& relative, std::set<std::string>& made,
                 std::string& error) {
  // Each slash ends one folder: "a/b/c.txt" makes "a", then "a/b", and leaves "c.txt" to the
  // caller. A folder already in made is skipped, so later entries can share it. One that exists on
  // disk but is not in made lets mkdir fail, which also stops an entry "a/b" after a file "a".
  // root itself is not created and must exist.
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

// Does not read the entries' data. When the walk fails, entries holds those that came before the
// fault.
bool ListTar(const std::string& archivePath, std::vector<TarEntry>& entries, std::string& error) {
  entries.clear();
  return WalkTar(archivePath, error, nullptr, [&](const TarEntry& e, const auto&, std::string&) {
    entries.push_back(e);
    return true;
  });
}

// Nothing is rolled back on failure: files already unpacked stay in destinationDir, and so does a
// partly written one. Modes, owners and times in the archive are ignored. archiveSha256 is set
// only on success; when it is null, no hashing is done.
bool ExtractTar(const std::string& archivePath, const std::string& destinationDir, std::string& error,
                std::string* archiveSha256) {
  std::set<std::string> made;
  Sha256 sha;
  bool isOk = WalkTar(archivePath, error, archiveSha256 ? &sha : nullptr,
                      [&](const TarEntry& e, const auto& readData, std::string& err) {
                        auto fail = [&](const std::string& why) {
                          err = archivePath + ": entry '" + e.name + "': " + why;
                          return false;
                        };
                        std::string why;
                        // The slash added for a folder entry makes MakeParents create its last
                        // part too, so folders need no other step.
                        if (!MakeParents(destinationDir, e.name + (e.isDirectory ? "/" : ""), made, why))
                          return fail(why);
                        if (e.isDirectory) return true;
                        std::string full = destinationDir + "/" + e.name;
                        // O_EXCL and O_NOFOLLOW: never write through something that is already there.
                        Fd out(::open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
                        if (out.Get() < 0) return fail(std::string("cannot be written (") + std::strerror(errno) + ")");
                        auto write = [&](const char* data, size_t n, std::string& problem) {
                          // write may accept only part of a block, so the loop goes on from done.
                          // An interrupted call is tried again; a result of 0 counts as a failure,
                          // as repeating it could loop forever.
                          for (size_t done = 0; done < n;) {
                            ssize_t w = ::write(out.Get(), data + done, n - done);
                            if (w < 0 && errno == EINTR) continue;
                            if (w <= 0) {
                              problem = std::string("cannot be written (") + std::strerror(errno) + ")";
                              return false;
                            }
                            done += static_cast<size_t>(w);
                          }
                          return true;
                        };
                        if (!readData(write, why)) return fail(why);
                        // Some file systems report a failed write only at close, so the file
                        // counts as unpacked only once this succeeds.
                        if (!out.Close()) return fail("cannot be written (close failed)");
                        return true;
                      });
  if (isOk && archiveSha256) *archiveSha256 = sha.FinishHex();
  return isOk;
}

// ---- writer

struct TarWriter::Writer {
  struct Deleter {
    void operator()(::archive* a) const { archive_write_free(a); }
  };
  std::unique_ptr<::archive, Deleter> handle;
  struct EntryDeleter {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
  };
  // One entry object serves all headers; WriteHeader clears it before each use.
  std::unique_ptr<archive_entry, EntryDeleter> entry{archive_entry_new()};
};

TarWriter::TarWriter() = default;
// Defined here, where Writer is a complete type. Dropping a writer without Finish still frees the
// handle, but a failure in writing the last bytes then goes unreported.
TarWriter::~TarWriter() = default;

// Setting 1 byte for the last block turns off padding to a full output block: a single entry of
// 100 bytes takes a 512-byte header, 512 bytes of data and a 1024-byte end marker, 2048 bytes in
// all. Opening again replaces the current writer.
bool TarWriter::Open(const std::string& archivePath, std::string& error) {
  path = archivePath;
  writer = std::make_unique<Writer>();
  writer->handle.reset(archive_write_new());
  ::archive* a = writer->handle.get();
  // pax_restricted: plain ustar headers, and a pax header only where ustar cannot hold the entry.
  if (!a || !writer->entry || archive_write_set_format_pax_restricted(a) != ARCHIVE_OK ||
      archive_write_set_bytes_in_last_block(a, 1) != ARCHIVE_OK ||
      archive_write_open_filename(a, archivePath.c_str()) != ARCHIVE_OK) {
    error = archivePath + ": cannot be written (" +
            (a && archive_error_string(a) ? archive_error_string(a) : "out of memory") + ")";
    // Comes after the message is built, since the handle owns that text. Without a writer, later
    // calls report that the archive is not open.
    writer.reset();
    return false;
  }
  return true;
}

// Stores the normalized name. The next size bytes passed to WriteData belong to this entry, so
// size must be known before any data is written.
bool TarWriter::WriteHeader(const std::string& rawName, bool isDirectory, int64_t size, std::string& error) {
  std::string name, problem;
  if (!IsSafeRelativePath(rawName, &name, &problem)) {
    error = path + ": entry '" + rawName + "': the name " + problem;
    return false;
  }
  if (!writer) {
    error = path + ": the archive is not open";
    return false;
  }
  archive_entry* e = writer->entry.get();
  archive_entry_clear(e);
  archive_entry_set_pathname(e, name.c_str());
  archive_entry_set_filetype(e, isDirectory ? AE_IFDIR : AE_IFREG);
  archive_entry_set_perm(e, isDirectory ? 0755 : 0644);
  archive_entry_set_size(e, isDirectory ? 0 : size);
  // Owner and time are fixed, like the permissions above, so the same names and contents give the
  // same headers whoever packs them and whenever.
  archive_entry_set_uid(e, 0);
  archive_entry_set_gid(e, 0);
  archive_entry_set_mtime(e, 0, 0);
  if (archive_write_header(writer->handle.get(), e) != ARCHIVE_OK) {
    error = path + ": entry '" + rawName + "': " + archive_error_string(writer->handle.get());
    return false;
  }
  return true;
}

// Relies on an earlier WriteHeader, which also checks that the archive is open. libarchive may
// take less than it is offered, hence the loop; it takes 0 bytes once the announced size is used
// up, which ends in an error. An empty input succeeds without a call.
bool TarWriter::WriteData(const char* data, size_t size, std::string& error) {
  while (size > 0) {
    la_ssize_t n = archive_write_data(writer->handle.get(), data, size);
    if (n <= 0) {
      const char* why = archive_error_string(writer->handle.get());
      error = path + ": write failed" + (why ? std::string(" (") + why + ")" : "");
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool TarWriter::AddDirectory(const std::string& name, std::string& error) { return WriteHeader(name, true, 0, error); }

bool TarWriter::AddBytes(const std::string& name, const std::string& bytes, std::string& error) {
  return WriteHeader(name, false, static_cast<int64_t>(bytes.size()), error) &&
         WriteData(bytes.data(), bytes.size(), error);
}

// The size is taken once, before the header that announces it, and exactly that many bytes are
// copied. A file of 2.5 MiB is read as 1, 1 and 0.5 MiB. Bytes added to the source meanwhile are
// left out, and a source that became shorter is an error, because the header can no longer be
// changed.
bool TarWriter::AddFile(const std::string& name, const std::string& sourcePath, std::string& error) {
  File in(std::fopen(sourcePath.c_str(), "rb"));
  struct stat info {};
  if (!in || fstat(fileno(in.get()), &info) != 0) {
    error = sourcePath + ": cannot be read";
    return false;
  }
  int64_t size = info.st_size;
  if (!WriteHeader(name, false, size, error)) return false;
  std::vector<char> chunk(kChunk);
  int64_t left = size;
  while (left > 0) {
    size_t n = std::fread(chunk.data(), 1,
                          static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(chunk.size()))), in.get());
    if (n == 0) {
      error = sourcePath + ": changed while it was packed";
      return false;
    }
    if (!WriteData(chunk.data(), n, error)) return false;
    left -= static_cast<int64_t>(n);
  }
  return true;
}

bool TarWriter::Finish(std::string& error) {
  if (!writer) {
    error = path + ": the archive is not open";
    return false;
  }
  // Closed explicitly before it is freed, because this is where the end marker and the remaining
  // buffered bytes are written and can fail.
  bool isOk = archive_write_close(writer->handle.get()) == ARCHIVE_OK;
  if (!isOk) {
    const char* why = archive_error_string(writer->handle.get());
    error = path + ": write failed" + (why ? std::string(" (") + why + ")" : "");
  }
  // Done on failure too: a second Finish reports that the archive is not open, and Open can start
  // a new one.
  writer.reset();
  return isOk;
}

}  // namespace kp
