// Malformed scene data that used to abort or exhaust the stack: each is refused with one clear line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/TestComponents.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

// Wraps `inner` in `depth` copies of `open` and `close`: depth 2 with "[", "1", "]" gives "[[1]]".
// It loops rather than recurses, so ten thousand levels cost the test no stack.
std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

// `fields` is pasted in as raw JSON text, so a number such as 1e999 reaches the parser unaltered.
// It must hold at least one member and no trailing comma.
std::string WithWidget(const std::string& fields) {
  return R"({"name": "Bad", "objects": [{"name": "Root", "components": [{"type": "Widget", )" + fields + "}]}]}";
}

// `what` also becomes the test's name, so it must stay unique once its punctuation is replaced.
struct MalformedCase {
  const char* what;
  std::string scene;
  const char* expected;  // part of the error line
};

class MalformedScene : public ::testing::TestWithParam<MalformedCase> {
 protected:
  void SetUp() override { RegisterTestTypes(Registry::Get()); }
  Harness h;
};

TEST_P(MalformedScene, IsRefusedWithOneShortLineAndBuildsNothing) {
  // Compared with the count afterwards, so a scene refused halfway may not leave objects behind.
  size_t objectsBefore = h.GetEngine().ObjectCount();
  std::vector<std::string> errors;
  EXPECT_FALSE(h.BuildScene(GetParam().scene, &errors));
  ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
  EXPECT_NE(errors[0].find(GetParam().expected), std::string::npos) << errors[0];
  // Some cases hold strings of 80000 characters, so a message quoting its input in full would fail
  // here.
  EXPECT_LT(errors[0].size(), 400u) << "the message must not grow with the input";
  EXPECT_EQ(h.GetEngine().ObjectCount(), objectsBefore);
}

// The cases fail at different stages. 1e999 overflows a double, so parsing refuses it; 1e300 fits
// a double but not a float (about 3.4e38 at most), so the field refuses it. Likewise 100 nested
// lists stay under the document's 256 levels but exceed the 64 allowed in a value.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedScene,
    ::testing::Values(
        MalformedCase{"number beyond a double", WithWidget(R"("speed": 1e999)"), "not valid JSON"},
        MalformedCase{"float beyond a float", WithWidget(R"("speed": 1e300)"), "Widget.speed: expected float"},
        MalformedCase{"name that is a number", R"({"name": "Bad", "objects": [{"name": 7}]})",
                      "\"name\": expected a string, got integer 7"},
        MalformedCase{"name that is a list", R"({"name": "Bad", "objects": [{"name": ["a"]}]})",
                      "\"name\": expected a string, got list"},
        MalformedCase{"event target component that is a number",
                      WithWidget(R"("onPing": [{"target": "Root", "component": 5, "operation": "Ping"}])"),
                      "\"component\": expected a string, got integer 5"},
        MalformedCase{"ten thousand nested children",
                      R"({"name": "Deep", "objects": [)" +
                          Nested(10000, R"({"name": "n", "children": [)", R"({"name": "leaf"})", "]}") + "]}",
                      "nested more than 256 levels deep"},
        MalformedCase{"deeply nested enum value", WithWidget(R"("mood": )" + Nested(100, "[", "1", "]")),
                      "Widget.mood: value nested more than 64 levels deep"},
        MalformedCase{"huge string for an int", WithWidget(R"("count": ")" + std::string(80000, 'x') + "\""),
                      "expected int, got string \"xxxx"},
        MalformedCase{"huge enum name", WithWidget(R"("mood": ")" + std::string(80000, 'y') + "\""),
                      "unknown Mood value"}),
    [](const testing::TestParamInfo<MalformedCase>& testInfo) {
      // GoogleTest parameter names take only letters, digits and underscores, so "huge enum name"
      // becomes "huge_enum_name". The cast is there because isalnum is undefined for negative char
      // values.
      std::string name;
      for (char c : std::string(testInfo.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(MalformedFiles, PrefabDataAssetAndBuildListWithAnOverlongNumberAreRefused) {
  Harness h;
  RegisterTestTypes(Registry::Get());
  h.Temp().Write("big.prefab.json", R"({"name": "P", "transform": {"position": [1e999, 0, 0]}})");
  h.Temp().Write("build.json", R"({"scenes": [1e999]})");
  std::string error, text;
  nlohmann::json doc;
  for (const char* file : {"big.prefab.json", "build.json"}) {
    std::string path = h.Temp().File(file);
    // Reading has to succeed first, so that the failure below can only come from parsing.
    ASSERT_TRUE(ReadTextFile(path, text, error));
    EXPECT_FALSE(ParseJson(text, path, doc, error));
    EXPECT_NE(error.find(std::string(file) + ": not valid JSON"), std::string::npos) << error;
  }
  // The same file through the engine's own entry point, which must report the failure rather than
  // throw.
  EXPECT_FALSE(h.GetEngine().Scenes().LoadBuildList(h.Temp().File("build.json")));
}

}  // namespace
}  // namespace kp::test
