/*
 * Checks what the app's small settings read and write in the settings store, through AppPrefs and
 * UserData. The fixture's harness supplies an open store, and the tests compare the typed
 * accessors with the raw keys beneath them, in both directions. Further tests cover values kept
 * between two runs, the shared UserData instance and the case of no open store.
 */
#include <gtest/gtest.h>

#include "app/home/HomeTypes.h"
#include "app/home/UserData.h"
#include "app/settings/AppPrefs.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/SettingsStore.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

using app::AppPrefs;
using app::UserData;

class StoredSettingsTest : public ::testing::Test {
 protected:
  // The harness is a member and therefore already built when this runs; the types are registered
  // before a test body adds a UserData.
  void SetUp() override { app::RegisterHomeTypes(Registry::Get()); }
  // Needs an open store, since it dereferences the current one.
  SettingsStore& Store() { return *SettingsStore::Current(); }
  Harness h;
};

TEST_F(StoredSettingsTest, AnEmptyStoreReadsAsAFirstRun) {
  auto* user = h.Add<UserData>("User");
  EXPECT_TRUE(AppPrefs::IsSoundEnabled());
  EXPECT_FALSE(AppPrefs::IsReviewPopupShown());
  EXPECT_EQ(AppPrefs::GetWatchedVideos(), 0);
  EXPECT_EQ(user->GetSelectedLevel(), 0);
  for (const char* key : {"sound", "videos_watched", "review_popup", "selected_level"})
    EXPECT_FALSE(Store().HasKey(key)) << key << " was written by a read";
}

// 2 and -1 are there to show that the test is "equals 1" and not "is not zero".
TEST_F(StoredSettingsTest, OnlyOneMeansOn) {
  const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (auto [stored, isOn] : cases) {
    Store().SetInt("sound", stored);
    EXPECT_EQ(AppPrefs::IsSoundEnabled(), isOn) << "sound " << stored;
    Store().SetInt("review_popup", stored);
    EXPECT_EQ(AppPrefs::IsReviewPopupShown(), isOn) << "review_popup " << stored;
  }
  // The loop left -1 behind, which reads as off, so the change to on shows that the string
  // replaced it and that the default, on, took over.
  Store().SetString("sound", "1");  // a string is not the int 1: the key reads as absent
  EXPECT_TRUE(AppPrefs::IsSoundEnabled());
}

TEST_F(StoredSettingsTest, WritersStoreTheDocumentedValues) {
  AppPrefs::SetSoundEnabled(false);
  // -5 is a fallback that no writer here stores, so a missing key cannot pass for a written value.
  EXPECT_EQ(Store().GetInt("sound", -5), 0);
  AppPrefs::SetSoundEnabled(true);
  EXPECT_EQ(Store().GetInt("sound", -5), 1);
  AppPrefs::SetReviewPopupShown();
  EXPECT_EQ(Store().GetInt("review_popup", -5), 1);
  for (int i = 0; i < 3; ++i) AppPrefs::IncreaseWatchedVideos();
  EXPECT_EQ(AppPrefs::GetWatchedVideos(), 3);
  EXPECT_EQ(Store().GetInt("videos_watched", -5), 3);
  auto* user = h.Add<UserData>("User");
  user->SetSelectedLevel(9);
  EXPECT_EQ(user->GetSelectedLevel(), 9);
  EXPECT_EQ(Store().GetInt("selected_level", -5), 9);
}

// Uses no fixture, because it needs two harnesses of its own on one folder. The inner block
// destroys the first before the second is built, as one run ends before the next begins.
TEST(StoredSettingsRunsTest, ValuesOutliveTheRun) {
  TempDir data;  // one data folder for two runs, one after the other
  {
    BootOptions options;
    options.dataDir = data.Path();
    Harness first(options);
    AppPrefs::SetSoundEnabled(false);
    AppPrefs::IncreaseWatchedVideos();
    first.Add<UserData>("User")->SetSelectedLevel(4);
  }
  BootOptions options;
  options.dataDir = data.Path();
  Harness second(options);
  EXPECT_FALSE(AppPrefs::IsSoundEnabled());
  EXPECT_EQ(AppPrefs::GetWatchedVideos(), 1);
  EXPECT_EQ(second.Add<UserData>("User")->GetSelectedLevel(), 4);
}

TEST_F(StoredSettingsTest, TheLastUserDataCreatedIsTheInstanceUntilItIsGone) {
  auto* first = h.Add<UserData>("First");
  EXPECT_EQ(UserData::Instance.Get(), first);
  auto* second = h.Add<UserData>("Second");
  EXPECT_EQ(UserData::Instance.Get(), second);
  SceneObject::Destroy(&second->GetObject());
  // The destruction is given a frame to take effect before the instance is read.
  h.Step();
  EXPECT_FALSE(UserData::Instance);  // not handed back to the first; reads as missing, never dangles
}

TEST_F(StoredSettingsTest, WithoutAStoreReadsGiveDefaultsAndWritesAreReported) {
  SettingsStore* store = SettingsStore::Current();
  SettingsStore::SetCurrent(nullptr);
  EXPECT_TRUE(AppPrefs::IsSoundEnabled());
  EXPECT_EQ(AppPrefs::GetWatchedVideos(), 0);
  AppPrefs::IncreaseWatchedVideos();
  // The store is put back before the checks, so that the key can be looked up and the harness ends
  // with the store it started with.
  SettingsStore::SetCurrent(store);
  EXPECT_TRUE(h.Log().Contains("No settings store is open; \"videos_watched\" was not saved"));
  EXPECT_FALSE(store->HasKey("videos_watched"));
}

}  // namespace
}  // namespace kp::test
