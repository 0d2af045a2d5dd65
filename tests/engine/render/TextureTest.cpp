// Pictures through the asset store: PNG and JPEG, once per path, errors, streaming frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/AssetStore.h"
#include "engine/render/Camera.h"
#include "engine/render/PictureHeader.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelTestSupport.h"

namespace kp::test {
namespace {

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

// Only PNG and JPEG are decoded, whatever the extension says, and only within the size limits: the
// header is read first, so an SVG or a huge picture never reaches a decoder (either one used to take
// gigabytes; the SVG then crashed inside SDL_image).
TEST_F(TextureTest, RefusesOtherFormatsAndOversizedPicturesNamingTheFile) {
  assets.Write(
      "English/1.png",
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="40000" height="40000"><rect width="9" height="9"/></svg>)");
  ASSERT_TRUE(WritePicture(assets.File("wide.png"), kMaxPictureSide + 1, 1, kRed));
  // A PNG header declaring 16000 x 16000 and a JPEG one declaring 5000 x 4000 (80 MB decoded).
  assets.Write("huge.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x3e\x80\0\0\x3e\x80\x08\x06\0\0\0", 29));
  assets.Write("huge.jpg", std::string("\xff\xd8\xff\xe0\0\x04"
                                       "ab\xff\xc0\0\x0b\x08\x0f\xa0\x13\x88\x01\x01\x11\0",
                                       21));
  ASSERT_TRUE(WritePicture(assets.File("jpeg.jpg"), 6, 4, kBlue));
  std::filesystem::copy_file(assets.File("jpeg.jpg"), assets.File("jpeg-named.png"));
  h = std::make_unique<Harness>(Options());
  AssetStore& store = h->GetEngine().Assets();
  struct Case {
    std::string path, reason;
  };
  for (const Case& c : {Case{"English/1.png", "not a PNG or JPEG"}, Case{"wide.png", "8193x1 pixels"},
                        Case{"huge.png", "16000x16000 pixels"}, Case{"huge.jpg", "5000x4000 pixels"}}) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_EQ(store.Load(c.path, TypeKey<Texture>(), error), nullptr);
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  auto* sniffed = store.Load<Texture>("jpeg-named.png");
  ASSERT_NE(sniffed, nullptr) << "a JPEG is decoded as a JPEG whatever its name";
  EXPECT_EQ(sniffed->Width(), 6);
  EXPECT_TRUE(sniffed->IsOpaque());

  // The same through a scene, whose pictures are read ahead on worker threads.
  std::vector<std::string> errors;
  EXPECT_FALSE(h->BuildScene(R"({"name": "T", "objects": [
      {"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "jpeg.jpg"}]},
      {"name": "B", "components": [{"type": "SpriteRenderer", "sprite": "English/1.png"}]},
      {"name": "C", "components": [{"type": "SpriteRenderer", "sprite": "jpeg-named.png"}]}]})",
                             &errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("English/1.png"), std::string::npos) << errors[0];
}

