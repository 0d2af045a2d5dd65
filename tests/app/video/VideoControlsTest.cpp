// The engine video player's controls: pause button, progress slider, time label.
#include <gtest/gtest.h>

#include "app/video/VideoControls.h"
#include "app/video/VideoTypes.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRaycaster.h"
#include "tests/support/Harness.h"
#include "tests/support/TestVideos.h"

namespace kp::test {
namespace {

using app::VideoPauseButton;
using app::VideoProgressSlider;
using app::VideoTimer;

// Each test adds the control it needs to an object of its own; only the harness and the registered
// video types are shared.
class VideoControlsTest : public ::testing::Test {
 protected:
  VideoControlsTest() { app::RegisterVideoTypes(Registry::Get()); }

  // Returns a player whose video has been started and given one frame. The file name keeps whole
  // seconds only, so pass whole numbers: 2.5 would ask for the same name as 2.
  VideoPlayer* PlayingVideo(double seconds = 2) {
    VideoShape shape;
    shape.seconds = seconds;
    VideoPlayer* p = h.Add<VideoPlayer>("VideoPlayer");
    p->url = MakeVideo("red-" + std::to_string(static_cast<int>(seconds)) + "s.mp4", shape);
    p->Play();
    h.Step();
    return p;
  }
  // A slider of 400 x 40 pixels in the middle of a canvas that maps one unit to one pixel.
  SceneObject* SliderObject() {
    SceneObject* root = RectTransform::CreateObject("Canvas");
    Canvas* canvas = root->AddComponent<Canvas>();
    // With the reference resolution equal to the screen size the canvas scale is 1, so pointer
    // positions in pixels can be compared with the slider's units.
    canvas->referenceResolution = {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    root->AddComponent<UIRaycaster>();
    SceneObject* o = RectTransform::CreateObject("Slider", &root->GetTransform());
    o->GetComponent<RectTransform>()->sizeDelta = {400, 40};
    // The image gives the raycaster something to hit; the slider has no picture of its own here.
    o->AddComponent<Image>();
    return o;
  }

  Harness h;
};

TEST_F(VideoControlsTest, ThePauseButtonFlipsReportsAndSwapsItsPicture) {
  const uint8_t pixel[4] = {255, 255, 255, 255};
  // The three textures hold the same pixel, as the checks compare pointers and not pictures. The
  // local variables keep them alive during the test.
  auto on = Texture::CreateFromPixels(1, 1, PixelFormat::Rgba32, pixel, 4);
  auto off = Texture::CreateFromPixels(1, 1, PixelFormat::Rgba32, pixel, 4);
  auto start = Texture::CreateFromPixels(1, 1, PixelFormat::Rgba32, pixel, 4);
  SceneObject* o = RectTransform::CreateObject("Pause");
  Image* image = o->AddComponent<Image>();
  image->SetSprite(start.get());
  auto* button = o->AddComponent<VideoPauseButton>();
  button->targetImage = image;
  button->pauseOnSprite = on.get();
  button->pauseOffSprite = off.get();
  std::vector<bool> reported;
  button->onPauseStateChanged.AddListener([&](const bool& isPaused) { reported.push_back(isPaused); });
  h.Step(3);
  EXPECT_EQ(image->GetSprite(), start.get()) << "no picture is set before the first tap";
  // Called directly with an empty event. The button starts unpaused, so the first tap pauses and
  // the second resumes.
  button->OnPointerClick({});
  EXPECT_EQ(image->GetSprite(), on.get());
  button->OnPointerClick({});
  EXPECT_EQ(reported, (std::vector<bool>{true, false}));
  EXPECT_EQ(image->GetSprite(), off.get());
  EXPECT_FALSE(button->isPaused);
}

TEST_F(VideoControlsTest, TheSliderFollowsThePlayingVideoAndHoldsWhilePaused) {
  VideoPlayer* player = PlayingVideo();
  SceneObject* o = SliderObject();
  // The slider field is left unset on purpose and the Slider is added afterwards, so the component
  // has to find it on its own object later than its creation.
  auto* progress = o->AddComponent<VideoProgressSlider>();
  Slider* slider = o->AddComponent<Slider>();
  progress->player = player;
  h.StepSeconds(0.5);
  EXPECT_EQ(progress->slider.Get(), slider) << "taken from its own object before the first frame";
  // The slider reads the frame in its OnFrame, before this frame's picture is taken: one behind at most.
  EXPECT_NEAR(slider->GetValue(), static_cast<float>(player->Frame()) / 60.0f, 1.01f / 60);
  // Rules out a slider that agrees only because neither it nor the video has moved; half a second
  // of two is about 0.25.
  EXPECT_GT(slider->GetValue(), 0.2f);
  player->Pause();
  float held = slider->GetValue();
  h.Step(20);
  EXPECT_EQ(slider->GetValue(), held);
}

TEST_F(VideoControlsTest, PressingAndLettingGoReportsTheValueOnceAndTheSliderHoldsInBetween) {
  VideoPlayer* player = PlayingVideo();
  SceneObject* o = SliderObject();
  auto* progress = o->AddComponent<VideoProgressSlider>();
  Slider* slider = o->AddComponent<Slider>();
  progress->player = player;
  std::vector<float> reported;
  progress->onPositionChanged.AddListener([&](const float& v) { reported.push_back(v); });
  h.Step(2);
  progress->OnPointerDown({});
  EXPECT_FALSE(progress->updateEnabled);
  // Stands in for the finger's move. Without a notification, nothing but the release can be what
  // reports the value.
  slider->SetValueWithoutNotify(0.9f);
  h.Step(10);
  EXPECT_EQ(slider->GetValue(), 0.9f) << "held: the video does not move it under the finger";
  progress->OnPointerUp({});
  EXPECT_EQ(reported, std::vector<float>{0.9f});
  EXPECT_TRUE(progress->updateEnabled);
  // Only about 14 frames, or a quarter of a second, have passed since the start, so the video is
  // far below 0.9 of its length.
  h.Step(2);
  EXPECT_LT(slider->GetValue(), 0.9f) << "following the video again";
}

TEST_F(VideoControlsTest, ADragThatEndsOutsideStillReportsOnReleaseThroughTheEventSystem) {
  // Four seconds, so the video is still running when the drag ends.
  VideoPlayer* player = PlayingVideo(4);
  SceneObject* o = SliderObject();
  auto* progress = o->AddComponent<VideoProgressSlider>();  // before the Slider: it gets the events
  o->AddComponent<Slider>();
  progress->player = player;
  std::vector<float> reported;
  progress->onPositionChanged.AddListener([&](const float& v) { reported.push_back(v); });
  h.Step(2);
  Vec2 centre{Screen::Width() / 2.0f, Screen::Height() / 2.0f};
  Input::SimulatePress(0, centre);
  h.Step(2);
  EXPECT_FALSE(progress->updateEnabled);
  // The value jumps to the pressed place, so the press works on the Slider too and not only on the
  // progress component.
  EXPECT_NEAR(progress->slider->GetValue(), 0.5f, 0.01f);
  // 100 pixels of a 400 pixel slider are 0.25, which takes the value from 0.5 to 0.75.
  Input::SimulateMove(0, {centre.x + 100, centre.y});
  h.Step(2);
  // 300 pixels up is well outside the 40 pixel high slider. The value depends on x alone and the
  // drag goes on.
  Input::SimulateMove(0, {centre.x + 100, centre.y + 300});
  h.Step(2);
  EXPECT_NEAR(progress->slider->GetValue(), 0.75f, 0.01f);
  EXPECT_FALSE(progress->updateEnabled);
  Input::SimulateRelease(0, {centre.x + 100, centre.y + 300});
  h.Step(2);
  // The release reaches the pressed object although the pointer is elsewhere. Without that, the
  // slider would stop following the video for good.
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NEAR(reported[0], 0.75f, 0.01f);
  EXPECT_TRUE(progress->updateEnabled);
}

TEST_F(VideoControlsTest, WithoutFramesTheSliderStaysWhereItIs) {
  // It has no url and is not played, so there is no frame count to divide by.
  VideoPlayer* player = h.Add<VideoPlayer>("NotPrepared");
  SceneObject* o = SliderObject();
  auto* progress = o->AddComponent<VideoProgressSlider>();
  Slider* slider = o->AddComponent<Slider>();
  progress->player = player;
  slider->SetValueWithoutNotify(0.3f);
  h.Step(5);
  EXPECT_EQ(slider->GetValue(), 0.3f);
}

TEST_F(VideoControlsTest, TheTimeLabelShowsMinutesAndSecondsOfTheHour) {
  // Fractions are cut, not rounded: 65.9 gives 01:05, and 3599.5 stays at 59:59. Whole hours are
  // dropped: 3725 s is 1 h 2 min 5 s and reads 02:05.
  const std::pair<double, const char*> cases[] = {
      {65.9, "01:05"}, {3725, "02:05"}, {0, "00:00"}, {59.99, "00:59"}, {3599.5, "59:59"}, {3600, "00:00"},
  };
  for (auto [seconds, text] : cases) EXPECT_EQ(VideoTimer::FormatTime(seconds), text) << seconds;
}

TEST_F(VideoControlsTest, TheTimerWritesWhilePlayingAndKeepsItsTextOtherwise) {
  VideoPlayer* player = PlayingVideo(2);
  SceneObject* o = RectTransform::CreateObject("Time");
  Text* text = o->AddComponent<Text>();
  auto* timer = o->AddComponent<VideoTimer>();
  timer->player = player;
  text->SetText("--:--");
  // 1.2 s falls well inside the video's second number 1, so a frame more or less does not change
  // the label.
  h.StepSeconds(1.2);
  // Not set by the test: the timer took the Text from its own object.
  EXPECT_EQ(timer->timerText.Get(), text);
  EXPECT_EQ(text->GetText(), "00:01");
  player->Stop();
  h.Step(5);
  EXPECT_EQ(text->GetText(), "00:01") << "a stopped player leaves the last text";
}

}  // namespace
}  // namespace kp::test
