// scripts/check-layering: the project's own tree passes, and each kind of include edge the documented
// rules do not allow is reported with its file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/Harness.h"
#include "tests/support/RunCommand.h"

namespace kp::test {
namespace {

RunResult Check(const std::string& root) {
  return RunCommand(std::string(KP_SOURCE_DIR) + "/scripts/check-layering --root " + root);
}

TEST(CheckLayeringTest, TheProjectFollowsItsDocumentedLayering) {
  RunResult result = Check(KP_SOURCE_DIR);
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST(CheckLayeringTest, EdgesOffTheRulesAreReportedWithFileAndLine) {
  TempDir tree;
  std::filesystem::create_directories(tree.File("docs"));
  std::filesystem::copy_file(std::string(KP_SOURCE_DIR) + "/docs/architecture.md", tree.File("docs/architecture.md"));
  struct Case {
    std::string file, include;
    bool isAllowed;
  };
  const Case cases[] = {
      {"engine/core/A.h", "app/ui/PopupBase.h", false},         // engine -> app
      {"engine/render/B.cpp", "engine/Boot.h", false},          // module -> host
      {"engine/input/C.cpp", "engine/EngineModules.h", false},  // module -> host
      {"app/ui/D.h", "app/launch/SceneLoader.h", false},        // against an arrow
      {"app/video/E.h", "app/ui/PopupBase.h", false},           // off every arrow
      {"engine/ui/F.h", "tests/support/Harness.h", false},      // tests are not part of the product
      {"app/launch/G.h", "app/ui/PopupBase.h", true},           // launch -> content -> ui
      {"app/launch/H.h", "engine/tween/Tween.h", true},
      {"engine/ui/I.h", "engine/render/Screen.h", true},
      {"engine/J.cpp", "engine/render/Screen.h", true},  // the host installs modules
      {"app/main.cpp", "engine/Boot.h", true},
      {"app/home/K.h", "nlohmann/json.hpp", true},                 // not a project folder
      {"engine/render/L.h", "engine/ui/Canvas.h", false},          // down the engine's layers, not up
      {"engine/media/M.cpp", "engine/ui/Graphic.h", false},        // decoding without widgets
      {"engine/platform/N.cpp", "engine/render/Screen.h", false},  // beside, not above
      {"engine/mediaui/O.cpp", "engine/render/Texture.h", true},   // mediaui -> ui -> input -> render
      {"engine/newfolder/P.h", "engine/core/Log.h", false},        // a folder the rules do not name
      {"app/audio/Q.cpp", "app/home/HomeScreen.h", false},
      {"tests/engine/ui/R.cpp", "app/ui/PopupBase.h", false},  // the engine's tests include no app code
      {"tests/support/AppKit.h", "tests/support/AppScene.h", true},
      {"tests/support/AppScene.h", "app/ui/PopupBase.h", true},    // the support library serves both sides
      {"tests/engine/ui/S.cpp", "tests/support/AppKit.h", false},  // ... but not app code to the engine's tests
      {"tests/support/EngineKit.h", "engine/ui/Canvas.h", true},
      {"tests/engine/ui/T.cpp", "tests/support/EngineKit.h", true},
      {"tests/app/ui/U.cpp", "tests/support/AppKit.h", true},
  };
  int expectedFaults = 0;
  for (const Case& c : cases) {
    tree.Write(c.file, "// x\n#include \"" + c.include + "\"\n");
    expectedFaults += c.isAllowed ? 0 : 1;
  }
  RunResult result = Check(tree.Path());
  EXPECT_EQ(result.exitCode, 1) << result.output;
  for (const Case& c : cases) {
    bool isReported = result.output.find(c.file + ":2: includes \"" + c.include + "\"") != std::string::npos;
    EXPECT_EQ(isReported, !c.isAllowed) << c.file << " -> " << c.include << "\n" << result.output;
  }
  EXPECT_NE(result.output.find(std::to_string(expectedFaults) + " include edge(s)"), std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("engine/newfolder has no line of its own there"), std::string::npos) << result.output;
}

TEST(CheckLayeringTest, AMissingOrMalformedRulesBlockIsAnError) {
  TempDir tree;
  tree.Write("docs/architecture.md", "# map\n\nno rules here\n");
  tree.Write("engine/core/A.h", "#include \"engine/core/B.h\"\n");
  RunResult missing = Check(tree.Path());
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_NE(missing.output.find("no ```rules block"), std::string::npos) << missing.output;
  tree.Write("docs/architecture.md", "## Include rules\n\n```rules\nengine/* engine/*\n```\n");
  RunResult malformed = Check(tree.Path());
  EXPECT_NE(malformed.exitCode, 0);
  EXPECT_NE(malformed.output.find("expected 'FROM -> TO [TO ...]'"), std::string::npos) << malformed.output;
}

}  // namespace
}  // namespace kp::test
