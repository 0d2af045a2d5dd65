// What the log writes to the terminal and its file: printable UTF-8 as it is, every other byte
// escaped, so a log line can neither act on a terminal nor break into two lines.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace kp::test {
namespace {

TEST(LogTest, PrintableKeepsUtf8TextAndEscapesEverythingElse) {
  struct Case {
    std::string text;
    std::string printable;
  };
  const Case cases[] = {
      {"Loaded scene \"Home\"", "Loaded scene \"Home\""},
      {"Серия 9: Мяч", "Серия 9: Мяч"},                    // Russian titles stay readable
      {"kite \xF0\x9F\xAA\x81", "kite \xF0\x9F\xAA\x81"},  // four-byte sequences too
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},      // terminal colour codes
      {"a\nb\rc\td", "a\\nb\\rc\\td"},                     // one line stays one line
      {std::string("nul\0!", 5), "nul\\x00!"},
      {"del\x7f", "del\\x7f"},
      {"csi \xC2\x9B"
       "2J",
       "csi \\xc2\\x9b2J"},  // the C1 controls, in UTF-8 form
      {"stray \xFF\xFE", "stray \\xff\\xfe"},
      {"overlong \xC0\xAF", "overlong \\xc0\\xaf"},
      {"surrogate \xED\xA0\x80", "surrogate \\xed\\xa0\\x80"},
      {"cut \xD0", "cut \\xd0"},                                   // a sequence cut off at the end
      {"beyond \xF4\x90\x80\x80", "beyond \\xf4\\x90\\x80\\x80"},  // above U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(Log::Printable(c.text), c.printable) << c.printable;
}
}  // namespace
}  // namespace kp::test
