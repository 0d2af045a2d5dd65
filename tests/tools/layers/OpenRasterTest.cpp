// OpenRaster reading on the demo's Balloons.ora, bad files, and the tool's prefab loaded by the
// engine as the imported hierarchy that the scaffolding works on.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/AppTypes.h"
#include "app/game/SceneScaffolding.h"
#include "engine/core/AssetStore.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "tests/support/Harness.h"
#include "tools/layers/OpenRaster.h"

namespace kp::test {
namespace {

// Gives an empty path when the demo media was not made, which the callers turn into a skip and not
// a failure.
std::string DemoOra() {
  std::string file = std::string(KP_BINARY_DIR) + "/demo/games/Balloons.ora";
  return std::filesystem::exists(file) ? file : std::string();
}

TEST(OpenRasterTest, ReadsTheLayersBottomFirstWithTheirPlaces) {
  const std::string ora = DemoOra();
  if (ora.empty()) GTEST_SKIP() << "no demo media (scripts/make-demo-content makes it)";
  layers::LayeredImage image;
  std::string error;
  ASSERT_TRUE(layers::ReadOpenRaster(ora, image, error)) << error;
  EXPECT_EQ(image.width, 2732);
  EXPECT_EQ(image.height, 2048);
  ASSERT_EQ(image.layers.size(), 12u);
  EXPECT_EQ(image.layers.front().name, "Sky");
  EXPECT_EQ(image.layers.back().name, "Balloon Orange");
  EXPECT_EQ(image.layers.back().x, 2119);
  EXPECT_EQ(image.layers.back().y, 1202);
  // The file name drops the space of the layer name.
  EXPECT_EQ(layers::LayerFileName(image.layers.back()), "BalloonOrange.png");
}

// A zip written with libarchive: each entry a name and either its bytes or a count of zero bytes
// (deflated, so a large entry takes little room in the file).
struct Entry {
  std::string name;
  std::string bytes;
  // When not zero, this count alone becomes the declared size, so an entry sets either bytes or
  // zeros, not both.
  int64_t zeros = 0;
};
// isOk carries the first failure to the end: later entries are then skipped, but the archive is
// still closed and freed.
bool WriteZip(const std::string& path, const std::vector<Entry>& entries) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  archive_write_set_options(a, "zip:compression=deflate");
  bool isOk = archive_write_open_filename(a, path.c_str()) == ARCHIVE_OK;
  // One block of 1 MiB serves all the zero entries, so a 257 MiB entry is written in 257 turns
  // without being held in memory.
  const std::string zeros(1 << 20, '\0');
  for (const Entry& e : entries) {
    if (!isOk) break;
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    // The size has to be known before the header is written, so it comes from the entry and not
    // from what is written later.
    archive_entry_set_size(entry, e.zeros ? e.zeros : static_cast<int64_t>(e.bytes.size()));
    isOk = archive_write_header(a, entry) == ARCHIVE_OK;
    if (isOk && !e.bytes.empty()) isOk = archive_write_data(a, e.bytes.data(), e.bytes.size()) >= 0;
    // Takes a whole block off each turn while the write is cut to what is left: 1.5 MiB goes out
    // as 1 MiB and 0.5 MiB, then left is below zero and the loop ends.
    for (int64_t left = e.zeros; isOk && left > 0; left -= static_cast<int64_t>(zeros.size()))
      isOk = archive_write_data(a, zeros.data(), static_cast<size_t>(std::min<int64_t>(left, zeros.size()))) >= 0;
    archive_entry_free(entry);
  }
  // The close stands first in the condition so that it runs even after a failure; it also writes
  // the zip's directory, so its own failure makes the file bad.
  isOk = archive_write_close(a) == ARCHIVE_OK && isOk;
  archive_write_free(a);
  return isOk;
}

// The start of a PNG of the given size: all the reader looks at.
std::string PngHeader(int width, int height) {
  // The explicit length keeps the zero bytes; built from the literal alone, the string would stop
  // at the first of them.
  std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  // PNG stores its numbers with the high byte first: 9000 is 0x2328 and goes out as 00 00 23 28.
  for (int v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
  return s + std::string("\x08\x06\0\0\0\0\0\0\0", 9);
}

// Wraps layer elements in a small fixed image. The text goes in as it is, so callers pass
// well-formed XML, with the top layer first.
std::string Stack(const std::string& layers) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><image w="200" h="100"><stack>)" + layers + "</stack></image>";
}

