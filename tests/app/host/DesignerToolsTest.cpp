// The designer tools on the kiteplay binary: --check over the shipped files and a wrong one, the
// committed schema against --schema, and the schema run through a real validator over the shipped
// files and the table of wrong files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/RunKiteplay.h"
#include "tests/support/TempDir.h"

namespace kp::test {
namespace {

const std::string kSource = KP_SOURCE_DIR;

// Every shipped scene, prefab, DataAsset and build list.
std::vector<std::string> ShippedFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource + "/assets"))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

std::string Quoted(const std::vector<std::string>& paths) {
  std::string all;
  for (const std::string& p : paths) all += " '" + p + "'";
  return all;
}

// Lines of the output that are the command's own (FFmpeg may add notes of its own on stderr, each
// starting with the name of its part in brackets: "[vorbis @ 0x...] ...").
std::string WithoutLibraryNotes(const std::string& output) {
  std::istringstream in(output);
  std::string line, kept;
  while (std::getline(in, line))
    if (!(line.starts_with("[") && line.find(" @ 0x") != std::string::npos)) kept += line + "\n";
  return kept;
}

TEST(CheckFlagTest, ShippedFilesPassAndAWrongFileIsReportedAtItsLineAndColumn) {
  TempDir dir;
  RunResult shipped = RunKiteplay(dir, "--check" + Quoted(ShippedFiles()));
  EXPECT_EQ(shipped.exitCode, 0) << shipped.output;
  EXPECT_EQ(shipped.output.find("error:"), std::string::npos) << shipped.output;

  std::string wrong = kSource + "/tests/engine/devtools/wrong/unknown-field.json";
  RunResult run = RunKiteplay(dir, "--check" + Quoted({kSource + "/assets/scenes/Demo.json", wrong}));
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find(wrong + ":6:6: error: object 'Kite': Image.colr: unknown field\n"), std::string::npos)
      << run.output;
  EXPECT_EQ(RunKiteplay(dir, "--check").exitCode, 2);
}

TEST(SchemaFlagTest, EveryShippedFileNamesTheSchema) {
  for (const std::string& f : ShippedFiles()) {
    nlohmann::json doc = nlohmann::json::parse(ReadFile(f), nullptr, false);
    ASSERT_TRUE(doc.is_object() && doc.contains("$schema") && doc["$schema"].is_string()) << f;
    std::filesystem::path schema = std::filesystem::path(f).parent_path() / doc["$schema"].get<std::string>();
    EXPECT_TRUE(std::filesystem::equivalent(schema, kSource + "/docs/kiteplay.schema.json")) << f;
  }
}

TEST(SchemaFlagTest, TheCommittedSchemaIsTheOneTheRegistryMakes) {
  TempDir dir;
  RunResult run = RunKiteplay(dir, "--schema");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(WithoutLibraryNotes(run.output) == ReadFile(kSource + "/docs/kiteplay.schema.json"))
      << "docs/kiteplay.schema.json differs from kiteplay --schema; write it afresh with\n"
         "  build/release/app/kiteplay --schema > docs/kiteplay.schema.json";
}

TEST(ComponentsFlagTest, TheCommittedReferenceIsTheOneTheRegistryMakes) {
  TempDir dir;
  RunResult run = RunKiteplay(dir, "--components");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string page = WithoutLibraryNotes(run.output);
  EXPECT_TRUE(page == ReadFile(kSource + "/docs/components.md"))
      << "docs/components.md differs from kiteplay --components; write it afresh with\n"
         "  build/release/app/kiteplay --components > docs/components.md";
  // Engine and app types both, with fields, defaults, meanings and operation argument types.
  for (const char* line :
       {"### Button\n", "### TappableElement\n", "| `onClick` | event() | `[]` | raised on a click |",
        "- `SetInteractable(bool)`", "| Ease | Unset, Linear, "})
    EXPECT_NE(page.find(line), std::string::npos) << line;
}

