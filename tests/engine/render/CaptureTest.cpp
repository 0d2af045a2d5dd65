// Screen captures: written after the frame is drawn, at the screen's size, under the screenshots folder.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelTestSupport.h"

namespace kp::test {
namespace {

// Asks for a capture from a component's frame call, before that frame is drawn.
class CaptureOnFrame : public Component {
 public:
  std::string path;
  void OnFrame() override {
    if (!path.empty()) Screen::RequestCapture(path);
    path.clear();
  }
};

TEST(CaptureTest, WritesTheDrawnFrameAtTheScreensSize) {
  TempDir shots;
  BootOptions o;
  o.flags.Set("--screenshots", shots.File("shots"));
  o.flags.Set("--size", "320x200");
  Harness h(o);
  EXPECT_EQ(Screen::Width(), 320);
  EXPECT_EQ(Screen::Height(), 200);
  EXPECT_TRUE(Screen::IsHeadless());
  h.Add<Camera>("Main Camera")->backgroundColor = kBlue;
  auto red = SolidTexture(100, 100, kRed);
  auto* s = h.Add<SpriteRenderer>("S");
  s->sprite = red.get();
  auto* capture = h.Add<CaptureOnFrame>("Capture");
  capture->path = "screen42.png";  // the sprite is added in the same frame: it must be in the picture
  h.Step();
  std::string file = shots.File("shots/screen42.png");
  ASSERT_TRUE(std::filesystem::exists(file));
  int w = 0, ht = 0;
  Color centre, corner;
  ASSERT_TRUE(ReadPicture(file, w, ht, 160, 100, centre));
  ASSERT_TRUE(ReadPicture(file, w, ht, 2, 2, corner));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(ht, 200);
  EXPECT_TRUE(Near(centre, kRed)) << centre;
  EXPECT_TRUE(Near(corner, kBlue)) << corner;
}

TEST(CaptureTest, AbsolutePathsAndLaterRequestsReplaceTheFile) {
  TempDir shots;
  Harness h;
  auto* camera = h.Add<Camera>("Main Camera");
  camera->backgroundColor = kRed;
  std::string file = shots.File("a/b/shot.png");
  Screen::RequestCapture(file);
  h.Step();
  Color c;
  int w = 0, ht = 0;
  ASSERT_TRUE(ReadPicture(file, w, ht, 0, 0, c));
  EXPECT_EQ(w, 1366);
  EXPECT_EQ(ht, 1024);
  EXPECT_TRUE(Near(c, kRed));
  camera->backgroundColor = kGreen;
  Screen::RequestCapture(file);
  h.Step();
  ASSERT_TRUE(ReadPicture(file, w, ht, 0, 0, c));
  EXPECT_TRUE(Near(c, kGreen));
}

TEST(CaptureTest, UnwritableFolderIsLoggedNotFatal) {
  TempDir shots;
  shots.Write("file", "x");
  Harness h;
  Screen::RequestCapture(shots.File("file/shot.png"));  // a file where a folder should be
  h.Step();
  EXPECT_TRUE(h.Log().ContainsPrefix("Cannot write the screenshot '" + shots.File("file/shot.png") + "'"));
  h.Step();
}

}  // namespace
}  // namespace kp::test