// Layers whose names come out as one file name get numbered names (the first picture was
// overwritten by the second), and layers may share one source (the second was refused as "not a
// PNG"). The tool writes every picture and names each in the prefab.
TEST(OpenRasterTest, LayersWithOneNameOrOneSourceKeepAPictureEach) {
  Harness h;
  const std::string ora = h.Temp().File("same.ora");
  ASSERT_TRUE(WriteZip(ora, {{"mimetype", "image/openraster"},
                             {"stack.xml", Stack(R"(<layer name="Tree" src="data/a.png" x="10"/>)"
                                                 R"(<layer name="Big Tree" src="data/b.png"/>)"
                                                 R"(<layer name="BigTree" src="data/b.png"/>)"
                                                 R"(<layer name="Tree" src="data/c.png"/>)"
                                                 R"(<layer name="tree" src="data/b.png"/>)")},
                             {"data/a.png", PngHeader(10, 10)},
                             {"data/b.png", PngHeader(20, 20)},
                             {"data/c.png", PngHeader(30, 30)}}));
  layers::LayeredImage image;
  std::string error;
  ASSERT_TRUE(layers::ReadOpenRaster(ora, image, error)) << error;
  ASSERT_EQ(image.layers.size(), 5u);
  // Traced from the bottom: "tree" takes tree.png; the next "Tree" differs only in case, which
  // counts as a clash, and gets Tree-2.png; "BigTree" takes BigTree.png; "Big Tree" loses its
  // space, clashes and gets BigTree-2.png; the top "Tree" gets Tree-3.png.
  std::vector<std::string> names;
  for (const auto& layer : image.layers) names.push_back(layer.fileName);
  // Bottom first: the stack lists the top first.
  EXPECT_EQ(names, (std::vector<std::string>{"tree.png", "Tree-2.png", "BigTree.png", "BigTree-2.png", "Tree-3.png"}));
  // Compares the pointers, not the bytes: layers 0 and 2 both name data/b.png and must share one
  // buffer. Layer 1 is the 30 pixel data/c.png, which shows that its picture was not mixed up with
  // that of the other "Tree".
  EXPECT_EQ(image.layers[0].png, image.layers[2].png) << "one source, read once";
  EXPECT_EQ(image.layers[1].width, 30);

  const std::string out = h.Temp().File("assets/art/Same.prefab.json");
  // Only the prefab's own folder is made here; the folder for the pictures, named after the
  // prefab, is left to the tool.
  std::filesystem::create_directories(h.Temp().File("assets/art"));
  const std::string command =
      std::string(KP_BINARY_DIR) + "/tools/layers/kiteplay-layers " + ora + " " + out + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out);
  const auto prefab = nlohmann::json::parse(in);
  ASSERT_EQ(prefab["children"].size(), 5u);
  std::set<std::string> sprites;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string sprite = prefab["children"][i]["components"][0]["sprite"];
    // The prefab's children follow the reader's order, bottom first, so one index serves both.
    // Sprite paths are relative to the assets folder.
    EXPECT_EQ(sprite, "art/Same/" + names[i]);
    sprites.insert(sprite);
    std::ifstream picture(h.Temp().File("assets/" + sprite), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(picture)), std::istreambuf_iterator<char>());
    // The picture on disk must hold the very bytes of the archive entry. These are bare headers
    // with no pixels, so a tool that decoded and encoded them again could not pass.
    EXPECT_EQ(bytes, std::string(image.layers[i].png->begin(), image.layers[i].png->end())) << sprite;
  }
  // Five different files although three of the layers share data/b.png: a shared source still
  // gives each layer its own picture.
  EXPECT_EQ(sprites.size(), 5u);
}

