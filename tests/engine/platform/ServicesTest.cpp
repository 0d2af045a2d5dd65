// Application services on the headless engine: which addresses may be opened, and the store
// review client's two asynchronous steps.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/input/Input.h"
#include "engine/l10n/LocalizationManager.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/review/ReviewClient.h"
#include "engine/review/ReviewDialog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIGroup.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

TEST(OpenUrl, OnlyAbsoluteWebAndMailAddressesAreOpened) {
  Harness h;
  struct Case {
    const char* url;
    bool isOpenable;
  };
  const Case cases[] = {
      {"https://example.org/terms", true},
      {"http://kiteplay.example/privacy?lang=ru#top", true},
      {"HTTPS://Example.org", true},
      {"mailto:support@kiteplay.example", true},
      {"http://localhost:8080/", true},
      {"https:example.org", false},  // not absolute
      {"https://", false},           // no host
      {"//example.org/x", false},    // no scheme
      {"example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"mailto:nobody", false},
      {"https://example.org/a b", false},       // a space
      {"https://example.org/\n--x", false},     // a control character
      {"https://example.org/$(reboot)", true},  // harmless: the opener gets it as one argument
      {"-https://example.org", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Application::IsOpenableUrl(c.url), c.isOpenable) << c.url;

  Application::ResetRecord();
  Application::OpenUrl("https://example.org/terms");
  EXPECT_TRUE(h.Log().Contains("Would open URL: https://example.org/terms"));
  EXPECT_EQ(Application::OpenedUrlCount(), 1);
  Application::OpenUrl("file:///etc/passwd");
  EXPECT_TRUE(h.Log().Contains("Cannot open URL 'file:///etc/passwd': not an absolute http, https or mailto address"));
  EXPECT_EQ(Application::OpenedUrlCount(), 1);
  EXPECT_EQ(Application::LastOpenedUrl(), "https://example.org/terms");
  Application::ResetRecord();
}

// With a desktop (SDL's video started, here on its dummy driver) the address goes to xdg-open, found
// on PATH: a stand-in records what it was given.
TEST(OpenUrl, OnTheDesktopTheOpenerGetsTheAddressAsItsOnlyArgumentWithoutAShell) {
  TempDir dir;
  std::string args = dir.File("args"), injected = dir.File("injected");
  dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + args + ".part\" && mv \"" + args +
                                ".part\" \"" + args + "\"\n");
  std::filesystem::permissions(dir.File("bin/xdg-open"), std::filesystem::perms::owner_all);
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.File("bin") + ":" + oldPath).c_str(), 1);
  const char* oldDriver = std::getenv("SDL_VIDEODRIVER");
  std::string savedDriver = oldDriver ? oldDriver : "";
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();

  LogCapture log;
  // What a shell would run (no spaces: those are refused before anything is opened).
  std::string url = "https://example.org/a?b=1&c=$(touch${IFS}" + injected + ");x=`touch${IFS}" + injected + "`|true";
  Application::ResetRecord();
  Application::OpenUrl(url);
  // The opener runs on its own; wait for its record (bounded, so a broken opener fails the test).
  for (int i = 0; i < 3000 && !std::filesystem::exists(args); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(args);
  std::string count, first;
  std::getline(in, count);
  std::getline(in, first);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(first, url);
  EXPECT_FALSE(std::filesystem::exists(injected));
  EXPECT_FALSE(log.ContainsPrefix("Would open URL"));
  EXPECT_EQ(Application::LastOpenedUrl(), url);

  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  setenv("PATH", oldPath.c_str(), 1);
  if (oldDriver)
    setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
  Application::ResetRecord();
}

TEST(ReviewClient, StepsEndAfterTheCallWithTheirCodes) {
  Harness h;
  FailingReviewClient client(ReviewErrorCode::NoError, ReviewErrorCode::ErrorLaunchingFlow);
  auto request = client.RequestReviewFlow();
  EXPECT_FALSE(request->IsDone());  // never inside the call
  h.Step();
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Error(), ReviewErrorCode::NoError);
  auto launch = client.LaunchReviewFlow(request->GetResult());
  h.Step();
  ASSERT_TRUE(launch->IsDone());
  EXPECT_EQ(launch->Error(), ReviewErrorCode::ErrorLaunchingFlow);
  EXPECT_EQ(ReviewErrorCodeName(launch->Error()), "ErrorLaunchingFlow");
  EXPECT_EQ(client.RequestCount(), 1);
  EXPECT_EQ(client.LaunchCount(), 1);
}