// A file cut short anywhere is refused, naming it; SDL_image's PNG reader went on past the end
// with stale data, so one cut palette picture of 111 bytes printed libpng warnings for ever.
TEST_F(TextureTest, PicturesCutShortAreRefusedNamingTheFile) {
  ASSERT_TRUE(WritePicture(assets.File("whole.png"), 40, 30, {0, 1, 0, 0.5f}));
  ASSERT_TRUE(WritePicture(assets.File("whole.jpg"), 40, 30, kBlue));
  // PNGs cut in the header, in the middle and in the pixel data; a JPEG cut in its tables (a JPEG
  // cut in its pixel data still shows, grey below the cut, as libjpeg and browsers do).
  std::vector<std::string> cut;
  auto cutAt = [&](const char* whole, size_t length) {
    std::ifstream in(assets.File(whole), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cut.push_back(std::to_string(length) + "-" + whole);
    assets.Write(cut.back(), bytes.substr(0, std::min(length, bytes.size())));
    return bytes.size();
  };
  const size_t pngSize = cutAt("whole.png", 30);
  cutAt("whole.png", pngSize / 2);
  cutAt("whole.png", pngSize - 20);
  cutAt("whole.jpg", 30);
  // A palette picture cut inside its tRNS chunk (found by fuzzing).
  const unsigned char palette[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
      0x04, 0x00, 0x00, 0x00, 0x02, 0x08, 0x03, 0x00, 0x00, 0x00, 0x48, 0x76, 0x8d, 0x51, 0x00, 0x00, 0x00, 0x30, 0x50,
      0x4c, 0x54, 0x45, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
      0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f, 0x20, 0x21, 0x22,
      0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x2b, 0x2c, 0x2d, 0x2e, 0x2f, 0xad, 0x97, 0x8e, 0xef, 0x00, 0x00,
      0x00, 0x02, 0x74, 0x52, 0x4e, 0x53, 0x00, 0x80, 0x9b, 0x2b, 0x4e, 0x18, 0x00, 0x00, 0x00, 0x82};
  cut.push_back("palette.png");
  assets.Write(cut.back(), std::string(reinterpret_cast<const char*>(palette), sizeof palette));
  h = std::make_unique<Harness>(Options());
  AssetStore& store = h->GetEngine().Assets();
  for (const std::string& path : cut) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_EQ(store.Load(path, TypeKey<Texture>(), error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
  EXPECT_NE(store.Load<Texture>("whole.png"), nullptr);
  EXPECT_NE(store.Load<Texture>("whole.jpg"), nullptr);
}

// Progressive JPEGs decode; one of more scans than the limit is refused (each scan passes over the
// whole picture again: a small file of thousands would take minutes).
TEST_F(TextureTest, ProgressiveJpegsDecodeWithinALimitOfScans) {
  ASSERT_TRUE(WriteProgressiveJpeg(assets.File("ten.jpg"), 64, 48, 0));
  ASSERT_TRUE(WriteProgressiveJpeg(assets.File("many.jpg"), 64, 48, 4));
  h = std::make_unique<Harness>(Options());
  AssetStore& store = h->GetEngine().Assets();
  auto* ten = store.Load<Texture>("ten.jpg");
  ASSERT_NE(ten, nullptr);
  EXPECT_EQ(ten->Width(), 64);
  std::string error;
  EXPECT_EQ(store.Load("many.jpg", TypeKey<Texture>(), error), nullptr);
  EXPECT_NE(error.find("more than 256 scans"), std::string::npos) << error;
}

// CMYK JPEGs (as print tools write them: inks stored inverted, Adobe's marker; plain or YCCK) show
// the colours their inks make: each drawn full screen and read back in the middle.
TEST_F(TextureTest, CmykJpegsShowTheColoursOfTheirInks) {
  struct Case {
    const char* name;
    Inks inks;
    Color expected;
  };
  const Case cases[] = {
      {"red", {0, 1, 1, 0}, kRed},
      {"green", {1, 0, 1, 0}, kGreen},
      {"blue", {1, 1, 0, 0}, kBlue},
      {"paper", {0, 0, 0, 0}, kWhite},
      {"half black", {0, 0, 0, 0.5f}, {0.5f, 0.5f, 0.5f, 1}},
      {"yellow under a quarter black", {0, 0, 1, 0.25f}, {0.75f, 0.75f, 0, 1}},
  };
  for (const bool isYcck : {false, true})
    for (const Case& c : cases)
      ASSERT_TRUE(WriteCmykJpeg(assets.File(std::string(isYcck ? "ycck-" : "cmyk-") + c.name + ".jpg"), 64, 64, c.inks,
                                isYcck));
  h = std::make_unique<Harness>(Options());
  for (const bool isYcck : {false, true}) {
    for (const Case& c : cases) {
      const std::string file = std::string(isYcck ? "ycck-" : "cmyk-") + c.name + ".jpg";
      SCOPED_TRACE(file);
      std::vector<std::string> errors;
      ASSERT_TRUE(h->BuildScene(R"({"name": "T", "objects": [
          {"name": "Main Camera", "components": [{"type": "Camera", "backgroundColor": "#000000ff"}]},
          {"name": "S", "transform": {"scale": [4, 4, 1]},
           "components": [{"type": "SpriteRenderer", "sprite": ")" +
                                    file + R"("}]}]})",
                                &errors))
          << errors.at(0);
      auto* sprite = h->Find("S")->GetComponent<SpriteRenderer>();
      ASSERT_TRUE(sprite->sprite.Get());
      EXPECT_TRUE(sprite->sprite->IsOpaque());
      h->Step();
      EXPECT_TRUE(Near(Pixel(683, 512), c.expected, 0.025f)) << Pixel(683, 512);
    }
  }
}

TEST_F(TextureTest, SceneFilesReferToPicturesByPath) {
  ASSERT_TRUE(WritePicture(assets.File("pics/red.png"), 100, 100, kRed));
  h = std::make_unique<Harness>(Options());
  std::vector<std::string> errors;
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
  EXPECT_TRUE(Near(Pixel(683 - 102, 512), kRed));

  EXPECT_FALSE(h->BuildScene(R"({"name": "T", "objects": [
      {"name": "S2", "components": [{"type": "SpriteRenderer", "sprite": "pics/none.png"}]}]})",
                             &errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("pics/none.png"), std::string::npos) << errors[0];
}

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
  packed->UpdateRgba(green.data(), 16);
  std::vector<uint8_t> y(16, 235), u(4, 128), v(4, 128);  // video white
  planar->UpdateYuv(y.data(), 4, u.data(), 2, v.data(), 2);
  h->Step();
  EXPECT_TRUE(Near(Pixel(683 - 205, 512), kGreen));
  EXPECT_TRUE(Near(Pixel(683 + 205, 512), kWhite, 0.05f)) << Pixel(683 + 205, 512);
}

TEST_F(TextureTest, PicturesOutlivingTheScreenKeepTheirPixelsAndTheNextScreenDrawsThem) {
  // The screen frees the SDL side of every picture before its renderer goes; a picture kept past
  // it keeps its pixels (the sanitizers check that nothing is freed twice or left over).
  ASSERT_TRUE(WritePicture(assets.File("a.png"), 4, 4, kGreen));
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
    h.reset();
  }
  kept.reset();
}

}  // namespace
}  // namespace kp::test
