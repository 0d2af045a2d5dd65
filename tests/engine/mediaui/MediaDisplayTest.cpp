// The player display and the control overlay on the headless screen.
#include "engine/mediaui/MediaControlOverlay.h"
#include "engine/mediaui/MediaDisplay.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "tests/support/MediaFixture.h"

namespace kp::test {
namespace {

// Adds a full-screen display and a colour comparison to the media fixture, so that tests can judge
// a picture by reading pixels back from the screen.
class MediaDisplayTest : public MediaTest {
 protected:
  // A canvas covering the screen one unit per pixel, with a display filling it.
  MediaDisplay* FullScreenDisplay() {
    SceneObject* root = RectTransform::CreateObject("Canvas");
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    SceneObject* object = RectTransform::CreateObject("Display", &root->GetTransform());
    auto* rect = object->GetComponent<RectTransform>();
    // Anchors on opposite corners with a zero sizeDelta make the display exactly as large as its
    // canvas.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    return object->AddComponent<MediaDisplay>();
  }
  // Allows about 30 of 255 levels per channel, since lossy encoding and YUV conversion shift
  // colours a little. Alpha is not compared.
  static bool IsNear(Color c, Color want) {
    return std::abs(c.r - want.r) < 0.12f && std::abs(c.g - want.g) < 0.12f && std::abs(c.b - want.b) < 0.12f;
  }
};

// The smaller of the two scales wins and the spare room is split evenly. For 1280x720 in 1366x1024
// the width limits: 720 * 1366 / 1280 = 768.375 high, leaving 255.625, so y is 127.8125. A picture
// without a size gets the whole area.
TEST(MediaDisplayFit, KeepsThePictureShapeCentred) {
  const struct {
    Rect area;
    int w, h;
    Rect fit;
  } cases[] = {
      {{0, 0, 1600, 900}, 1920, 1080, {0, 0, 1600, 900}},
      {{0, 0, 1366, 1024}, 1280, 720, {0, 127.8125f, 1366, 768.375f}},
      {{-50, -50, 100, 100}, 50, 100, {-25, -50, 50, 100}},
      {{0, 0, 100, 100}, 0, 0, {0, 0, 100, 100}},
  };
  for (const auto& c : cases) {
    Rect r = MediaDisplay::FitRect(c.area, c.w, c.h);
    EXPECT_NEAR(r.x, c.fit.x, 1e-3);
    EXPECT_NEAR(r.y, c.fit.y, 1e-3);
    EXPECT_NEAR(r.width, c.fit.width, 1e-3);
    EXPECT_NEAR(r.height, c.fit.height, 1e-3);
  }
}

TEST_F(MediaDisplayTest, DrawsTheCurrentPictureLetterboxedAndNothingWithoutAPlayer) {
  VideoShape wide;
  wide.width = 160;
  wide.height = 90;
  wide.colour = "0x00ff00";
  std::string file = MakeVideo("green-wide-1s.mp4", wide);
  MediaDisplay* display = FullScreenDisplay();
  h.Step(2);
  int w = Screen::Width(), hgt = Screen::Height();
  // Kept as the background colour, to compare with once the source is cleared.
  Color empty = Screen::ReadPixel(w / 2, hgt / 2);
  EXPECT_FALSE(IsNear(empty, {0, 1, 0, 1})) << "no player assigned: nothing drawn";
  // Planar pictures go to a YUV texture (converted by the renderer), packed ones as they are.
  const std::pair<PictureFormat, PixelFormat> formats[] = {{PictureFormat::I420, PixelFormat::Iyuv},
                                                           {PictureFormat::Bgra, PixelFormat::Bgra32}};
  for (auto [pictureFormat, textureFormat] : formats) {
    SCOPED_TRACE(static_cast<int>(pictureFormat));
    MediaPlayer* player = NewPlayer();
    // The format is chosen before OpenMedia, so that the first decoded picture already has it.
    player->Playback().Options().format = pictureFormat;
    player->OpenMedia(file, false);
    display->SetSource(player);
    h.Step();
    EXPECT_TRUE(IsNear(Screen::ReadPixel(w / 2, hgt / 2), {0, 1, 0, 1}));
    // 16:9 on a taller screen: bars above and below in the letterbox colour.
    EXPECT_TRUE(IsNear(Screen::ReadPixel(w / 2, 3), {0, 0, 0, 1}));
    EXPECT_TRUE(IsNear(Screen::ReadPixel(w / 2, hgt - 3), {0, 0, 0, 1}));
    ASSERT_NE(display->CurrentTexture(), nullptr);
    // The texture has the size of the picture, not of the display area it is stretched over.
    EXPECT_EQ(display->CurrentTexture()->Width(), 160);
    EXPECT_EQ(display->CurrentTexture()->Format(), textureFormat);
  }
  display->ClearSource();
  // The pixel is read only after another frame has been drawn without the source.
  h.Step();
  EXPECT_TRUE(IsNear(Screen::ReadPixel(w / 2, hgt / 2), empty));
}

TEST_F(MediaDisplayTest, TheOverlayFollowsThePlayerAndResets) {
  MediaPlayer* player = NewPlayer();
  SceneObject* panel = h.Create("Controls");
  auto* overlay = panel->AddComponent<MediaControlOverlay>();
  SceneObject* label = RectTransform::CreateObject("Time", &panel->GetTransform());
  Text* text = label->AddComponent<Text>();
  SceneObject* bar = RectTransform::CreateObject("Progress", &panel->GetTransform());
  Slider* slider = bar->AddComponent<Slider>();
  SceneObject* button = RectTransform::CreateObject("PlayPause", &panel->GetTransform());
  Button* playPause = button->AddComponent<Button>();
  overlay->mediaPlayer = player;
  overlay->timeText = text;
  overlay->progressBar = slider;
  overlay->playPauseButton = playPause;
  // The overlay was added before its widget references were assigned, so the panel is switched off
  // and on again to make it pick them up.
  panel->SetActive(false);
  panel->SetActive(true);  // wires the widgets with the references set

  VideoShape shape;
  shape.seconds = 2;
  player->OpenMedia(MakeVideo("red-2s.mp4", shape), true);
  // The extra 0.05 s keeps the clock clear of the one-second boundary, where the cut-off label
  // could still read 00:00.
  h.StepSeconds(1.05);
  EXPECT_EQ(text->GetText(), "00:01 / 00:02");
  EXPECT_NEAR(slider->GetValue(), 0.5f, 0.05f);
  playPause->Click();
  h.Step();
  EXPECT_FALSE(player->IsPlaying());
  // The bar holds a fraction of the duration: 0.25 of 2 s is 0.5 s. The player is paused, so the
  // clock stays exactly on the target.
  slider->SetValue(0.25f);  // the user moves the bar: a seek
  h.Step();
  EXPECT_NEAR(player->CurrentTime(), 0.5, 1e-6);
  // No frame runs between Reset and the checks, so the label and the bar must change within the
  // call itself.
  overlay->Reset();
  EXPECT_EQ(text->GetText(), "00:00 / 00:00");
  EXPECT_EQ(slider->GetValue(), 0);
}

}  // namespace
}  // namespace kp::test
