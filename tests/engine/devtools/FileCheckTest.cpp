// Checking files without running them: each wrong file of tests/engine/devtools/wrong is reported once, at
// the line and column of what is wrong; shipped files and a fixed file report nothing.
#include <gtest/gtest.h>

#include "engine/core/AssetStore.h"
#include "engine/core/Options.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/devtools/DevTools.h"
#include "engine/devtools/FileCheck.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

// Runs CheckFile on files that hold known mistakes and compares the problem lines it returns, text
// and position alike. The parameterized suite takes one file of the wrong folder per case, while
// the plain tests write theirs into the harness's temporary folder first. A Harness supplies the
// engine that CheckFile takes. The test of --check needs none, as it only covers how the option
// gathers its file names.
const std::string kWrong = std::string(KP_SOURCE_DIR) + "/tests/engine/devtools/wrong/";

struct WrongFile {
  const char* file;
  // Begins with the colon before the line number, since the test appends it straight to the path.
  const char* problem;  // what the one problem line must read, after the file name
};

class FileCheckTest : public ::testing::TestWithParam<WrongFile> {
 protected:
  Harness h;
};

TEST_P(FileCheckTest, ReportsTheProblemAtItsLineAndColumn) {
  std::string path = kWrong + GetParam().file;
  std::vector<std::string> problems = CheckFile(h.GetEngine(), path);
  // ASSERT and not EXPECT, because problems[0] below would read past the end of an empty list; a
  // follow-up report of the same mistake fails here too.
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  EXPECT_EQ(problems[0], path + GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    WrongFiles, FileCheckTest,
    ::testing::Values(
        WrongFile{"unknown-type.json", ":5:6: error: object 'Kite': components[0]: unknown component type 'Imag'"},
        WrongFile{"unknown-field.json", ":6:6: error: object 'Kite': Image.colr: unknown field"},
        WrongFile{"wrong-value-type.json",
                  ":5:23: error: object 'Kite': Image.isPreserveAspect: expected bool, got string \"yes\""},
        WrongFile{"unknown-operation.json",
                  ":8:7: error: object 'Kite': Button.onClick[0]: event target 'Kite' (Image) has no operation Fly"},
        WrongFile{"bad-enum-name.json",
                  ":5:23: error: object 'Bar': Image.fillMethod: unknown FillMethod value \"Diagonal\" (one of: "
                  "Horizontal, Vertical)"},
        WrongFile{"unknown-field.prefab.json", ":2:66: error: object 'Card': RectTransform.pivott: unknown field"},
        WrongFile{"unknown-asset-type.json", ":1:2: error: type: unknown DataAsset type 'Chanel'"}),
    [](const auto& testInfo) {
      std::string name;
      // gtest accepts only letters, digits and underscores in a parameter name, so
      // unknown-type.json becomes unknown_type_json. The cast keeps std::isalnum defined for a
      // char with a negative value.
      for (char ch : std::string(testInfo.param.file)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(FileCheck, TheFlagTakesEveryFileUpToTheNextFlag) {
  OptionRegistry registry;
  RegisterDevToolsOptions(registry);
  Options values;
  std::string error;
  const char* args[] = {"kiteplay", "--check", "a.json", "b.json", "--schema"};
  // The count 5 includes the program name. --check collects a.json and b.json and stops at
  // --schema, which is then read as a flag of its own.
  ASSERT_EQ(ParseOptions(5, args, registry, values, error), ParseOutcome::Ok) << error;
  EXPECT_EQ(values.List("--check"), (std::vector<std::string>{"a.json", "b.json"}));
  EXPECT_TRUE(values.Has("--schema"));
  // With a flag right after --check the list is empty, which is an error and not a check of
  // nothing.
  const char* none[] = {"kiteplay", "--check", "--schema"};
  EXPECT_EQ(ParseOptions(3, none, registry, values, error), ParseOutcome::Error);
  EXPECT_EQ(error, "--check: needs at least one value (FILE...)");
}

TEST(FileCheck, UnreadableFilesAndTextThatIsNotJsonAreProblemsToo) {
  Harness h;
  // On the third line two spaces, the brace, "name", the colon and a space fill columns 1 to 11,
  // so the closing brace that stands where a value belongs is at 3:12.
  h.Temp().Write("broken.json", "{\"name\": \"B\",\n \"objects\": [\n  {\"name\": }\n ]}");
  std::vector<std::string> problems = CheckFile(h.GetEngine(), h.Temp().File("broken.json"));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(problems[0].starts_with(h.Temp().File("broken.json") + ":3:12: error: not valid JSON: syntax error"))
      << problems[0];
  problems = CheckFile(h.GetEngine(), h.Temp().File("missing.json"));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find(":1:1: error: "), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("cannot be opened"), std::string::npos) << problems[0];
}

TEST(FileCheck, EveryProblemOfAFileIsReportedAndAMissingPictureIsOne) {
  Harness h;
  h.Temp().Write("two.json", R"({"name": "Two", "objects": [
  {"name": "A", "components": [{"type": "Image", "sprite": "nowhere/kite.png"}]},
  {"name": "B", "components": [{"type": "Button", "onClick": [{"target": "C", "operation": "SetActive", "argument": true}]}]}]})");
  std::vector<std::string> problems = CheckFile(h.GetEngine(), h.Temp().File("two.json"));
  ASSERT_EQ(problems.size(), 2u) << ::testing::PrintToString(problems);
  EXPECT_TRUE(problems[0].starts_with(h.Temp().File("two.json") +
                                      ":2:50: error: object 'A': Image.sprite: Cannot load the picture"))
      << problems[0];
  EXPECT_EQ(problems[1],
            h.Temp().File("two.json") + ":3:63: error: object 'B': Button.onClick[0]: event target 'C' does not exist");
}

struct Spawner : Component {
  Ref<Prefab> prefab;
};

TEST(FileCheck, PrefabsASceneNamesAreCheckedInTheirOwnFiles) {
  Harness h;
  // Must come before CheckFile: the scene names the type TestSpawner, and an unregistered type
  // would be reported as unknown.
  Registry::Get().Add<Spawner, Component>("TestSpawner").Field("prefab", &Spawner::prefab);
  h.Temp().Write("card.prefab.json",
                 "{\"name\": \"Card\",\n \"components\": [{\"type\": \"Image\", \"colour\": \"#fff\"}]}");
  h.Temp().Write("list.json", R"({"name": "List", "objects": [{"name": "Cards", "components": [
      {"type": "TestSpawner", "prefab": ")" +
                                  h.Temp().File("card.prefab.json") + R"("}]}]})");
  std::vector<std::string> problems = CheckFile(h.GetEngine(), h.Temp().File("list.json"));
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  // The path is the prefab's and not the scene's, and 2:35 is counted in the prefab, where it is
  // the "colour" key.
  EXPECT_EQ(problems[0],
            h.Temp().File("card.prefab.json") + ":2:35: error: object 'Card': Image.colour: unknown field");
}

}  // namespace
}  // namespace kp::test
