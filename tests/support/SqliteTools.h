// Direct access to a settings file for tests: build odd files and check integrity without the store.
#pragma once
#include <string>

namespace kp::test {

// "ok", or the problems integrity_check reports (or the error that stopped it), joined by "; ".
std::string IntegrityCheck(const std::string& path);
// Runs SQL against the file (created if missing); returns the error text, empty on success.
std::string ExecSql(const std::string& path, const std::string& sql);

}  // namespace kp::test