// On the headless screen the platform client shows its dialog too (so its pictures can be taken);
// the launch ends without an error once the dialog is closed.
TEST(ReviewClient, HeadlessPlatformClientShowsItsDialogAndTestsCanReplaceIt) {
  Harness h;
  auto client = ReviewClient::Create();
  auto request = client->RequestReviewFlow();
  h.Step();
  ASSERT_TRUE(request->IsDone());
  auto launch = client->LaunchReviewFlow(request->GetResult());
  h.StepSeconds(1);
  EXPECT_FALSE(launch->IsDone()) << "open until a choice is made";
  SceneObject* dialog = h.Find("ReviewDialog");
  ASSERT_NE(dialog, nullptr);
  dialog->GetTransform().Find("Window/NotNow")->GetObject().GetComponent<Button>()->Click();
  h.StepSeconds(0.3);
  ASSERT_TRUE(launch->IsDone());
  EXPECT_EQ(request->Error(), ReviewErrorCode::NoError);
  EXPECT_EQ(launch->Error(), ReviewErrorCode::NoError);
  EXPECT_TRUE(h.Log().Lines().empty());

  ReviewClient::SetFactory([] {
    return std::make_unique<FailingReviewClient>(ReviewErrorCode::PlayStoreNotFound, ReviewErrorCode::NoError);
  });
  auto failing = ReviewClient::Create()->RequestReviewFlow();
  h.Step();
  EXPECT_EQ(failing->Error(), ReviewErrorCode::PlayStoreNotFound);
  ReviewClient::SetFactory(nullptr);
}

// The desktop's rating dialog, built here on the headless screen (where the client never shows it).
TEST(ReviewDialog, AnyChoiceClosesItOnceInTheCurrentLanguage) {
  for (const char* choice : {"Star4", "NotNow"}) {
    Harness h;
    LocalizationManager::Get().SetCurrentLanguage("Russian");
    SceneObject::Create("Main Camera")->AddComponent<Camera>();
    int closed = 0;
    h.GetEngine().timeScale = 0;  // the dialog pauses nothing and fades on unscaled time
    ReviewDialog::Show([&] { ++closed; });
    h.Step();
    SceneObject* dialog = h.Find("ReviewDialog");
    ASSERT_NE(dialog, nullptr);
    auto* group = dialog->GetComponent<UIGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_LT(group->alpha, 0.5f) << "it fades in";
    h.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(group->alpha, 1) << "in 0.2 s, like the other popups";
    EXPECT_EQ(h.GetEngine().timeScale, 0) << "the dialog pauses nothing and resumes nothing";
    Transform* notNow = dialog->GetTransform().Find("Window/NotNow/Label");
    ASSERT_NE(notNow, nullptr);
    EXPECT_EQ(notNow->GetObject().GetComponent<Text>()->GetText(), "Не сейчас");
    // The Russian title is wider than its 1500 at 110 and wrapped onto the prompt; it shrinks to one line.
    auto* title = dialog->GetTransform().Find("Window/Title/Label")->GetObject().GetComponent<Text>();
    ASSERT_GT(title->minFontSize, 0);
    EXPECT_LE(title->PreferredSize().x * title->minFontSize / title->fontSize, 1500) << title->GetText();
    EXPECT_GE(title->minFontSize, 80) << "a title stays a title";
    EXPECT_EQ(title->fontSize, 110) << "popup titles are 110 bold";
    // A star is sun with an ink outline: from its middle up to its top point the picture goes from
    // sun to ink (at least 3 : 1 against the white window, which sun alone is not) and then white.
    {
      const Rect star = static_cast<RectTransform*>(dialog->GetTransform().Find("Window/Star3"))->ScreenRect();
      const int x = static_cast<int>(star.x + star.width / 2);
      const int middle = static_cast<int>(star.y + star.height / 2);
      auto luminance = [](Color c) {
        auto linear = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
      };
      const Color sun = Screen::ReadPixel(x, middle);
      EXPECT_NEAR(sun.r, 1.0f, 0.02f);
      EXPECT_NEAR(sun.g, 0xC9 / 255.0f, 0.02f);
      EXPECT_NEAR(sun.b, 0x3C / 255.0f, 0.02f);
      float darkest = 1;
      for (int y = middle; y > static_cast<int>(star.y); --y)
        darkest = std::min(darkest, luminance(Screen::ReadPixel(x, y)));
      EXPECT_GE(1.05f / (darkest + 0.05f), 3.0f) << "the outline stands out from the white window";
      EXPECT_GE(luminance(Screen::ReadPixel(x, static_cast<int>(star.y) + 1)), 0.95f) << "white above the star";
    }
    if (std::string(choice) == "NotNow") Screen::RequestCapture(h.Temp().File("dialog.png"));
    h.Step();
    // A tap in the middle of the chosen button, through the event system.
    Transform* button = dialog->GetTransform().Find(std::string("Window/") + choice);
    ASSERT_NE(button, nullptr);
    Rect r = static_cast<RectTransform*>(button)->ScreenRect();
    Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
    Input::SimulatePress(0, at);
    h.Step();
    Input::SimulateRelease(0, at);
    h.Step(2);
    EXPECT_EQ(closed, 0) << "still fading out";
    EXPECT_TRUE(group->isBlockingInput) << "and swallowing touches";
    EXPECT_FALSE(group->isInteractable);
    h.StepSeconds(0.2);
    EXPECT_EQ(closed, 1) << choice;
    EXPECT_EQ(h.Find("ReviewDialog"), nullptr);
    if (const char* keep = std::getenv("KP_KEEP_DIALOG_SHOT"); keep && std::string(choice) == "NotNow")
      std::filesystem::copy_file(h.Temp().File("dialog.png"), keep, std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace kp::test
