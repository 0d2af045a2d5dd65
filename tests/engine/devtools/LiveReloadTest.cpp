// Live reload: a saved scene, DataAsset or picture rebuilds the scene in place keeping what did not
// change; a burst of saves reloads once; a file with errors keeps the running scene and shows them
// until it is fixed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/AssetStore.h"
#include "engine/core/SceneManager.h"
#include "engine/devtools/LiveReload.h"
#include "engine/l10n/LocalizedWidgets.h"
#include "engine/ui/Text.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

// Boots an engine with --watch and rewrites its files on disk while frames are stepped, to see
// when the scene is rebuilt and when it is left alone. Start writes two string tables and a scene
// that uses them, then loads it; Save replaces a file, and StepWall runs frames until the
// watcher's counters show a reload or a refusal. Waiting goes by wall time and not by frame count,
// because the reload waits for the files to fall quiet.
BootOptions Watching() {
  BootOptions o;
  o.flags.Set("--watch");
  return o;
}

class LiveReloadTest : public ::testing::Test {
 protected:
  Harness h{Watching()};

  // Saves as editors do: a temporary file renamed over the old one.
  void Save(const std::string& name, const std::string& text) {
    h.Temp().Write(name + ".tmp", text);
    // The rename stays within one folder, so the watched name goes from the old text to the whole
    // new text without showing a half-written file.
    std::filesystem::rename(h.Temp().File(name + ".tmp"), h.Temp().File(name));
  }
  // Steps frames for a while of wall time (the reload waits for the files to be quiet), or until done.
  bool StepWall(
      double seconds, const std::function<bool()>& done = [] { return false; }) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      // The frame comes first, so done sees what this frame did.
      h.Step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Reached when the time runs out. With the default done this is the normal end, so a caller
    // that only wants to wait ignores the result.
    return false;
  }
  std::string Table(const std::string& text) {
    return R"({"type": "StringTable", "fields": {"texts": {"title": {"English": ")" + text + R"("}}}})";
  }
  // extra lands right after object B inside the objects array, so it must bring its own leading
  // comma.
  std::string Scene(const std::string& extra = "") {
    return R"({"name": "Live", "objects": [
  {"name": "A", "components": [{"type": "Text"}, {"type": "LocalizedText", "table": ")" +
           h.Temp().File("a.json") +
           R"(", "key": "title"}]},
  {"name": "B", "components": [{"type": "Text"}, {"type": "LocalizedText", "table": ")" +
           h.Temp().File("b.json") + R"(", "key": "title"}]})" + extra + "]}";
  }
  std::string Label(const std::string& object) { return h.Find(object)->GetComponent<Text>()->text; }
  void Start() {
    h.Temp().Write("a.json", Table("Kites"));
    h.Temp().Write("b.json", Table("Balloons"));
    h.Temp().Write("scene.json", Scene());
    h.GetEngine().Scenes().LoadScenePath(h.Temp().File("scene.json"));
    h.Step(2);
    // A failed ASSERT in a helper leaves only Start, not the test that called it.
    ASSERT_TRUE(h.Find("A"));
    ASSERT_EQ(Label("A"), "Kites");
  }
  LiveReload& Reload() { return *LiveReload::Current(); }
};

TEST_F(LiveReloadTest, ASavedDataAssetRebuildsTheSceneAndUnchangedAssetsStay) {
  Start();
  ASSERT_TRUE(LiveReload::Current());
  // Only the address is kept: finding the same one after the reload shows that the table of b.json
  // stayed in place.
  const StringTable* unchanged = h.Find("B")->GetComponent<LocalizedText>()->table.Get();
  for (const char* f : {"scene.json", "a.json", "b.json"})
    EXPECT_NE(std::find(Reload().WatchedFiles().begin(), Reload().WatchedFiles().end(), h.Temp().File(f)),
              Reload().WatchedFiles().end())
        << f;
  Save("a.json", Table("Planes"));
  ASSERT_TRUE(StepWall(3, [&] { return Reload().Reloads() == 1; }));
  h.Step();
  EXPECT_EQ(Label("A"), "Planes");
  EXPECT_EQ(Label("B"), "Balloons");
  EXPECT_EQ(h.Find("B")->GetComponent<LocalizedText>()->table.Get(), unchanged);
  EXPECT_TRUE(h.Log().ContainsPrefix("Reloaded scene \"Live\" in "));
}

