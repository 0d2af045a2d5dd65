/*
 * Checks that a click makes a screenshot file and that the space key stops and restarts the game
 * clock, and then checks how the default folder is chosen. The time scale and the environment are
 * shared by the whole process, so the tests put back what they change.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "app/ui/ScreenMaker.h"
#include "app/ui/UiTypes.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

class ScreenMakerTest : public ::testing::Test {
 protected:
  ScreenMakerTest() {
    app::RegisterUiTypes(Registry::Get());
    // Neither folder level exists yet. The path ends with a slash, as the one from DefaultFolder
    // does.
    folder = h.Temp().File("shots/deeper") + "/";
    maker = h.Add<app::ScreenMaker>("Maker");
    maker->screenshotFolder = folder;
    h.Step();
  }
  ~ScreenMakerTest() override { Time::SetTimeScale(1); }
  std::vector<std::string> Shots() {
    std::vector<std::string> names;
    // A directory iterator throws on a missing folder, so that case is answered with an empty
    // list.
    if (!std::filesystem::exists(folder)) return names;
    for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
  }
  Harness h;
  std::string folder;
  app::ScreenMaker* maker = nullptr;
};

TEST_F(ScreenMakerTest, BothInputsInOneFrameCaptureAndToggleTheClock) {
  Input::SimulateClick2({10, 10});
  Input::SimulateKey(Key::Space);
  h.Step();
  EXPECT_EQ(Time::TimeScale(), 0);
  // The time scale is already 0 here, so the picture must get written without game time passing.
  ASSERT_TRUE(h.StepUntil([&] { return !Shots().empty(); }, 10)) << "the missing folder is made";
  const auto shots = Shots();
  ASSERT_EQ(shots.size(), 1u);
  std::smatch m;
  // The whole file name has to match, with the number in the first group; the checks below allow
  // 100 to 99999.
  ASSERT_TRUE(std::regex_match(shots[0], m, std::regex(R"(screen(\d+)\.png)"))) << shots[0];
  const int n = std::stoi(m[1]);
  EXPECT_GE(n, 100);
  EXPECT_LT(n, 100000);
}

TEST_F(ScreenMakerTest, SpaceTogglesAnOddTimeScaleToZeroThenOne) {
  // A scale of 0.5 counts as running. The old value is not remembered: the second press gives 1.
  Time::SetTimeScale(0.5f);
  Input::SimulateKey(Key::Space);
  h.Step(2);
  EXPECT_EQ(Time::TimeScale(), 0);
  Input::SimulateKey(Key::Space);
  h.Step(2);
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_TRUE(Shots().empty());
}

TEST(ScreenMakerFolderTest, DefaultIsThePicturesFolder) {
  const char* saved = std::getenv("XDG_PICTURES_DIR");
  // Copied at once, because the pointer from getenv may no longer be valid after setenv or
  // unsetenv.
  const std::string keep = saved ? saved : "";
  setenv("XDG_PICTURES_DIR", "/tmp/pictures-here", 1);
  EXPECT_EQ(app::ScreenMaker::DefaultFolder(), "/tmp/pictures-here/");
  unsetenv("XDG_PICTURES_DIR");
  if (const char* home = std::getenv("HOME")) {
    EXPECT_EQ(app::ScreenMaker::DefaultFolder(), std::string(home) + "/Pictures/");
  }
  // Only the null test of the old pointer is used here. If the variable was not set before, the
  // unsetenv above has already restored that.
  if (saved) setenv("XDG_PICTURES_DIR", keep.c_str(), 1);
}

}  // namespace
}  // namespace kp::test