// A designer reads the page to learn what each field and operation means, so every one carries a
// description in its registration line (a field row's last cell, the text after an operation's colon).
TEST(ComponentsFlagTest, EveryFieldAndOperationIsDescribed) {
  TempDir dir;
  RunResult run = RunKiteplay(dir, "--components");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::istringstream page(WithoutLibraryNotes(run.output));
  std::string line, heading;
  int fields = 0, operations = 0;
  while (std::getline(page, line)) {
    if (line.starts_with("### ")) heading = line.substr(4);
    if (line.starts_with("| `")) {
      ++fields;
      EXPECT_FALSE(line.ends_with("|  |")) << heading << ": a field without a description: " << line;
    } else if (line.starts_with("- `")) {
      ++operations;
      EXPECT_NE(line.find("`: "), std::string::npos) << heading << ": an operation without a description: " << line;
    }
  }
  EXPECT_GT(fields, 0);
  EXPECT_GT(operations, 0);
}

TEST(SchemaFlagTest, AValidatorAcceptsEveryShippedFileAndRefusesEachWrongOne) {
  std::string script = kSource + "/scripts/check-schema";
  RunResult shipped = RunCommand(script + Quoted(ShippedFiles()));
  EXPECT_EQ(shipped.exitCode, 0) << shipped.output;
  std::vector<std::string> wrong;
  for (const auto& entry : std::filesystem::directory_iterator(kSource + "/tests/engine/devtools/wrong"))
    wrong.push_back(entry.path().string());
  RunResult refused = RunCommand(script + " --expect-invalid" + Quoted(wrong));
  EXPECT_EQ(refused.exitCode, 0) << refused.output;
}

TEST(WatchFlagTest, AHeadlessWatchedRunKeepsTheRealClock) {
  TempDir dir;
  auto started = std::chrono::steady_clock::now();
  RunResult run = RunKiteplay(dir, "--headless --watch --seconds 0.6 --scene scenes/Demo.json");
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_GE(wall, 0.6);  // --seconds is wall time: saves arrive in it
}

TEST(DumpSceneFlagTest, WritesTheStartedScenesTreeAsJson) {
  TempDir dir;
  RunResult run =
      RunKiteplay(dir, "--headless --seconds 0.2 --scene scenes/Demo.json --dump-scene " + dir.File("tree.json"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("info Wrote the object tree of scene \"Demo\" to " + dir.File("tree.json")),
            std::string::npos)
      << run.output;
  nlohmann::json tree = nlohmann::json::parse(ReadFile(dir.File("tree.json")), nullptr, false);
  ASSERT_FALSE(tree.is_discarded());
  EXPECT_EQ(tree["name"], "Demo");
  ASSERT_FALSE(tree["objects"].empty());
  EXPECT_EQ(tree["objects"][0]["name"], "Main Camera");
  EXPECT_EQ(tree["objects"][0]["components"][0]["type"], "Camera");
  EXPECT_EQ(RunKiteplay(dir, "--headless --seconds 0.1 --dump-scene /nonexistent/tree.json").exitCode, 1);
}

// The first-game guide's steps (docs/first-game.md): each loads, plays its taps without an error and
// is screenshotted; popping the three balloons and tapping home in the last step goes home.
TEST(FirstGameGuideTest, EveryStepRunsHeadlessAndTheLastGoesHome) {
  TempDir dir;
  for (const char* step : {"1-picture", "2-touch", "3-motion", "4-game", "5-home"}) {
    std::string log = dir.File(std::string(step) + ".log");
    dir.Write("script.txt", std::string("1.0 screenshot ") + step +
                                "-start.png\n1.2 tap 383 587\n1.6 tap 683 587\n"
                                "2.0 tap 983 587\n2.6 screenshot " +
                                step + "-end.png\n4.5 tap 93 93\n6 quit\n");
    RunResult run = RunKiteplay(dir, std::string("--headless --scene examples/first-game/") + step + ".json --script " +
                                         dir.File("script.txt") + " --screenshots " + dir.Path() + " --log " + log);
    EXPECT_EQ(run.exitCode, 0) << step << "\n" << run.output;
    std::string lines = ReadFile(log);
    EXPECT_EQ(lines.find("error "), std::string::npos) << step << "\n" << lines;
    for (const char* shot : {"-start.png", "-end.png"})
      EXPECT_TRUE(std::filesystem::exists(dir.File(std::string(step) + shot))) << step << shot;
    bool isHome = lines.find("info Loaded scene \"Home\"") != std::string::npos;
    EXPECT_EQ(isHome, std::string(step) == "5-home") << step << "\n" << lines;
  }
}

}  // namespace
}  // namespace kp::test
