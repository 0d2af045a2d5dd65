// The build list: named and plain-path entries, what start-up reads, and refused entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "tests/engine/core/TestComponents.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

// Writes build lists and scene files into the harness's temporary folder and checks how the scene
// manager handles them: which files it reads, under which name a scene is found and what it logs.
// The fixture makes the scene files, and Load wraps a list into build.json and passes it to
// LoadBuildList. Tests that go on to load a scene call Step before they look at the active scene
// or the log. Errors picks the error lines out of that log, so tests that try several lists clear
// it before each one.
std::vector<std::string> Errors(const LogCapture& log) {
  std::vector<std::string> errors;
  for (const auto& line : log.Lines())
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  return errors;
}

class BuildListTest : public ::testing::Test {
 protected:
  BuildListTest() {
    h.Temp().Write("start.json", R"({"name": "Start", "objects": [{"name": "A"}]})");
    h.Temp().Write("late.json", R"({"objects": [{"name": "L"}], "name": "Late"})");  // its name last
    // Cut off inside its object list, so reading the whole file fails although its name comes
    // before the break.
    h.Temp().Write("broken.json", R"({"name": "Broken", "objects": [)");
    h.Temp().Write("nameless.json", R"({"objects": [{"name": "N"}]})");
  }
  bool Load(const std::string& scenes) {
    h.Temp().Write("build.json", R"({"scenes": )" + scenes + "}");
    return h.GetEngine().Scenes().LoadBuildList(h.Temp().File("build.json"));
  }
  // Gives a quoted JSON string without escaping anything, so the temporary path must hold no
  // quotes or backslashes.
  std::string Path(const std::string& file) { return "\"" + h.Temp().File(file) + "\""; }
  Harness h;
};

TEST_F(BuildListTest, StartingReadsNoSceneFileButTheOneItLoads) {
  // Both lists, one with plain paths only and one mixed, name a missing and a broken file. Reading
  // either would log an error, so an empty error list shows they were left alone.
  const std::vector<std::string> lists = {
      "[" + Path("start.json") + ", " + Path("missing.json") + ", " + Path("broken.json") + "]",
      R"([{"name": "Start", "path": )" + Path("start.json") + R"(}, {"name": "Gone", "path": )" + Path("missing.json") +
          "}, " + Path("broken.json") + "]",
  };
  for (const std::string& list : lists) {
    h.Log().Clear();
    ASSERT_TRUE(Load(list)) << list;
    ASSERT_TRUE(h.GetEngine().Scenes().LoadScene(0));
    h.Step();
    EXPECT_TRUE(h.Log().Contains("Loaded scene \"Start\"")) << list;
    EXPECT_EQ(Errors(h.Log()), std::vector<std::string>{}) << list;
  }
}

TEST_F(BuildListTest, ScenesAreFoundByTheirGivenOrTheirFilesName) {
  ASSERT_TRUE(Load("[" + Path("nameless.json") + R"(, {"name": "Start", "path": )" + Path("start.json") + "}, " +
                   Path("late.json") + "]"));
  auto& scenes = h.GetEngine().Scenes();
  // The search passes the nameless file at index 0 on its way, which is where the one error below
  // comes from.
  ASSERT_TRUE(scenes.LoadScene("Late"));  // read as far as its name, which comes after its objects
  h.Step();
  EXPECT_EQ(scenes.ActiveScene().name, "Late");
  EXPECT_EQ(scenes.ActiveScene().buildIndex, 2);
  EXPECT_EQ(Errors(h.Log()), std::vector<std::string>{"Build list: scene file '" + h.Temp().File("nameless.json") +
                                                      "' has no readable \"name\""});
  ASSERT_TRUE(scenes.LoadScene("Start"));
  h.Step();
  EXPECT_EQ(scenes.ActiveScene().name, "Start");
  // A name that no entry has makes the search consider the nameless file again, yet its error must
  // still be there only once.
  EXPECT_FALSE(scenes.LoadScene("Nowhere"));
  EXPECT_EQ(h.Log().Count("Build list: scene file '" + h.Temp().File("nameless.json") + "' has no readable \"name\""),
            1);
}

TEST_F(BuildListTest, ANamedEntryThatDisagreesWithItsFileIsReportedAndLoaded) {
  ASSERT_TRUE(Load(R"([{"name": "Begin", "path": )" + Path("start.json") + "}]"));
  ASSERT_TRUE(h.GetEngine().Scenes().LoadScene("Begin"));
  h.Step();
  // The list's name is what finds the scene, but the loaded scene carries the name from its file.
  EXPECT_EQ(h.GetEngine().Scenes().ActiveScene().name, "Start");
  EXPECT_TRUE(h.Log().ContainsPrefix("Build list: scene 0 is named \"Begin\" there, but its file"));
}

TEST_F(BuildListTest, MalformedEntriesAreRefusedNamingTheEntry) {
  // In turn: no path, no name, a name that is not a string, an empty name, and a wrong entry after
  // a good one. No a.json exists, but the single error must still be about the entry.
  const char* bad[] = {R"([{"name": "X"}])", R"([{"path": "a.json"}])", R"([{"name": 3, "path": "a.json"}])",
                       R"([{"name": "", "path": "a.json"}])", R"(["a.json", 7])"};
  for (const char* list : bad) {
    h.Log().Clear();
    EXPECT_FALSE(Load(list)) << list;
    std::vector<std::string> errors = Errors(h.Log());
    // Stops here on a wrong count, since errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u) << list;
    // The entry's own line and column: the list is written on one line after {"scenes":.
    EXPECT_NE(errors[0].find("build.json:1:"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(": scenes["), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace kp::test
