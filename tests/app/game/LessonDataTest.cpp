// The level-and-lesson record: its JSON text (also for a source that is not valid UTF-8) and equality.
#include <gtest/gtest.h>

#include "app/game/LessonData.h"

namespace kp::test {
namespace {

using app::LessonData;

TEST(LessonDataTest, ToJsonIsCompactInKeyOrderAndReplacesBrokenUtf8) {
  const std::string replacement = "\xef\xbf\xbd";  // U+FFFD
  struct Case {
    const char* name;
    std::string source;
    std::string json;
  };
  // Level 3 and lesson -1 stay fixed, so only the source varies. The stray byte's literal is split
  // before "b" because a hex escape takes in every hex digit after it. The cut sequence e2 82
  // becomes one replacement character, while c0 af becomes two, one for each byte.
  const Case cases[] = {
      {"plain", "videos/1.mp4", R"({"levelID":3,"lessonID":-1,"contentSource":"videos/1.mp4"})"},
      {"escaped", "a\"b\\c\n", R"({"levelID":3,"lessonID":-1,"contentSource":"a\"b\\c\n"})"},
      {"valid UTF-8 kept", "\xd0\xaf\xe2\x82\xac",
       "{\"levelID\":3,\"lessonID\":-1,\"contentSource\":\"\xd0\xaf\xe2\x82\xac\"}"},
      {"a stray byte",
       "a\xff"
       "b",
       "{\"levelID\":3,\"lessonID\":-1,\"contentSource\":\"a" + replacement + "b\"}"},
      {"a sequence cut at the end", "a\xe2\x82",
       "{\"levelID\":3,\"lessonID\":-1,\"contentSource\":\"a" + replacement + "\"}"},
      {"an overlong slash", "\xc0\xaf",
       "{\"levelID\":3,\"lessonID\":-1,\"contentSource\":\"" + replacement + replacement + "\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string json;
    // Broken text must not raise an exception, and a throw ends the test before the empty string
    // is compared.
    ASSERT_NO_THROW(json = LessonData(3, -1, c.source).toJSON());
    EXPECT_EQ(json, c.json);
  }
}

TEST(LessonDataTest, EqualRecordsShareLevelAndLessonWhateverTheirSource) {
  // Against a, b changes only the source, c only the lesson and d only the level.
  LessonData a(1, 2, "x"), b(1, 2, "y"), c(1, 3, "x"), d(2, 2, "x");
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_FALSE(a.Equals(&c));
  EXPECT_FALSE(a.Equals(&d));
  EXPECT_FALSE(a.Equals(nullptr));
}

}  // namespace
}  // namespace kp::test
