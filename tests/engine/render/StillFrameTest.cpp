// A frame that would draw exactly what the screen shows is skipped; any change to what is drawn
// (place, colour, picture, picture contents, camera, clipping) draws again, and captures always do.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/RenderInternal.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelTestSupport.h"

namespace kp::test {
namespace {

class StillFrameTest : public ::testing::Test {
 protected:
  StillFrameTest() {
    camera = h.Add<Camera>("Main Camera");
    camera->backgroundColor = kBlack;
    sprite = h.Add<SpriteRenderer>("S");
    sprite->sprite = white.get();
    Device().SetSkipsStillFrames(true);  // as a window does
    h.Step();
  }
  RenderDevice& Device() { return *RenderDevice::Current(); }
  Harness h;
  Camera* camera = nullptr;
  SpriteRenderer* sprite = nullptr;
  std::unique_ptr<Texture> white = SolidTexture(100, 100, kWhite);
  std::unique_ptr<Texture> blue = SolidTexture(100, 100, kBlue);
};

TEST_F(StillFrameTest, AnUnchangedFrameIsNotDrawnAgainAndTheScreenKeepsItsPicture) {
  uint64_t drawn = Device().DrawnFrames(), still = Device().StillFrames();
  h.Step(5);
  EXPECT_EQ(Device().DrawnFrames(), drawn);
  EXPECT_EQ(Device().StillFrames(), still + 5);
  EXPECT_TRUE(Near(Pixel(683, 512), kWhite));
  EXPECT_TRUE(Near(Pixel(20, 20), kBlack));
}

TEST_F(StillFrameTest, EveryKindOfChangeDrawsTheNextFrame) {
  std::unique_ptr<Texture> video = Texture::CreateStreaming(100, 100, PixelFormat::Rgba32);
  std::vector<uint8_t> greenPixels(100 * 100 * 4, 0);
  for (size_t i = 0; i < greenPixels.size(); i += 4) greenPixels[i + 1] = greenPixels[i + 3] = 255;
  struct Case {
    const char* name;
    std::function<void()> change;
    int x, y;
    Color expected;
  };
  std::vector<Case> cases = {
      {"moved",
       [&] {
         sprite->GetTransform().SetPosition({2, 0, 0});
       },
       683 + 205, 512, kWhite},
      {"recoloured", [&] { sprite->color = kBlue; }, 683 + 205, 512, kBlue},
      {"other picture", [&] { sprite->color = kWhite, sprite->sprite = blue.get(); }, 683 + 205, 512, kBlue},
      // A new picture at the address of a freed one still counts as new.
      {"picture replaced in place",
       [&] {
         blue = SolidTexture(100, 100, kGreen);
         sprite->sprite = blue.get();
       },
       683 + 205, 512, kGreen},
      {"streaming picture", [&] { sprite->sprite = video.get(); }, 683 + 205, 512, kBlack},
      {"streaming picture updated", [&] { video->UpdateRgba(greenPixels.data(), 400); }, 683 + 205, 512, kGreen},
      {"camera colour", [&] { camera->backgroundColor = kGreen; }, 20, 20, kGreen},
      {"renderer off", [&] { sprite->SetEnabled(false); }, 683 + 205, 512, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.Step(2);  // settle: the second of these is still
    uint64_t drawn = Device().DrawnFrames();
    c.change();
    h.Step();
    EXPECT_EQ(Device().DrawnFrames(), drawn + 1);
    EXPECT_TRUE(Near(Pixel(c.x, c.y), c.expected)) << Pixel(c.x, c.y);
  }
}

TEST_F(StillFrameTest, ACaptureOfAStillScreenDrawsAndWritesTheCurrentPicture) {
  h.Step(3);
  uint64_t drawn = Device().DrawnFrames();
  std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "still-frame-capture.png";
  std::filesystem::remove(file);
  Screen::RequestCapture(file.string());
  h.Step();
  EXPECT_EQ(Device().DrawnFrames(), drawn + 1);
  int width = 0, height = 0;
  Color at;
  ASSERT_TRUE(ReadPicture(file.string(), width, height, 683, 512, at));
  EXPECT_TRUE(Near(at, kWhite));
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace kp::test
