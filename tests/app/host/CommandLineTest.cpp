// The kiteplay binary's command line: help, refused flags and values, start scenes and scripts that
// cannot be used, the --stats file, and the README's flag table against the registered flags.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "engine/Boot.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Options.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelTestSupport.h"
#include "tests/support/RunKiteplay.h"

namespace kp::test {
namespace {

// The expected flags come from a registry filled in this process by the RegisterBootOptions call,
// so a newly registered flag is checked with no edit here. Both spellings of the help flag must
// give the full text and exit with 0.
TEST(CommandLineTest, HelpPrintsEveryFlagWithItsMeaning) {
  TempDir dir;
  OptionRegistry flags;
  RegisterBootOptions(flags);
  for (const char* help : {"--help", "-h"}) {
    RunResult run = RunKiteplay(dir, help);
    EXPECT_EQ(run.exitCode, 0) << help;
    std::string text;  // the meanings are wrapped: compare with each run of spaces as one
    // A whitespace character is dropped when the text already ends in a space, and otherwise
    // becomes one space, so "a\n    b" turns into "a b". The cast is needed because std::isspace
    // is undefined for negative char values.
    for (char c : run.output)
      if (!(std::isspace(static_cast<unsigned char>(c)) && !text.empty() && text.back() == ' '))
        text += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
    // Only the output is collapsed, not the declarations: a help text registered with two spaces
    // in a row would never be found.
    for (const OptionSpec& declaration : flags.All()) {
      EXPECT_NE(text.find(declaration.flag), std::string::npos) << declaration.flag;
      EXPECT_NE(text.find(declaration.help), std::string::npos) << declaration.flag;
    }
  }
}

// Every flag's refusals: a missing value for each flag that takes one (from the declarations, so
// a new flag is covered), and each value check's refusals.
TEST(CommandLineTest, RefusedFlagsAndValuesPrintTheUsageAndExitTwo) {
  TempDir dir;
  struct Case {
    std::string arguments;
    std::string message;
  };
  // The arguments are written with shell quoting. Several values sit just past a limit:
  // 18446744073709551616 is 2^64, one more than an unsigned 64-bit number holds, 2147483648 is
  // 2^31, and 8193 is one pixel over the largest side. 1e999 is beyond the range of a double. A
  // message may be just the start of the expected text, since it is searched for as a substring.
  std::vector<Case> cases = {
      {"--bogus", "unknown flag '--bogus'"},
      {"--seconds -1", "--seconds: expected a finite number of 0 or more, got '-1'"},
      {"--seconds nan", "--seconds: expected a finite number"},
      {"--seconds inf", "--seconds: expected a finite number"},
      {"--seconds 1e999", "--seconds: expected a finite number"},
      {"--seconds ''", "--seconds: expected a finite number"},
      {"--seed ten", "--seed: not a whole number"},
      {"--seed -1", "--seed: not a whole number: '-1'"},
      {"--seed 18446744073709551616", "--seed: expected a whole number from 0 to 18446744073709551615"},
      {"--size 8193x100", "--size: expected WxH with each side from 1 to 8192 pixels, got '8193x100'"},
      {"--size 65536x65536", "--size: expected WxH"},
      {"--size 0x100", "--size: expected WxH"},
      {"--size 100", "--size: expected WxH"},
      {"--window-drawing fast", "--window-drawing: expected auto, system or memory, got 'fast'"},
      {"--monkey 0", "--monkey: expected a whole number from 1 to 2147483647, got '0'"},
      {"--monkey -3", "--monkey: expected a whole number from 1 to 2147483647, got '-3'"},
      {"--monkey 2147483648", "--monkey: expected a whole number from 1 to 2147483647, got '2147483648'"},
      {"--monkey 1e3", "--monkey: expected a whole number"},
      {"--content ftp://x", "--content: content location 'ftp://x': uses an unsupported scheme (http, https or file"},
      {"--content file://rel", "--content: content location 'file://rel': a file URL names no absolute path"},
      {"--content http://", "--content: content location 'http://': has no host name"},
      {"--content ''", "--content: the content location is empty"},
      {"--content 'http://a b'", "contains a space or control character"},
      {"--content 'http://host/?q'", "a base URL cannot have a query or fragment"},
      {"\"--bo$(printf '\\033')gus\"", "unknown flag '--bo\\x1bgus'"},  // the terminal sees the escape, not the byte
  };
  OptionRegistry flags;
  RegisterBootOptions(flags);
  // Flags with an empty valueName take no value and are skipped. For the others the argument is
  // the bare flag: one named --seed adds the case "--seed", expecting "--seed: needs ".
  for (const OptionSpec& declaration : flags.All())
    if (!declaration.valueName.empty())
      cases.push_back({declaration.flag, declaration.flag + ": needs "});  // a value, or at least one
  for (const Case& c : cases) {
    // The case goes last on the line, so a flag given without its value has nothing after it that
    // could be taken as one.
    RunResult run = RunKiteplay(dir, "--headless --seconds 2 " + c.arguments);  // a value let through ends too
    EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find("usage: kiteplay"), std::string::npos) << c.arguments;
    // Checked for each case, though it matters most for the --bo\x1bgus one: the escape byte has
    // to come out as the four characters \x1b.
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << c.arguments;
  }
  // The accepted side of the size limit: 8192 passes where 8193 is refused above.
  RunResult largest = RunKiteplay(dir, "--headless --size 8192x8192 --help");
  EXPECT_EQ(largest.exitCode, 0) << largest.output;
}

// Files and folders a flag names that cannot be used, and a first scene that does not load: each is
// reported naming the flag or file, and the run exits with 1 (after its error, never with 0).
TEST(CommandLineTest, FilesThatCannotBeUsedAndFirstScenesThatDoNotLoadFailTheRun) {
  TempDir dir;
  // The text stops inside the objects array, so it is not valid JSON. unknown.json below is valid
  // JSON and fails later, on its component type.
  dir.Write("broken.json", R"({"name": "Broken", "objects": [)");
  dir.Write("unknown.json",
            R"({"name": "Unknown", "objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})");
  dir.Write("long.txt", "0.1 tap 1 " + std::string(5000, '1') + "\n");
  // Holds a raw escape byte and a bell byte. A C++ hex escape takes in as many hex digits as
  // follow it, so the '[' and the space right after these two are what end them.
  dir.Write("raw.txt", "0.1 tap \x1b[31mred\x07 2\n");
  dir.Write("ok.json", R"({"name": "Fine", "objects": [{"name": "A"}]})");
  // The file is there so that the folder exists and holds something other than a build.json.
  dir.Write("empty/readme.txt", "no build list here\n");
  // The build list names a scene file that is not written, so the list itself reads well and the
  // failure comes when the scene is opened.
  dir.Write("gone/build.json", R"({"scenes": [{"name": "Gone", "path": "scenes/Gone.json"}]})");
  dir.Write("invalid/build.json", R"({"scenes": ["scenes/Bad.json"]})");
  dir.Write("invalid/scenes/Bad.json",
            R"({"name": "Bad", "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  dir.Write("none/build.json", R"({"scenes": []})");
  // A scene that loads, put before the flag under test so that the failure comes from that flag
  // and not from the scene. The closing space separates the two.
  const std::string ok = "--scene " + dir.File("ok.json") + " ";
  struct Case {
    std::string arguments;
    std::string message;
  };
  // /dev/zero never reaches an end, so that case passes only if reading stops at the size limit.
  // /dev/full can be opened but fails each write with "No space left on device", which separates a
  // failed write from the failed open in the case before it.
  const Case cases[] = {
      {"--scene " + dir.File("missing.json"), "--scene: "},
      {"--scene " + dir.File("broken.json"), "--scene: "},
      {"--scene " + dir.File("unknown.json"), "NoSuchType"},
      {ok + "--script /dev/zero", "--script: /dev/zero: the input script is larger than 4 MiB"},
      {ok + "--script " + dir.File("long.txt"), "long.txt:1: line is longer than"},
      {ok + "--script " + dir.File("missing.txt"), "--script: " + dir.File("missing.txt") + ": cannot read"},
      {ok + "--script " + dir.File("raw.txt"), "raw.txt:1: 'tap': X is not a number: '\\x1b[31mred\\x07'"},
      {ok + "--log " + dir.File("no/such/folder/run.log"), "--log: cannot open the log file '"},
      {ok + "--log /dev/full", "--log: cannot write the log file '/dev/full' (No space left on device)"},
      {ok + "--stats " + dir.File("no/such/folder/stats.txt"), "--stats: cannot write '"},
      {"--assets " + dir.File("empty"), "--assets: '" + dir.File("empty") + "' holds no build.json"},
      {"--assets " + dir.File("gone"), "Scene not loaded: " + dir.File("gone") + "/scenes/Gone.json: cannot be opened"},
      {"--assets " + dir.File("invalid"), "unknown component type 'Nope'"},
      {"--assets " + dir.File("none"), "Scene build index 0 is not in the build list (0 scenes)"},
  };
  for (const Case& c : cases) {
    RunResult run = RunKiteplay(dir, "--headless --seconds 1 " + c.arguments);
    EXPECT_EQ(run.exitCode, 1) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
    EXPECT_EQ(run.output.find_first_of("\x1b\x07"), std::string::npos)
        << c.arguments << ": raw bytes reached the terminal";
  }
  // The counterpart to the refusals: the same scene with a log path that can be written exits with
  // 0, so the failures above are not caused by the shared arguments.
  RunResult fine = RunKiteplay(dir, "--headless --seconds 0.1 " + ok + "--log " + dir.File("run.log"));
  EXPECT_EQ(fine.exitCode, 0) << fine.output;
  EXPECT_NE(fine.output.find("Loaded scene \"Fine\""), std::string::npos) << fine.output;
  std::ifstream log(dir.File("run.log"));
  std::stringstream logText;
  logText << log.rdbuf();
  EXPECT_NE(logText.str().find("info Loaded scene \"Fine\"\n"), std::string::npos) << logText.str();
}

TEST(AssetsFolderTest, AnyAssetsFolderFindsTheGeneratedDemoMedia) {
  ASSERT_TRUE(std::filesystem::exists(std::string(KP_BINARY_DIR) + "/demo/sounds/click.wav"))
      << "run scripts/make-demo-content first";
  TempDir other;
  // The first two roots are the default folder spelled differently, which a plain string
  // comparison would take for other folders. The last is a scratch folder that gets no sound file
  // here, so the resolved path has to lead somewhere else.
  for (const std::string& root : {DefaultAssetsRoot() + "/", DefaultAssetsRoot() + "/./", other.Path()}) {
    BootOptions options;
    options.assetsRoot = root;
    Harness h(options);
    std::string path = h.GetEngine().Assets().ResolvePath("sounds/click.wav");
    EXPECT_TRUE(std::filesystem::exists(path)) << root << " -> " << path;
  }
}

// The --stats file of a short run: every figure as a "key: value" line, then the longest frames,
// whose numbers are frames of the run; a scripted F3 shows the overlay in the run's screenshot.
TEST(StatsFlagTest, AShortRunWritesItsFiguresAndAScriptedF3ShowsTheOverlay) {
  TempDir dir;
  // The scene has a camera with a white background and nothing to draw, so a dark pixel in a
  // screenshot can only come from the overlay.
  dir.Write("white.json", R"({"name": "White", "objects": [{"name": "Main Camera", "components": [{"type": "Camera", )"
                          R"("backgroundColor": [1, 1, 1, 1]}]}]})");
  // One picture is taken before the key press at 0.5 and one after it, both inside the two seconds
  // of the run.
  dir.Write("run.txt", "0.2 screenshot plain.png\n0.5 key f3\n1.5 screenshot overlay.png\n");
  RunResult run =
      RunKiteplay(dir, "--headless --seconds 2 --scene " + dir.File("white.json") + " --script " + dir.File("run.txt") +
                           " --screenshots " + dir.Path() + " --stats " + dir.File("stats.txt"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream file(dir.File("stats.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  const char* keys[] = {"frames: ",       "frame p50: ",   "frame p90: ",     "frame p99: ",
                        "frame max: ",    "cpu seconds: ", "peak resident: ", "heap allocations per frame: ",
                        "longest frames:"};
  // The nine keys plus at least five frame lines make 14. This is an ASSERT because the code below
  // indexes into lines without checking again.
  ASSERT_GE(lines.size(), std::size(keys) + 5) << run.output;
  for (size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(lines[i].rfind(keys[i], 0), 0u) << lines[i];
  // 120 frames in 2 seconds is 60 a second. The count can be exact because the clock is simulated
  // and does not depend on the machine's speed.
  EXPECT_EQ(lines[0], "frames: 120") << "two seconds of the simulated clock";
  // Index 4 is the "frame max: " line, as the loop above checked, so the order of keys matters
  // here. std::stod stops at the first character after the number.
  double max = std::stod(lines[4].substr(std::strlen("frame max: ")));
  for (size_t i = std::size(keys); i < lines.size(); ++i) {
    unsigned long long frame = 0;
    double ms = 0;
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "frame %llu: %lf ms", &frame, &ms), 2) << lines[i];
    EXPECT_GE(frame, 1u);
    EXPECT_LE(frame, 120u);
    // Both figures are read back from printed text, so 0.01 leaves room for rounding.
    EXPECT_LE(ms, max + 0.01) << lines[i];
    if (i == std::size(keys)) {
      EXPECT_NEAR(ms, max, 0.01) << "the longest frame first";
    }
  }

  int width = 0, height = 0;
  Color plain, overlay;
  ASSERT_TRUE(ReadPicture(dir.File("plain.png"), width, height, 60, 60, plain));
  ASSERT_TRUE(ReadPicture(dir.File("overlay.png"), width, height, 60, 60, overlay));
  // White adds up to 3 over the three channels. The overlay's sum must stay under 1, an average
  // below a third per channel.
  EXPECT_GT(plain.r + plain.g + plain.b, 2.9f);
  EXPECT_LT(overlay.r + overlay.g + overlay.b, 1.0f) << "the dark panel at the top left";

  RunResult refused = RunKiteplay(
      dir, "--headless --seconds 0.1 --scene " + dir.File("white.json") + " --stats " + dir.File("missing/stats.txt"));
  EXPECT_EQ(refused.exitCode, 1) << refused.output;
  EXPECT_NE(refused.output.find("--stats: cannot write '" + dir.File("missing/stats.txt") + "'"), std::string::npos)
      << refused.output;
}

// The README's table: rows "| `--flag VALUE` | meaning |" between its header and the next blank line.
std::map<std::string, std::string> ReadmeFlags() {
  std::ifstream file(std::string(KP_SOURCE_DIR) + "/README.md");
  std::map<std::string, std::string> rows;
  std::string line;
  bool isInTable = false;
  // Removes backticks anywhere in the cell, then the spaces at both ends.
  auto strip = [](std::string s) {
    std::erase(s, '`');
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  while (std::getline(file, line)) {
    if (line == "| flag | meaning |") {
      isInTable = true;
      continue;
    }
    // Skips the lines before the header and the dashed row under it. This has to come before the
    // next check, which would otherwise end the loop at the README's first line that is not a
    // table row.
    if (!isInTable || line.rfind("|---", 0) == 0) continue;
    if (line.empty() || line[0] != '|') break;
    size_t middle = line.find(" | ");
    if (middle == std::string::npos) continue;
    // For "| `-x` | go |", 13 characters long, middle is 6: the first cell is the 5 characters
    // from index 1, stripped to "-x", and the second the 3 from index 9, stripped to "go". The 4
    // taken off the length covers the separator and the closing bar, so a row must end in its bar.
    rows[strip(line.substr(1, middle - 1))] = strip(line.substr(middle + 3, line.size() - middle - 4));
  }
  return rows;
}

TEST(CommandLineTest, TheReadmeTableListsEveryRegisteredFlag) {
  OptionRegistry flags;
  RegisterBootOptions(flags);
  std::map<std::string, std::string> registered;
  // Keys are built as the README writes them, the flag, then a space and the value name if it has
  // one.
  for (const OptionSpec& declaration : flags.All())
    registered[declaration.flag + (declaration.valueName.empty() ? "" : " " + declaration.valueName)] =
        declaration.help;
  registered["-h, --help"] = "print this help and exit";
  std::map<std::string, std::string> readme = ReadmeFlags();
  // Comparing whole maps catches rows that are absent, extra or reworded, while the order of the
  // rows does not matter. Backticks are stripped only on the README's side, so a registered help
  // text containing one cannot match.
  EXPECT_EQ(readme, registered) << "README.md's flag table and the registered flags differ";
}

}  // namespace
}  // namespace kp::test