// Only stack.xml and the entries the layers name are read, within a limit on all that is read: an
// unreferenced entry of any size is passed over (a 257 MiB one was read and refused), and entries the
// layers name that unpack to more than the limit together are refused, naming the file.
TEST(OpenRasterTest, OnlyReferencedEntriesAreReadWithinALimit) {
  Harness h;
  const std::string stack = Stack(R"(<layer name="A" src="a.png"/><layer name="B" src="b.png"/>)");
  const std::string big = h.Temp().File("unreferenced.ora");
  ASSERT_TRUE(WriteZip(big, {{"stack.xml", stack},
                             {"thumbnail-huge.bin", "", (int64_t{257} << 20)},
                             {"a.png", PngHeader(4, 4)},
                             {"b.png", PngHeader(4, 4)}}));
  // Shows that the 257 MiB of zeros really were deflated and that the test file stays small.
  EXPECT_LT(std::filesystem::file_size(big), 2u << 20);
  layers::LayeredImage image;
  std::string error;
  EXPECT_TRUE(layers::ReadOpenRaster(big, image, error)) << error;
  EXPECT_EQ(image.layers.size(), 2u);

  // Each picture is a 33 byte header and 600 bytes of padding, 633 in all. The two make 1266 and
  // the stack adds 142, so 1408 bytes fit in a limit of 1500 but not in one of 1000.
  const std::string padded = h.Temp().File("padded.ora");
  ASSERT_TRUE(WriteZip(padded, {{"stack.xml", stack},
                                {"a.png", PngHeader(4, 4) + std::string(600, 'x')},
                                {"b.png", PngHeader(4, 4) + std::string(600, 'x')}}));
  layers::ReadLimits limits;
  limits.totalBytes = 1500;
  EXPECT_TRUE(layers::ReadOpenRaster(padded, image, error, limits)) << error;
  limits.totalBytes = 1000;
  EXPECT_FALSE(layers::ReadOpenRaster(padded, image, error, limits));
  EXPECT_NE(error.find("padded.ora"), std::string::npos) << error;
  EXPECT_NE(error.find("more than 1000 bytes"), std::string::npos) << error;
  // Back to the default total, so that only the limit on a single entry can refuse the file: 633
  // bytes against 500, while the stack's 142 pass.
  limits = {};
  limits.entryBytes = 500;
  EXPECT_FALSE(layers::ReadOpenRaster(padded, image, error, limits));
  EXPECT_NE(error.find("entry 'a.png' is larger than 500 bytes"), std::string::npos) << error;

  // A layer picture the engine would refuse to load is refused here, before any scene names it.
  const std::string wide = h.Temp().File("wide.ora");
  // Layer A has a small picture, so the refusal has to come from B, and the message must name that
  // layer, its source and its size.
  ASSERT_TRUE(WriteZip(wide, {{"stack.xml", stack}, {"a.png", PngHeader(4, 4)}, {"b.png", PngHeader(9000, 10)}}));
  EXPECT_FALSE(layers::ReadOpenRaster(wide, image, error));
  EXPECT_NE(error.find("layer 'B': b.png: it is 9000x10 pixels"), std::string::npos) << error;
}

TEST(OpenRasterTest, StackNumbersAreChecked) {
  Harness h;
  struct Case {
    // The element put in the stack, and the part of the error message it must bring about.
    std::string layer, problem;
  };
  // "nan" and "1e999" look like numbers to common parsers, giving not-a-number and an overflow, so
  // a check that the text merely parses would let them through. A position must be a whole number,
  // hence 1.5 is refused.
  for (const Case& c : {Case{R"(<layer name="A" src="a.png" opacity="nan"/>)", "layer 'A' has a bad opacity"},
                        Case{R"(<layer name="A" src="a.png" opacity="1e999"/>)", "layer 'A' has a bad opacity"},
                        Case{R"(<layer name="A" src="a.png" x="1.5"/>)", "layer 'A' has a bad x or y"},
                        Case{R"(<layer name="A"/>)", "layer 'A' has no src"}}) {
    SCOPED_TRACE(c.layer);
    // The same file is written anew each turn, while image and error are fresh, so no message
    // carries over from the case before.
    const std::string ora = h.Temp().File("numbers.ora");
    ASSERT_TRUE(WriteZip(ora, {{"stack.xml", Stack(c.layer)}, {"a.png", PngHeader(4, 4)}}));
    layers::LayeredImage image;
    std::string error;
    EXPECT_FALSE(layers::ReadOpenRaster(ora, image, error));
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
  }
  // A finite opacity outside the range is not an error: 7 is brought down to 1.
  const std::string ora = h.Temp().File("clamped.ora");
  ASSERT_TRUE(WriteZip(
      ora, {{"stack.xml", Stack(R"(<layer name="A" src="a.png" opacity="7"/>)")}, {"a.png", PngHeader(4, 4)}}));
  layers::LayeredImage image;
  std::string error;
  ASSERT_TRUE(layers::ReadOpenRaster(ora, image, error)) << error;
  EXPECT_EQ(image.layers.at(0).opacity, 1.0f);
}

