// Pictures through the asset store: PNG and JPEG, once per path, errors, streaming frames.
#include <gtest/gtest.h>

#include "engine/core/AssetStore.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/harness/Harness.h"
#include "tests/render/PixelTestSupport.h"

namespace kp::test {
namespace {

// The harness is held by pointer so that a test can write its files first and start the engine
// afterwards. The folder is declared before it and is therefore removed after the harness is gone.
class TextureTest : public ::testing::Test {
 protected:
  BootOptions Options() {
    BootOptions o;
    o.assetsRoot = assets.Path();
    return o;
  }
  TempDir assets;
  std::unique_ptr<Harness> h;
};

// The half-transparent fill makes the PNG report itself as not opaque; JPEG has no alpha channel,
// so that picture must be opaque. Comparing pointers shows that the second load returns the object
// already in the store.
TEST_F(TextureTest, LoadsPngAndJpegOncePerPathWithTheirSize) {
  ASSERT_TRUE(WritePicture(assets.File("a.png"), 40, 30, {0, 1, 0, 0.5f}));
  ASSERT_TRUE(WritePicture(assets.File("b.jpg"), 16, 8, kRed));
  h = std::make_unique<Harness>(Options());
  AssetStore& store = h->GetEngine().Assets();
  auto* a = store.Load<Texture>("a.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Width(), 40);
  EXPECT_EQ(a->Height(), 30);
  EXPECT_FALSE(a->IsOpaque());
  EXPECT_EQ(store.Load<Texture>("a.png"), a);
  auto* b = store.Load<Texture>("b.jpg");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Width(), 16);
  EXPECT_TRUE(b->IsOpaque());
}

// Uses the overload that takes a type key, since it hands back the error text. The string is new
// for each path, so the message for the first file cannot satisfy the check for the second.
TEST_F(TextureTest, MissingAndBrokenFilesNameThePath) {
  assets.Write("broken.png", "not a picture");
  h = std::make_unique<Harness>(Options());
  AssetStore& store = h->GetEngine().Assets();
  for (std::string path : {"missing.png", "broken.png"}) {
    std::string error;
    EXPECT_EQ(store.Load(path, TypeKey<Texture>(), error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
}

TEST_F(TextureTest, SceneFilesReferToPicturesByPath) {
  ASSERT_TRUE(WritePicture(assets.File("pics/red.png"), 100, 100, kRed));
  h = std::make_unique<Harness>(Options());
  std::vector<std::string> errors;
  // The streamed errors.at(0) is evaluated only when the assertion fails, so the empty list of a
  // successful build is not indexed.
  ASSERT_TRUE(h->BuildScene(R"({"name": "T", "objects": [
      {"name": "Main Camera", "components": [{"type": "Camera", "backgroundColor": "#000000ff"}]},
      {"name": "S", "transform": {"position": [-1, 0, 0]},
       "components": [{"type": "SpriteRenderer", "sprite": "pics/red.png", "sortingOrder": 3}]}]})",
                            &errors))
      << errors.at(0);
  auto* s = h->Find("S")->GetComponent<SpriteRenderer>();
  ASSERT_NE(s->sprite.Get(), nullptr);
  EXPECT_EQ(s->sortingOrder, 3);
  h->Step();
  // World x -1 is 102.4 pixels left of the centre, the middle of a sprite about 102 pixels wide.
  EXPECT_TRUE(Near(Pixel(683 - 102, 512), kRed));

  EXPECT_FALSE(h->BuildScene(R"({"name": "T", "objects": [
      {"name": "S2", "components": [{"type": "SpriteRenderer", "sprite": "pics/none.png"}]}]})", &errors));
  // Has to stop the test when the list is empty, because the next line reads its first entry.
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("pics/none.png"), std::string::npos) << errors[0];
}

// One packed and one planar picture go through the same steps. Both sprites are set up once and
// never reassigned, so new colours on the screen must come from the update calls.
TEST_F(TextureTest, StreamingFramesShowTheirLatestPixels) {
  h = std::make_unique<Harness>(Options());
  h->Add<Camera>("Main Camera")->backgroundColor = kBlack;
  auto packed = Texture::CreateStreaming(4, 4, PixelFormat::Bgra32);
  auto planar = Texture::CreateStreaming(4, 4, PixelFormat::Iyuv);
  auto* a = h->Add<SpriteRenderer>("A");
  a->sprite = packed.get();
  a->pixelsPerUnit = 4;  // one unit
  a->GetTransform().SetPosition({-2, 0, 0});
  auto* b = h->Add<SpriteRenderer>("B");
  b->sprite = planar.get();
  b->pixelsPerUnit = 4;
  b->GetTransform().SetPosition({2, 0, 0});
  h->Step();
  EXPECT_TRUE(Near(Pixel(683 - 205, 512), kBlack));  // starts black

  std::vector<uint8_t> green(4 * 4 * 4);
  for (size_t i = 0; i < green.size(); i += 4) green[i] = 0, green[i + 1] = 255, green[i + 2] = 0, green[i + 3] = 255;
  // The stride is in bytes: 4 pixels * 4 bytes = 16.
  packed->UpdateRgba(green.data(), 16);
  // The planar layout has a full-size brightness plane, 4 * 4 = 16 bytes, and two colour planes
  // halved in both directions, 2 * 2 = 4 bytes each. That is why the strides below are 4, 2 and 2.
  // A colour value of 128 is neutral.
  std::vector<uint8_t> y(16, 235), u(4, 128), v(4, 128);  // video white
  planar->UpdateYuv(y.data(), 4, u.data(), 2, v.data(), 2);
  h->Step();
  EXPECT_TRUE(Near(Pixel(683 - 205, 512), kGreen));
  // The wider tolerance leaves room for rounding in the conversion from YUV to RGB.
  EXPECT_TRUE(Near(Pixel(683 + 205, 512), kWhite, 0.05f)) << Pixel(683 + 205, 512);
}

TEST_F(TextureTest, PicturesOutlivingTheScreenKeepTheirPixelsAndTheNextScreenDrawsThem) {
  // The screen frees the SDL side of every picture before its renderer goes; a picture kept past
  // it keeps its pixels (the sanitizers check that nothing is freed twice or left over).
  ASSERT_TRUE(WritePicture(assets.File("a.png"), 4, 4, kGreen));
  // Declared outside the loop so that it survives the first harness. The second pass finds it set,
  // skips loading and draws the very same object on a new screen.
  std::unique_ptr<Texture> kept;
  for (int screen = 0; screen < 2; ++screen) {
    h = std::make_unique<Harness>(Options());
    h->Add<Camera>("Main Camera")->backgroundColor = kBlack;
    std::string error;
    if (!kept) kept = Texture::LoadFile(assets.File("a.png"), error);
    ASSERT_TRUE(kept) << error;
    auto* sprite = h->Add<SpriteRenderer>("A");
    sprite->sprite = kept.get();
    sprite->pixelsPerUnit = 4;
    Screen::RequestCapture(assets.File("shot.png"));
    h->Step();
    EXPECT_TRUE(Near(Pixel(683, 512), kGreen)) << "screen " << screen;
    Screen::RequestCapture(assets.File("never.png"));  // still waiting when the screen goes
    // Needed before the next pass: assigning a new harness directly would construct it while the
    // old one was still alive.
    h.reset();
  }
  // Released with no harness alive, so the picture's destructor must cope without a screen.
  kept.reset();
}

}  // namespace
}  // namespace kp::test
