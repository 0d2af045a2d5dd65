// Shared set-up of the home screen tests: a packed catalogue (10 English previews with 6 videos,
// 8 Russian previews with 8, and a key whose asset is not a catalogue), and a small home scene with
// the list, the player, the banner, the language popup and the review controller.
#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/AppTypes.h"
#include "app/home/HomeScreen.h"
#include "app/home/LanguagePopup.h"
#include "app/home/LevelButton.h"
#include "app/home/LevelsListAdapter.h"
#include "app/home/UserData.h"
#include "app/ui/InAppReviewController.h"
#include "app/ui/VKBanner.h"
#include "app/video/VideoPlayerController.h"
#include "engine/l10n/LocalizationManager.h"
#include "engine/review/ReviewClient.h"
#include "tests/support/CatalogTestSupport.h"

namespace kp::test {

class HomeTest : public ::testing::Test {
 protected:
  HomeTest();
  ~HomeTest() override;

  // Builds the scene (the catalogue key as given) and steps until the list is built.
  void Build(const std::string& catalogueKey = "Settings", bool waitForList = true);
  void BuildScene(const std::string& catalogueKey);
  std::string Url(const std::string& language, int number) const;
  app::LevelButton* CardAt(int index) const;  // the view of item index, or null when it has none
  int Selected() const { return app::UserData::Instance->GetSelectedLevel(); }

  ContentFixture content;
  std::unique_ptr<Harness> h;
  app::HomeScreen* home = nullptr;
  app::LevelsListAdapter* list = nullptr;
  app::VideoPlayerController* player = nullptr;
  app::LanguagePopup* popup = nullptr;
  app::VKBanner* banner = nullptr;
  int loadedEvents = 0;
};

}  // namespace kp::test
