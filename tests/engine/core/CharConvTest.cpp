// The floating-point forms of FromChars and ToCharsFixed that stand in for the standard library's
// where it lacks them (the WebAssembly build): they must agree with std::from_chars / std::to_chars.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/StdCharConv.h"

namespace kp {
namespace {

TEST(CharConvTest, ParseDoubleAgreesWithFromChars) {
  const char* cases[] = {"0",   "1", "-2.5", "3.25e2", "1e-3", ".5",   "5.",    "12abc", "inf",  "-inf",
                         "nan", "",  "-",    "+1",     " 1",   "0x10", "1e400", "abc",   "2.5 ", "-0"};
  for (const char* text : cases) {
    std::string s(text);
    double want = -123, got = -123;
    auto expected = std::from_chars(s.data(), s.data() + s.size(), want);
    auto actual = charconv::ParseDouble(s.data(), s.data() + s.size(), got);
    EXPECT_EQ(actual.ec, expected.ec) << "'" << s << "'";
    EXPECT_EQ(actual.ptr - s.data(), expected.ptr - s.data()) << "'" << s << "'";
    if (expected.ec == std::errc() && !std::isnan(want)) {
      EXPECT_EQ(got, want) << "'" << s << "'";
    }
  }
}

TEST(CharConvTest, FixedFloatIsTheShortestTextThatReadsBack) {
  const float cases[] = {0.0f, 1.0f, 0.1f, 0.5f, 2.75f, 100.0f, 1.0f / 3.0f, 123456.789f, -4.2f, 1e-7f};
  for (float value : cases) {
    char want[64], got[64];
    auto expected = std::to_chars(want, want + sizeof want, value, std::chars_format::fixed);
    auto actual = charconv::FixedFloat(got, got + sizeof got, value);
    ASSERT_EQ(actual.ec, std::errc()) << value;
    EXPECT_EQ(std::string(got, actual.ptr), std::string(want, expected.ptr)) << value;
  }
  for (float value : cases) {
    char want[64], got[64];
    auto expected = std::to_chars(want, want + sizeof want, value);
    auto actual = charconv::ShortestFloat(got, got + sizeof got, value);
    ASSERT_EQ(actual.ec, std::errc()) << value;
    // The same digits; %g may write an exponent where to_chars writes plain digits, so compare values.
    EXPECT_EQ(std::strtof(std::string(got, actual.ptr).c_str(), nullptr), value) << std::string(got, actual.ptr);
    EXPECT_LE(actual.ptr - got, expected.ptr - want + 4)
        << std::string(got, actual.ptr) << " vs " << std::string(want, expected.ptr);
  }
  char tiny[2];
  EXPECT_EQ(charconv::FixedFloat(tiny, tiny + sizeof tiny, 123.5f).ec, std::errc::value_too_large);
}

}  // namespace
}  // namespace kp
