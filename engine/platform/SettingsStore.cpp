#include "engine/platform/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/StorageSync.h"

namespace kp {
namespace {

namespace fs = std::filesystem;

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// A stored value: an int, or a string.
struct Value {
  bool isInt = false;
  int number = 0;
  std::string text;
  bool operator==(const Value&) const = default;
};
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

constexpr const char* kFileName = "settings.db";
// One row per key holding exactly one of an int or a string. STRICT keeps a string out of int_value.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, str_value TEXT, "
    "CHECK ((int_value IS NULL) <> (str_value IS NULL))) STRICT, WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO settings (key, int_value, str_value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET int_value = excluded.int_value, str_value = excluded.str_value";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, int_value, str_value FROM settings";
constexpr const char* kFileSuffixes[] = {"-wal", "-shm", "-journal"};

SettingsStore* currentStore = nullptr;

// Why opening the file failed: Damaged files are set aside and replaced, Unavailable ones (folder not
// writable, disk full, file locked by another process) are left alone.
enum class Failure { None, Damaged, Unavailable };

struct OpenResult {
  DbHandle db;
  ValueMap values;
  Failure failure = Failure::None;
  std::string reason;
};

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '"').append(text).append(1, '"');
  return quoted;
}

std::string ErrorText(sqlite3* db, int code) {
  return db && sqlite3_errcode(db) == code ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

// Only a file SQLite itself finds corrupt, or that is no database, is set aside. Any other failure (a
// full disk, an I/O error, a journal index that cannot grow, a locked or write-protected file) says
// nothing about the file, which is kept as it is.
Failure Classify(int code) {
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Failure::Damaged;
    default: return Failure::Unavailable;
  }
}

OpenResult Fail(Failure failure, std::string reason) {
  OpenResult result;
  result.failure = failure;
  result.reason = std::move(reason);
  return result;
}

OpenResult FailWith(sqlite3* db, int code) { return Fail(Classify(code), ErrorText(db, code)); }

Statement Prepare(sqlite3* db, const char* sql, int* code, unsigned flags = 0) {
  sqlite3_stmt* raw = nullptr;
  *code = sqlite3_prepare_v3(db, sql, -1, flags, &raw, nullptr);
  return Statement(raw);
}

// Runs one statement to its end; the first column of each row goes to rows when given.
int Run(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
  int code = SQLITE_OK;
  Statement statement = Prepare(db, sql, &code);
  if (code != SQLITE_OK) return code;
  while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
    if (!rows) continue;
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    rows->emplace_back(text ? text : "");
  }
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

int LoadValues(sqlite3* db, const std::string& path, ValueMap& values) {
  int code = SQLITE_OK;
  Statement select = Prepare(db, kSelectAll, &code);
  if (code != SQLITE_OK) return code;
  while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
    std::string key = ColumnText(select.get(), 0);
    if (sqlite3_column_type(select.get(), 1) == SQLITE_INTEGER) {
      sqlite3_int64 number = sqlite3_column_int64(select.get(), 1);
      if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        Log::Error("Settings value out of int range: key " + Quoted(key) + " in " + path + "; it reads as the default");
        continue;
      }
      values[key] = Value{true, static_cast<int>(number), {}};
    } else {
      values[key] = Value{false, 0, ColumnText(select.get(), 2)};
    }
  }
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

// SQLite would open a garbage file and only fail on first read, after it has dealt with any journal beside
// it; looking at the header first leaves such a file and its journals untouched.
bool HasForeignHeader(const std::string& path) {
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;  // missing, or SQLite reports why it cannot be read
  char header[sizeof kMagic] = {};
  ssize_t n = ::read(fd, header, sizeof header);
  ::close(fd);
  return n > 0 && (n < static_cast<ssize_t>(sizeof header) || std::memcmp(header, kMagic, sizeof header) != 0);
}

int CountTables(sqlite3* db, const char* sql, int* count) {
  std::vector<std::string> rows;
  int code = Run(db, sql, &rows);
  *count = code == SQLITE_OK && !rows.empty() ? std::atoi(rows[0].c_str()) : 0;
  return code;
}

