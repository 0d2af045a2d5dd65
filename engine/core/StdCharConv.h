// kp::FromChars and kp::ToChars: std::from_chars / std::to_chars, with the floating-point forms
// built on strtod and snprintf where the standard library has only the integer ones (libc++ 13, the
// WebAssembly build's). Same contract: no locale, no leading whitespace or '+', the whole number or
// an error.
#pragma once
#include <charconv>
#include <system_error>
#include <type_traits>

namespace kp {

namespace charconv {
// __cpp_lib_to_chars is the library's promise of the floating-point forms of both.
#if defined(__cpp_lib_to_chars)
inline constexpr bool kHasFloat = true;
#else
inline constexpr bool kHasFloat = false;
#endif
std::from_chars_result ParseDouble(const char* first, const char* last, double& value);
// Shortest fixed-notation text that reads back as the same float.
std::to_chars_result FixedFloat(char* first, char* last, float value);
// Shortest text that reads back as the same float, in to_chars' plain format (%g-like, fewest digits).
std::to_chars_result ShortestFloat(char* first, char* last, float value);
}  // namespace charconv

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  if constexpr (std::is_floating_point_v<T> && !charconv::kHasFloat) {
    double parsed = 0;
    auto result = charconv::ParseDouble(first, last, parsed);
    if (result.ec == std::errc()) value = static_cast<T>(parsed);
    return result;
  } else {
    return std::from_chars(first, last, value);
  }
}

// Floats in fixed notation, the shortest text that reads back the same.
inline std::to_chars_result ToCharsFixed(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value, std::chars_format::fixed);
#else
  return charconv::FixedFloat(first, last, value);
#endif
}

// Floats as the shortest text that reads back the same (std::to_chars without a format).
inline std::to_chars_result ToCharsShortest(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value);
#else
  return charconv::ShortestFloat(first, last, value);
#endif
}

}  // namespace kp