TEST(OpenRasterTest, BadFilesAreNamedWithWhatIsWrong) {
  Harness h;
  layers::LayeredImage image;
  std::string error;
  EXPECT_FALSE(layers::ReadOpenRaster(h.Temp().File("missing.ora"), image, error));
  EXPECT_NE(error.find("missing.ora"), std::string::npos) << error;
  // This file exists and can be opened, so here the failure comes from its content and not from a
  // missing path.
  h.Temp().Write("text.ora", "this is not a zip at all");
  error.clear();
  EXPECT_FALSE(layers::ReadOpenRaster(h.Temp().File("text.ora"), image, error));
  EXPECT_NE(error.find("text.ora"), std::string::npos) << error;
}

TEST(OpenRasterTest, TheToolsPrefabIsTheImportedHierarchyTheScaffoldingBuildsOn) {
  const std::string ora = DemoOra();
  if (ora.empty()) GTEST_SKIP() << "no demo media (scripts/make-demo-content makes it)";
  Harness h;
  const std::string assets = h.Temp().File("assets");
  std::filesystem::create_directories(assets + "/art");
  // The tool runs as its own process, as a user would run it, and puts the pictures in a folder
  // beside the prefab.
  const std::string command = std::string(KP_BINARY_DIR) + "/tools/layers/kiteplay-layers " + ora + " " + assets +
                              "/art/Balloons.prefab.json > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_TRUE(std::filesystem::exists(assets + "/art/Balloons/BalloonRed.png"));

  // The types must be registered before the scene is built, since the scene names
  // GraphicsLayoutInitializer, and the assets mounted so that the sprite paths resolve.
  app::RegisterAppTypes(Registry::Get());
  h.GetEngine().Assets().Mount(assets);
  std::ifstream in(assets + "/art/Balloons.prefab.json");
  std::stringstream text;
  text << in.rdbuf();
  // The prefab's text is spliced in unchanged as the first object of the scene, next to the object
  // that carries the scaffolding component.
  ASSERT_TRUE(h.BuildScene(R"({"name": "Art", "objects": [)" + text.str() + R"(,
      {"name": "Tool", "components": [{"type": "GraphicsLayoutInitializer", "rootReference": "Balloons",
        "sprites": ["art/Balloons/BalloonRed.png", "art/Balloons/Hills.png"]}]}]})"));
  // Held by reference from here on, because a second root named "Balloons" appears later and the
  // name alone no longer tells them apart.
  Transform& root = h.Find("Balloons")->GetTransform();
  ASSERT_EQ(root.ChildCount(), 12);
  Transform* red = root.GetChild(6);
  EXPECT_EQ(red->GetObject().name, "Balloon Red");
  // The middle of the picture, 319 + 151 = 470, measured from the middle of the 2732 wide image,
  // 1366, at 100 pixels a unit: -896 / 100 = -8.96. The tolerance is two pixels.
  EXPECT_NEAR(red->Position().x, (319 + 151 - 1366) / 100.0f, 0.02f);
  auto* renderer = red->GetObject().GetComponent<SpriteRenderer>();
  ASSERT_TRUE(renderer && renderer->sprite.Get());
  // The sorting order equals the layer's index from the bottom, so higher layers draw over lower
  // ones.
  EXPECT_EQ(renderer->sortingOrder, 6);

  h.Find("Tool")->GetComponent<app::GraphicsLayoutInitializer>()->MakeSceneFromPSB();
  // The scaffolding builds a new root with the same name as the imported one, so the search leaves
  // out the root already known.
  SceneObject* built = nullptr;
  for (Transform* t : h.GetEngine().Scenes().ActiveScene().Roots())
    if (t->GetObject().name == "Balloons" && t != &root) built = &t->GetObject();
  ASSERT_TRUE(built);
  Transform* graphics = built->GetTransform().GetChild(0);
  ASSERT_EQ(graphics->ChildCount(), 2);  // the hills and the red balloon, in layer order
  // The component lists the red balloon before the hills, yet the hills come first, so the order
  // is taken from the layers and not from the list.
  EXPECT_EQ(graphics->GetChild(0)->GetObject().name, "Hills");
  EXPECT_EQ(graphics->GetChild(1)->GetObject().name, "Balloon Red");
}

}  // namespace
}  // namespace kp::test