OpenResult OpenFile(const std::string& path) {
  if (HasForeignHeader(path)) return Fail(Failure::Damaged, "file is not a database");
  sqlite3* raw = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DbHandle db(raw);
  if (code != SQLITE_OK) return FailWith(db.get(), code);
  sqlite3_extended_result_codes(db.get(), 1);
  // Until the file is known to be sound, closing must not checkpoint a journal into it or delete one.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // SQLite falls back to read-only for a write-protected file; we could never save to it.
  if (sqlite3_db_readonly(db.get(), "main") == 1) return Fail(Failure::Unavailable, "the file is read-only");
  sqlite3_busy_timeout(db.get(), 1000);

  // Everything up to the journal switch only reads, so a damaged file is set aside as it was found.
  std::vector<std::string> problems;
  if ((code = Run(db.get(), "PRAGMA quick_check", &problems)) != SQLITE_OK) return FailWith(db.get(), code);
  if (problems.size() != 1 || problems[0] != "ok") {
    return Fail(Failure::Damaged, "integrity check failed: " + (problems.empty() ? "no result" : problems[0]));
  }
  int tableCount = 0;
  int settingsCount = 0;
  if ((code = CountTables(db.get(), "SELECT count(*) FROM sqlite_schema WHERE type = 'table'", &tableCount)) ||
      (code = CountTables(db.get(), "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'settings'",
                          &settingsCount))) {
    return FailWith(db.get(), code);
  }
  if (tableCount > 0 && settingsCount == 0) return Fail(Failure::Damaged, "database holds no settings table");
  OpenResult result;
  // A settings table of another layout fails here.
  if (settingsCount > 0 && (code = LoadValues(db.get(), path, result.values)) != SQLITE_OK) {
    if ((code & 0xff) == SQLITE_ERROR)
      return Fail(Failure::Damaged, "settings table of another layout: " + ErrorText(db.get(), code));
    return FailWith(db.get(), code);
  }

  std::vector<std::string> mode;
  if (!IsStorageSharedBetweenProcesses() && (code = Run(db.get(), "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK) {
    return FailWith(db.get(), code);
  }
  if ((code = Run(db.get(), "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return FailWith(db.get(), code);
  if (mode.empty() || mode[0] != "wal") return Fail(Failure::Unavailable, "write-ahead journal unavailable");
  // NORMAL: a commit is in the journal when the set returns (it survives the app being killed) but
  // is not synced then; only checkpoints sync. A sync on every set held the frame that made it for
  // as long as the disk was busy (300-600 ms under load, measured); with the journal a power loss
  // can undo the latest sets but never damages the file.
  if ((code = Run(db.get(), "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return FailWith(db.get(), code);
  if ((code = Run(db.get(), kCreateTable)) != SQLITE_OK) return FailWith(db.get(), code);
  // SQLite may open a file it will not be able to write (a journal index it can only read): take the
  // write lock once, so such a file is known now rather than at the first set.
  if ((code = Run(db.get(), "BEGIN IMMEDIATE")) != SQLITE_OK) return FailWith(db.get(), code);
  Run(db.get(), "ROLLBACK");
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  result.db = std::move(db);
  return result;
}

// The values of a file the store cannot write to, read without changing it: first as an ordinary
// reader, then, when even that needs to write (a journal index in a write-protected folder), as an
// immutable file. Empty when nothing can be read.
ValueMap ReadStoredValues(const std::string& path) {
  ValueMap values;
  std::error_code ec;
  if (!fs::exists(path, ec) || HasForeignHeader(path)) return values;
  for (const std::string& name : {path, "file:" + path + "?immutable=1"}) {
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    DbHandle db(raw);
    if (code != SQLITE_OK) continue;
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    values.clear();
    if (LoadValues(db.get(), path, values) == SQLITE_OK) return values;
  }
  values.clear();
  return values;
}

bool SyncDir(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool isSynced = fsync(fd) == 0;
  ::close(fd);
  return isSynced;
}

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

bool IsTaken(const std::string& base) {
  std::error_code ec;
  if (fs::exists(base, ec)) return true;
  for (const char* suffix : kFileSuffixes) {
    if (fs::exists(base + suffix, ec)) return true;
  }
  return false;
}

// Renames the file and its journal files to <path>.corrupt-<time>[-n]; returns the new name, or nullopt with
// error set. A journal left behind would be replayed into the fresh file, so every one of them must move.
std::optional<std::string> SetAside(const std::string& path, std::string& error) {
  std::string target = path + ".corrupt-" + TimeStamp();
  for (int n = 2; IsTaken(target); ++n) target = path + ".corrupt-" + TimeStamp() + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  for (const char* suffix : kFileSuffixes) {
    if (!fs::exists(path + suffix, ec)) continue;
    fs::rename(path + suffix, target + suffix, ec);
    if (ec) {
      error = "cannot move " + path + suffix + ": " + ec.message();
      return std::nullopt;
    }
  }
  SyncDir(fs::path(path).parent_path());
  return target;
}

}  // namespace

struct SettingsStore::Impl {
  std::string path;
  DbHandle db;  // null for a memory-only store
  Statement upsert;
  Statement remove;
  ValueMap values;

  const Value* Find(std::string_view key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
  }

  // Stores value (null deletes). The map changes only once the commit has succeeded, so the two never
  // disagree; a value equal to the stored one is already on disk and is not written again.
  void Write(std::string_view key, Value* value) {
    auto it = values.find(key);
    if (value ? it != values.end() && it->second == *value : it == values.end()) return;
    if (db && !Commit(key, value)) return;
    if (!value) {
      values.erase(it);
    } else if (it != values.end()) {
      it->second = std::move(*value);
    } else {
      values.emplace(std::string(key), std::move(*value));
    }
  }

  bool Commit(std::string_view key, const Value* value) {
    sqlite3_stmt* statement = value ? upsert.get() : remove.get();
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (value && value->isInt) {
      sqlite3_bind_int(statement, 2, value->number);
    } else if (value) {
      sqlite3_bind_text64(statement, 3, value->text.data(), value->text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (code == SQLITE_DONE) {
      FlushPersistentStorage();
      return true;
    }
    std::string reason = ErrorText(db.get(), code);
    // A statement outside a transaction rolls itself back; make sure nothing is left open regardless.
    if (!sqlite3_get_autocommit(db.get())) Run(db.get(), "ROLLBACK");
    Log::Error("Settings could not be saved: key " + Quoted(key) + " in " + path + " (" + reason + ")");
    return false;
  }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> state) : impl(std::move(state)) {}

SettingsStore::~SettingsStore() {
  if (currentStore == this) currentStore = nullptr;
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::string& dataDir) {
  auto impl = std::make_unique<Impl>();
  fs::path dir(dataDir.empty() ? "." : dataDir);
  impl->path = (dir / kFileName).string();
  auto memoryOnly = [&impl](const std::string& problem) {
    Log::Error(problem + "; settings are kept in memory only");
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
  };

  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return memoryOnly("Settings folder cannot be created: " + dir.string() + " (" + ec.message() + ")");
  bool isNew = !fs::exists(impl->path, ec);

  OpenResult opened = OpenFile(impl->path);
  if (opened.failure == Failure::Damaged) {
    opened.db.reset();  // closed before the rename, so closing cannot touch the moved files
    std::string error;
    std::optional<std::string> movedTo = SetAside(impl->path, error);
    if (!movedTo) {
      return memoryOnly("Settings file is damaged: " + impl->path + " (" + opened.reason +
                        ") and cannot be moved aside (" + error + ")");
    }
    Log::Error("Settings file is damaged: " + impl->path + " (" + opened.reason + "); moved to " + *movedTo +
               ", starting with empty settings");
    isNew = true;
    opened = OpenFile(impl->path);
  }
  if (opened.failure != Failure::None) {
    // The file stays as it is; what it holds is served, and changes last until the app ends.
    opened.db.reset();
    impl->values = ReadStoredValues(impl->path);
    return memoryOnly("Settings file cannot be used: " + impl->path + " (" + opened.reason + "); " +
                      std::to_string(impl->values.size()) + " stored values read");
  }
  // A new file's directory entry must reach the disk too, or a power loss could drop the whole file.
  if (isNew) SyncDir(dir);

  int code = SQLITE_OK;
  impl->upsert = Prepare(opened.db.get(), kUpsert, &code, SQLITE_PREPARE_PERSISTENT);
  if (code == SQLITE_OK) impl->remove = Prepare(opened.db.get(), kDelete, &code, SQLITE_PREPARE_PERSISTENT);
  if (code != SQLITE_OK) {
    return memoryOnly("Settings file cannot be used: " + impl->path + " (" + ErrorText(opened.db.get(), code) + ")");
  }
  impl->db = std::move(opened.db);
  impl->values = std::move(opened.values);
  return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
  const Value* value = impl->Find(key);
  return value && value->isInt ? value->number : defaultValue;
}

void SettingsStore::SetInt(std::string_view key, int value) {
  Value stored{true, value, {}};
  impl->Write(key, &stored);
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const Value* value = impl->Find(key);
  return value && !value->isInt ? value->text : std::string(defaultValue);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  Value stored{false, 0, std::string(value)};
  impl->Write(key, &stored);
}

bool SettingsStore::HasKey(std::string_view key) const { return impl->Find(key) != nullptr; }

void SettingsStore::DeleteKey(std::string_view key) { impl->Write(key, nullptr); }

const std::string& SettingsStore::Path() const { return impl->path; }
bool SettingsStore::IsPersistent() const { return impl->db != nullptr; }

SettingsStore* SettingsStore::Current() { return currentStore; }
void SettingsStore::SetCurrent(SettingsStore* store) { currentStore = store; }

std::string SettingsStore::DefaultDataDir() {
  // Relative XDG paths are invalid by the base-directory rules and are ignored.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/kiteplay";
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) {
    const passwd* user = getpwuid(getuid());
    home = user && user->pw_dir ? user->pw_dir : ".";
  }
  return std::string(home) + "/.local/share/kiteplay";
}

}  // namespace kp
