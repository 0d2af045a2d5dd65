/*
 * Converts between text and floating point with strtod, strtof and snprintf while keeping the
 * from_chars and to_chars conventions. Parsing screens the input first and leaves the value
 * untouched on error. Both writers try growing digit counts until the text reads back as the same
 * float, then copy it without a terminator.
 */
#include "engine/core/StdCharConv.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kp::charconv {

std::from_chars_result ParseDouble(const char* first, const char* last, double& value) {
  // strtod is more lenient than from_chars: refuse what from_chars refuses before asking it.
  const char* p = first;
  if (p != last && *p == '-') ++p;
  // Tested after the minus, so "- 5" and "-+5" are refused as well as " 5" and "+5".
  if (p == last || std::isspace(static_cast<unsigned char>(*p)) || *p == '+')
    return {first, std::errc::invalid_argument};
  if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    // No hexadecimal form: the number is the 0 before the x.
    value = first == p ? 0.0 : -0.0;
    return {p + 1, std::errc()};
  }
  std::string text(first, last);  // strtod needs the end marked
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would be
  // misread.
  errno = 0;
  double parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  // Carries the offset in the copy back to the caller's buffer: for "1.5abc" it is 3, pointing at
  // the 'a'.
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = parsed;
  return {stop, std::errc()};
}

std::to_chars_result FixedFloat(char* first, char* last, float value) {
  char text[64];
  int n = 0;
  // For 0.25f the tries are "0", a one-decimal text that reads back differently, then "0.25".
  for (int digits = 0; digits <= 60; ++digits) {
    n = std::snprintf(text, sizeof text, "%.*f", digits, static_cast<double>(value));
    if (n < 0 || n >= static_cast<int>(sizeof text)) return {last, std::errc::value_too_large};
    if (std::strtof(text, nullptr) == value) break;
  }
  if (n > last - first) return {last, std::errc::value_too_large};
  for (int i = 0; i < n; ++i) first[i] = text[i];
  return {first + n, std::errc()};
}

std::to_chars_result ShortestFloat(char* first, char* last, float value) {
  char text[64];
  int n = 0;
  // Nine significant digits are enough to tell any two floats apart.
  for (int digits = 1; digits <= 9; ++digits) {
    n = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (n < 0 || n >= static_cast<int>(sizeof text)) return {last, std::errc::value_too_large};
    if (std::strtof(text, nullptr) == value) break;
  }
  if (n > last - first) return {last, std::errc::value_too_large};
  for (int i = 0; i < n; ++i) first[i] = text[i];
  return {first + n, std::errc()};
}

}  // namespace kp::charconv