TEST_F(LiveReloadTest, ABurstOfSavesReloadsOnce) {
  Start();
  for (int i = 0; i < 10; ++i) {
    Save("scene.json", Scene(R"(, {"name": "Save )" + std::to_string(i) + "\"}"));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Runs the full half second instead of stopping at the first reload, so that a second one would
  // be counted.
  StepWall(0.5);
  EXPECT_EQ(Reload().Reloads(), 1);
  EXPECT_TRUE(h.Find("Save 9"));
}

TEST_F(LiveReloadTest, AFileWithErrorsKeepsTheRunningSceneAndShowsThemUntilFixed) {
  Start();
  SceneObject* running = h.Find("A");
  Save("scene.json", Scene(R"(,
  {"name": "C", "components": [{"type": "Txt"}]})"));
  ASSERT_TRUE(StepWall(3, [&] { return Reload().Refusals() == 1; }));
  EXPECT_EQ(h.Find("A"), running);
  ASSERT_FALSE(Reload().Errors().empty());
  EXPECT_EQ(Reload().Errors()[0],
            h.Temp().File("scene.json") + ":4:33: object 'C': components[0]: unknown component type 'Txt'");
  EXPECT_TRUE(Reload().IsShowingErrors());

  Save("scene.json", Scene(R"(, {"name": "C", "components": [{"type": "Text"}]})"));
  // The count is 1 and not 2 because the refused save did not count as a reload.
  ASSERT_TRUE(StepWall(3, [&] { return Reload().Reloads() == 1; }));
  EXPECT_TRUE(h.Find("C"));
  EXPECT_TRUE(Reload().Errors().empty());
  EXPECT_FALSE(Reload().IsShowingErrors());
}

TEST_F(LiveReloadTest, APictureATableLoadsIsWatchedAndReloadsTheTable) {
  std::filesystem::copy_file(std::string(KP_SOURCE_DIR) + "/assets/demo/kite.png", h.Temp().File("kite.png"));
  h.Temp().Write("pictures.json", R"({"type": "PictureTable", "fields": {"pictures": {"flag": {"English": ")" +
                                      h.Temp().File("kite.png") + R"("}}}})");
  h.Temp().Write("scene.json", R"({"name": "Pictures", "objects": [{"name": "Flag", "components": [
      {"type": "Image"}, {"type": "LocalizedImage", "table": ")" +
                                   h.Temp().File("pictures.json") + R"(", "key": "flag"}]}]})");
  h.GetEngine().Scenes().LoadScenePath(h.Temp().File("scene.json"));
  h.Step(2);
  const auto& watched = Reload().WatchedFiles();
  ASSERT_NE(std::find(watched.begin(), watched.end(), h.Temp().File("kite.png")), watched.end());
  const PictureTable* before = h.Find("Flag")->GetComponent<LocalizedImage>()->table.Get();
  // copy_file fails when its target exists, so the new picture is copied under another name and
  // then renamed over kite.png.
  std::filesystem::copy_file(std::string(KP_SOURCE_DIR) + "/assets/demo/knob.png", h.Temp().File("knob.png"));
  std::filesystem::rename(h.Temp().File("knob.png"), h.Temp().File("kite.png"));
  ASSERT_TRUE(StepWall(3, [&] { return Reload().Reloads() == 1; }));
  EXPECT_NE(h.Find("Flag")->GetComponent<LocalizedImage>()->table.Get(), before);
}

}  // namespace
}  // namespace kp::test
