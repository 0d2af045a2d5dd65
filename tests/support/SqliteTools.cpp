/*
 * Opens a SQLite file directly and either collects the rows of its integrity check or executes
 * given SQL, with the outcome as text. Each call opens its own connection through one helper,
 * returns the message of the first error it meets, and closes the connection on the way out.
 */
#include "tests/support/SqliteTools.h"

#include <sqlite3.h>

#include <memory>

namespace kp::test {
namespace {
struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

DbHandle OpenDb(const std::string& path, std::string& error) {
  sqlite3* raw = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Owned before the code is looked at, since SQLite usually hands back a connection even when
  // opening fails, and that one must be closed too.
  DbHandle db(raw);
  if (code != SQLITE_OK) error = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(code);
  return db;
}
}  // namespace

std::string IntegrityCheck(const std::string& path) {
  std::string error;
  DbHandle db = OpenDb(path, error);
  if (!error.empty()) return error;
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &raw, nullptr) != SQLITE_OK) {
    return sqlite3_errmsg(db.get());
  }
  // Declared after db, so the statement is finalized before its connection closes.
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
  std::string result;
  int code;
  while ((code = sqlite3_step(raw)) == SQLITE_ROW) {
    if (!result.empty()) result += "; ";
    result += reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
  }
  if (code != SQLITE_DONE) return sqlite3_errmsg(db.get());
  return result;
}

std::string ExecSql(const std::string& path, const std::string& sql) {
  std::string error;
  DbHandle db = OpenDb(path, error);
  if (!error.empty()) return error;
  char* message = nullptr;
  if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    // Copied into the string before SQLite's own buffer is freed.
    error = message ? message : "unknown error";
    sqlite3_free(message);
  }
  return error;
}

}  // namespace kp::test
