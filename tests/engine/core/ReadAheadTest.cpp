// Reading a document's files ahead in the background: what is decoded off the main thread and
// found by the loads after, a document that does not parse, what nobody asked for, and a scene
// prepared before its load.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

struct Blob : Asset {
  bool isReadAhead = false;
};

class ReadAheadTest : public ::testing::Test {
 protected:
  ReadAheadTest() {
    for (const char* name : {"a.blob", "b.blob", "c.blob"}) h.Temp().Write(name, "x");
    h.Temp().Write("doc.json", R"({"files": ["a.blob", {"deeper": ["b.blob", "c.blob", "a.blob"]}, "missing.blob"]})");
    h.Temp().Write("broken.json", R"({"files": ["a.blob", )");
    h.Temp().Write("scene.json",
                   R"({"name": "Blobs", "objects": [{"name": "A", "note": ["a.blob", "b.blob", "c.blob"]}]})");
    Store().RegisterLoader(
        &blobKey, ".blob",
        [this](const std::string&, std::string&) -> std::unique_ptr<Asset> {
          ++directLoads;
          return std::make_unique<Blob>();
        },
        [this](const std::string&) -> AssetStore::Finish {
          if (std::this_thread::get_id() != mainThread) ++workerReads;
          return [](std::string&) -> std::unique_ptr<Asset> {
            auto blob = std::make_unique<Blob>();
            blob->isReadAhead = true;
            return blob;
          };
        });
  }
  AssetStore& Store() { return h.GetEngine().Assets(); }
  void WaitReady(const AssetStore::BackgroundReadAhead& ahead) {
    for (int i = 0; i < 5000 && !ahead.IsReady(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(ahead.IsReady());
  }
  Blob* LoadBlob(const std::string& name) {
    std::string error;
    return dynamic_cast<Blob*>(Store().Load(h.Temp().File(name), nullptr, error));
  }
  Harness h;
  static inline const int blobKey = 0;
  std::thread::id mainThread = std::this_thread::get_id();
  std::atomic<int> workerReads{0};
  int directLoads = 0;
};

TEST_F(ReadAheadTest, TheNamedFilesAreDecodedOnAWorkerAndFoundByTheirLoads) {
  // Absolute names, as the temporary folder is not the assets root.
  h.Temp().Write("doc.json", "{\"files\": [\"" + h.Temp().File("a.blob") + "\", {\"deeper\": [\"" +
                                 h.Temp().File("b.blob") + "\", \"" + h.Temp().File("c.blob") + "\", \"" +
                                 h.Temp().File("a.blob") + "\"]}, \"" + h.Temp().File("missing.blob") + "\"]}");
  AssetStore::BackgroundReadAhead ahead(Store(), h.Temp().File("doc.json"));
  WaitReady(ahead);
  ahead.Adopt();
  EXPECT_EQ(workerReads, 3) << "each file on disk once";
  for (const char* name : {"a.blob", "b.blob", "c.blob"}) {
    Blob* blob = LoadBlob(name);
    ASSERT_NE(blob, nullptr) << name;
    EXPECT_TRUE(blob->isReadAhead) << name;
  }
  EXPECT_EQ(directLoads, 0);
}

TEST_F(ReadAheadTest, ABrokenOrMissingDocumentLeavesNothingAndItsLoadReportsTheFault) {
  for (const char* doc : {"broken.json", "nowhere.json"}) {
    AssetStore::BackgroundReadAhead ahead(Store(), h.Temp().File(doc));
    WaitReady(ahead);
    ahead.Adopt();
    EXPECT_EQ(workerReads, 0) << doc;
    std::string error;
    EXPECT_EQ(Store().Load(h.Temp().File(doc), nullptr, error), nullptr) << doc;
    EXPECT_NE(error.find(doc), std::string::npos) << error;
  }
}

TEST_F(ReadAheadTest, WhatNoLoadAskedForGoesWithTheJob) {
  std::string names =
      "[\"" + h.Temp().File("a.blob") + "\", \"" + h.Temp().File("b.blob") + "\", \"" + h.Temp().File("c.blob") + "\"]";
  h.Temp().Write("doc.json", "{\"files\": " + names + "}");
  {
    AssetStore::BackgroundReadAhead ahead(Store(), h.Temp().File("doc.json"));
    WaitReady(ahead);
    ahead.Adopt();
    EXPECT_TRUE(LoadBlob("a.blob")->isReadAhead);
  }
  EXPECT_FALSE(LoadBlob("b.blob")->isReadAhead) << "read afresh once the job is gone";
  EXPECT_EQ(directLoads, 1);
  // A job dropped unready still waits for its worker (nothing outlives it).
  Store().ReleaseAll();
  { AssetStore::BackgroundReadAhead dropped(Store(), h.Temp().File("doc.json")); }
}

TEST_F(ReadAheadTest, AJobOutlivesItsStore) {
  // As at shutdown, when the store goes before a scene change or content load that was waiting.
  auto store = std::make_unique<AssetStore>(h.Temp().Path());  // doc.json's names are relative to it
  store->RegisterLoader(&blobKey, ".blob", nullptr, [this](const std::string&) -> AssetStore::Finish {
    ++workerReads;
    return [](std::string&) -> std::unique_ptr<Asset> { return std::make_unique<Blob>(); };
  });
  auto ahead = std::make_unique<AssetStore::BackgroundReadAhead>(*store, h.Temp().File("doc.json"));
  WaitReady(*ahead);
  ahead->Adopt();
  ASSERT_EQ(workerReads, 3);
  auto late = std::make_unique<AssetStore::BackgroundReadAhead>(*store, h.Temp().File("doc.json"));
  store.reset();
  late->Adopt();  // nothing to hand over any more
  late.reset();
  ahead.reset();
}

TEST_F(ReadAheadTest, APreparedSceneIsReadWhileFramesGoOnAndGoesWithItsLoad) {
  std::string names =
      "[\"" + h.Temp().File("a.blob") + "\", \"" + h.Temp().File("b.blob") + "\", \"" + h.Temp().File("c.blob") + "\"]";
  h.Temp().Write("scene.json", "{\"name\": \"Blobs\", \"objects\": [{\"name\": \"A\"}], \"files\": " + names + "}");
  h.Temp().Write("build.json",
                 "{\"scenes\": [{\"name\": \"Blobs\", \"path\": \"" + h.Temp().File("scene.json") + "\"}]}");
  auto& scenes = h.GetEngine().Scenes();
  ASSERT_TRUE(scenes.LoadBuildList(h.Temp().File("build.json")));
  scenes.PrepareScene("Blobs");
  scenes.PrepareScene("Unknown");  // not in the build list: nothing, and the preparation stays
  for (int i = 0; i < 5000 && workerReads < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(workerReads, 3);
  ASSERT_TRUE(scenes.LoadScene("Blobs"));
  h.Step();
  EXPECT_EQ(scenes.ActiveScene().name, "Blobs");
  // The scene's objects name no asset field, so nothing loaded them; the preparation is gone with
  // the switch, and a load now reads the file where it asks for it.
  EXPECT_FALSE(LoadBlob("a.blob")->isReadAhead);
  EXPECT_EQ(directLoads, 1);
}

// The switch to a prepared scene builds the document its worker read and parsed, without reading
// the file again; a file changed after that read is read afresh. (The changed file here keeps its
// size, and in the first case its time of change too, so only the hand-over explains "Ahead".)
TEST_F(ReadAheadTest, APreparedSceneHandsItsParsedDocumentToTheSwitch) {
  struct Case {
    const char* name;
    bool isTouched;
    const char* built;
  };
  for (const Case& c : {Case{"unchanged since the read", false, "Ahead"}, Case{"changed since", true, "Fresh"}}) {
    SCOPED_TRACE(c.name);
    Harness fresh;
    const std::string names = "[\"" + h.Temp().File("a.blob") + "\", \"" + h.Temp().File("b.blob") + "\", \"" +
                              h.Temp().File("c.blob") + "\"]";
    auto body = [&](const char* object) {
      return "{\"name\": \"Blobs\", \"objects\": [{\"name\": \"" + std::string(object) + "\"}], \"files\": " + names +
             "}";
    };
    fresh.Temp().Write("scene.json", body("Ahead"));
    fresh.Temp().Write("build.json",
                       "{\"scenes\": [{\"name\": \"Blobs\", \"path\": \"" + fresh.Temp().File("scene.json") + "\"}]}");
    std::atomic<int> reads{0};
    fresh.GetEngine().Assets().RegisterLoader(
        &blobKey, ".blob", nullptr, [&](const std::string&) -> AssetStore::Finish {
          ++reads;
          return [](std::string&) -> std::unique_ptr<Asset> { return std::make_unique<Blob>(); };
        });
    auto& scenes = fresh.GetEngine().Scenes();
    ASSERT_TRUE(scenes.LoadBuildList(fresh.Temp().File("build.json")));
    scenes.PrepareScene("Blobs");
    for (int i = 0; i < 5000 && reads < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(reads, 3);
    const std::string file = fresh.Temp().File("scene.json");
    const auto readAt = std::filesystem::last_write_time(file);
    fresh.Temp().Write("scene.json", body("Fresh"));
    std::filesystem::last_write_time(file, c.isTouched ? readAt + std::chrono::seconds(2) : readAt);
    ASSERT_TRUE(scenes.LoadScene("Blobs"));
    fresh.Step();
    EXPECT_EQ(scenes.ActiveScene().name, "Blobs");
    EXPECT_NE(fresh.Find(c.built), nullptr);
  }
}

}  // namespace
}  // namespace kp::test
