// The home screen on a packed catalogue: listing, scrolling to the stored episode, taps, the next
// episode, the language switch, the focus highlight and the store review check.
#include <map>
#include <set>

#include "app/home/ReviewPrompt.h"
#include "app/settings/AppPrefs.h"
#include "engine/core/AssetStore.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"
#include "tests/support/HomeTestSupport.h"

namespace kp::test {
namespace {

using app::AppPrefs;

// The English record has ten previews and six videos. The previews set the list's length and the
// videos decide which cards react, so items 0 to 5 are available and 6 to 9 are locked. Items
// count from 0 but episode files from 1: item 7 carries the url of episode 8.
TEST_F(HomeTest, ListsEveryPreviewAndOnlyEpisodesWithAVideoReact) {
  Build();
  EXPECT_EQ(loadedEvents, 1);
  ASSERT_EQ(list->GetItemsCount(), 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(list->Data()[i].contentID, i);
    EXPECT_EQ(list->Data()[i].url, Url("English", i + 1));
    EXPECT_EQ(list->Data()[i].isAvailable, i < 6) << i;
    EXPECT_TRUE(list->Data()[i].levelIcon) << i;
  }
  EXPECT_DOUBLE_EQ(list->ScrollPosition(), 0) << "stored index 0: not scrolled";
  ASSERT_TRUE(CardAt(0));
  EXPECT_TRUE(CardAt(0)->ButtonComponent()->IsInteractable());
  EXPECT_EQ(CardAt(0)->LevelImage()->GetSprite(), list->Data()[0].levelIcon.Get());
  list->ScrollTo(7, 0, 0);
  h->Step(2);
  ASSERT_TRUE(CardAt(7)) << "a recycled view is rebound to item 7";
  EXPECT_FALSE(CardAt(7)->ButtonComponent()->IsInteractable());
  EXPECT_EQ(CardAt(7)->ContentURL(), Url("English", 8));
  // Ten items are served by at most five visible views, so the cards checked here stand for a
  // window of the list, not for all of it.
  EXPECT_LE(list->VisibleItemsCount(), 5);
}

// Cards are views recycled by the list: a view that showed a locked episode and then an available
// one (or the other way round) must not keep the old number, padlock or dimming.
TEST_F(HomeTest, EveryCardShowsItsOwnNumberAndPadlockAfterItsViewIsRecycled) {
  Build();
  // The sets hold view pointers, not item indices. The same pointer found later under another
  // index is what proves that a view was reused.
  std::set<const app::LevelButton*> shownLocked, firstViews;
  int checked = 0;
  // Items without a visible view are skipped, so the checks below on set sizes and on `checked`
  // are needed to show that the loop did look at cards. An ASSERT that fails in here leaves only
  // the lambda; the test body goes on.
  auto expectBadgesInView = [&](std::set<const app::LevelButton*>* views) {
    for (int i = 0; i < list->GetItemsCount(); ++i) {
      app::LevelButton* card = CardAt(i);
      if (!card) continue;
      ++checked;
      ASSERT_TRUE(card->numberLabel && card->numberBadge && card->lockBadge) << i;
      EXPECT_EQ(card->numberLabel->GetText(), std::to_string(i + 1)) << "item " << i;
      EXPECT_EQ(card->lockBadge->IsActiveSelf(), i >= 6) << "item " << i;
      EXPECT_FLOAT_EQ(card->numberBadge->alpha, i >= 6 ? 0.45f : 1.0f) << "item " << i << ": dimmed with the card";
      ASSERT_TRUE(card->shadow) << i;
      EXPECT_FLOAT_EQ(card->shadow->GetAlpha(), i >= 6 ? 0.45f : 1.0f) << "item " << i << ": the shadow too";
      // The number badge has an alpha group of its own, so the highlight must be pinned to the
      // card's second child. Were it bound to the badge's group, the focus fade would change the
      // badge instead.
      EXPECT_EQ(&card->highlightImage->GetObject(), &card->GetTransform().GetChild(1)->GetObject())
          << "the highlight, not the badge's group";
      if (views) views->insert(card);
      if (i >= 6) shownLocked.insert(card);
    }
  };
  expectBadgesInView(&firstViews);
  ASSERT_GE(firstViews.size(), 3u);

  // Item 9 is the far end of the list, which brings locked cards into views that were made for the
  // first items.
  list->ScrollTo(9, 0, 0);
  h->Step(2);
  std::set<const app::LevelButton*> lastViews;
  expectBadgesInView(&lastViews);
  ASSERT_TRUE(CardAt(9));
  int reused = 0;
  for (const app::LevelButton* card : lastViews) reused += firstViews.count(card) ? 1 : 0;
  EXPECT_GT(reused, 0) << "views made for the first cards show the last ones";

  // The way back is the other half of the check: a view that was dimmed and padlocked has to be
  // cleared again, not just set.
  list->ScrollTo(0, 0, 0);
  h->Step(2);
  int unlocked = 0;
  // `CardAt(i)` is tested first because an available item may have no view at this scroll
  // position; a null must not be looked up as a reused card.
  for (int i = 0; i < 6; ++i) unlocked += CardAt(i) && shownLocked.count(CardAt(i)) ? 1 : 0;
  EXPECT_GT(unlocked, 0) << "a view that showed a locked card shows an available one again";
  expectBadgesInView(nullptr);
  EXPECT_GT(checked, 10);
}

TEST_F(HomeTest, AStoredIndexPutsTheCardBeforeItAtTheViewportStart) {
  h->Step();
  // The index has to be stored before the build, which reads it when it places the list. Stored 5
  // puts item 4 at the start edge, at 3936, and leaves episode index 5 as the second card in view.
  app::WriteSetting("selected_level", 5);
  Build();
  // padding 160, cards 880 with 64 between them: item 4 starts at 160 + 4 * 944.
  EXPECT_NEAR(list->ScrollPosition(), 160 + 4 * 944, 0.5);
}

TEST_F(HomeTest, TappingACardStoresLogsAndAsksForItsUrlWithoutMovingTheHighlight) {
  Build();
  // Taken before the tap so that the comparison below shows the highlight staying where it was,
  // although the stored index moves to 3.
  app::LevelButton* focused = home->FocusedLevelButton();
  std::vector<std::string> selected;
  ASSERT_TRUE(CardAt(3));
  // The listener sits beside those the scene already has on this card, so one click is seen both
  // here and by the player, whose READY! line is checked last.
  CardAt(3)->onVideoSelected.AddListener([&selected](const std::string& url) { selected.push_back(url); });
  CardAt(3)->ButtonComponent()->Click();
  EXPECT_EQ(Selected(), 3);
  EXPECT_TRUE(h->Log().Contains("Selected video url: " + Url("English", 4)));
  EXPECT_EQ(selected, std::vector<std::string>{Url("English", 4)});
  EXPECT_EQ(home->FocusedLevelButton(), focused);
  EXPECT_TRUE(h->Log().Contains("READY!")) << "the card's selection reached the player";
}

TEST_F(HomeTest, NextEpisodeFollowsTheStoredOneAndTheLastAvailableClosesThePlayer) {
  Build();
  int closed = 0;
  player->onPlayerClosed.AddListener([&closed] { ++closed; });
  // Index 4 is the last but one of the six available episodes. The first call moves to 5 and plays
  // it; the second finds no available episode at 6, closes the player and leaves 5 stored.
  app::UserData::Instance->SetSelectedLevel(4);
  // Cleared so that the READY! line and the missing selection line can be put down to the call
  // that follows.
  h->Log().Clear();
  home->PlayNextVideo();
  EXPECT_EQ(Selected(), 5);
  EXPECT_NEAR(list->ScrollPosition(), 160 + 4 * 944, 0.5) << "the new episode is the second card in view";
  EXPECT_TRUE(StepUntil(*h, [this] { return h->Log().ContainsPrefix("READY!"); }));
  EXPECT_FALSE(h->Log().ContainsPrefix("Selected video url: ")) << "next-episode play logs no selection";
  // Index 5 is file 6.mp4. Its path does not exist, so nothing really plays; a log line that
  // carries the path is the evidence that the right episode was opened.
  EXPECT_TRUE(StepUntil(*h,
                        [this] {
                          for (const auto& line : h->Log().Lines())
                            if (line.text.find("/no/such/en/6.mp4") != std::string::npos) return true;
                          return false;
                        }))
      << "the player opened episode 6: " << testing::PrintToString(h->Log().Texts());
  EXPECT_EQ(closed, 0);
  home->PlayNextVideo();
  EXPECT_EQ(closed, 1) << "after the last available episode the player closes";
  EXPECT_EQ(Selected(), 5);
}

TEST_F(HomeTest, ChangingTheLanguageStoresZeroRebuildsAndTogglesTheBanner) {
  Build();
  ASSERT_TRUE(banner->buttonRoot);
  EXPECT_FALSE(banner->buttonRoot->IsActiveSelf()) << "English: no banner";
  // A value other than 0 is stored first, otherwise the 0 read after the switch would prove
  // nothing.
  app::UserData::Instance->SetSelectedLevel(4);
  home->SetLanguage("Russian");
  EXPECT_EQ(LocalizationManager::Get().CurrentLanguage(), "Russian");
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(list->GetItemsCount(), 8);
  EXPECT_EQ(list->Data()[7].url, Url("Russian", 8));
  // In Russian the last of the eight items has a video, while in English item 7 is locked.
  // Availability therefore has to be worked out again from the new language's record.
  EXPECT_TRUE(list->Data()[7].isAvailable);
  EXPECT_TRUE(banner->buttonRoot->IsActiveSelf());
  home->SetLanguage("English");
  EXPECT_EQ(list->GetItemsCount(), 10);
  EXPECT_FALSE(banner->buttonRoot->IsActiveSelf());
}

TEST_F(HomeTest, AStoredIndexBeyondTheLanguagesCountClampsAndNextPlaysNothingBeyond) {
  h->Step();
  LocalizationManager::Get().SetCurrentLanguage("Russian");
  // Russian has items 0 to 7, so 9 lies beyond them. The clamp applies to the scroll position
  // alone: the stored 9 is left as it is, and asking for the next episode closes the player
  // without changing it.
  app::WriteSetting("selected_level", 9);
  Build();
  EXPECT_EQ(list->GetItemsCount(), 8);
  EXPECT_NEAR(list->ScrollPosition(), list->MaxScrollPosition(), 0.5) << "scrolled as far as the list goes";
  int closed = 0;
  player->onPlayerClosed.AddListener([&closed] { ++closed; });
  home->PlayNextVideo();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Selected(), 9);
}

TEST_F(HomeTest, AFocusNotificationMovesTheHighlightAndRefocusingFadesNothing) {
  Build();
  app::LevelButton* first = home->FocusedLevelButton();
  ASSERT_TRUE(first) << "the first fill reports a focus";
  // The first fade has to be over before the same card is focused again, or the check for a
  // running tween would find that one.
  h->StepSeconds(0.4);
  EXPECT_FLOAT_EQ(first->highlightImage->alpha, 1);
  home->OnScrollViewFocusChanged(list->GetFocusedItemViewsHolder());
  EXPECT_FALSE(TweenEngine::Current()->IsTweening(first->highlightImage.Get())) << "the focused card again: no fade";
  // A focus change to nothing is ignored: the card focused last keeps its highlight until another
  // one takes over.
  home->OnScrollViewFocusChanged(nullptr);
  EXPECT_EQ(home->FocusedLevelButton(), first);

  // The neighbour must have a view already, since the notification carries a views holder and an
  // item out of view has none.
  BaseItemViewsHolder* other = list->GetItemViewsHolderIfVisible(first->ContentID() + 1);
  ASSERT_TRUE(other);
  home->OnScrollViewFocusChanged(other);
  app::LevelButton* second = home->FocusedLevelButton();
  ASSERT_NE(second, first);
  // Just over 0.3 s is enough for both fades, the old card's to 0 and the new card's to 1.
  h->StepSeconds(0.31);
  EXPECT_FLOAT_EQ(first->highlightImage->alpha, 0);
  EXPECT_FLOAT_EQ(second->highlightImage->alpha, 1);
}

TEST_F(HomeTest, ACatalogueThatIsNotAContentPrefsListsNothing) {
  Build("Levels");
  // The asset itself loads, so the loaded event is still raised once. Being of another type, it
  // yields no catalogue and an empty list.
  EXPECT_EQ(loadedEvents, 1);
  EXPECT_EQ(home->getContentPrefs(), nullptr);
  EXPECT_EQ(list->GetItemsCount(), 0);
  home->PlayNextVideo();  // no record: nothing happens
  EXPECT_FALSE(h->Log().Contains("READY!"));
}

TEST_F(HomeTest, AFailedLoadLogsAndRaisesNothing) {
  Build("NoSuchKey", false);
  EXPECT_TRUE(StepUntil(*h, [this] { return h->Log().Contains("AssetReference failed to load."); }));
  // A few more frames after the error line, so that an event raised late would still be counted.
  h->Step(3);
  EXPECT_EQ(loadedEvents, 0);
  EXPECT_EQ(list->GetItemsCount(), 0);
}

// The count as before (the third episode makes the review due, a fourth leaves it at 3), but the
// review is not requested from the check: it waits for the gate (tests/app/home/GateFlowTest.cpp).
TEST_F(HomeTest, TheThirdEpisodeMakesTheReviewDueWithoutRequestingIt) {
  // Counts the clients made. A review request has to go through the factory, so 0 at the end shows
  // that the check merely marked the review as due.
  int clients = 0;
  ReviewClient::SetFactory([&] {
    ++clients;
    return std::make_unique<FailingReviewClient>(ReviewErrorCode::NoError, ReviewErrorCode::NoError);
  });
  Build();
  auto* prompt = h->Find("Canvas/Home")->GetComponent<app::ReviewPrompt>();
  ASSERT_TRUE(prompt);
  // The count stops at 3 instead of going on to 4, and the review stays due from the third call
  // on: calls 3 and 4 both find it due.
  const int expectedWatched[] = {1, 2, 3, 3};
  for (int call = 0; call < 4; ++call) {
    home->CheckInAppReviewPopupShouldAppear();
    EXPECT_EQ(AppPrefs::GetWatchedVideos(), expectedWatched[call]) << "call " << call + 1;
    EXPECT_EQ(prompt->IsDue(), call >= 2) << "call " << call + 1;
  }
  h->Step(3);
  EXPECT_EQ(clients, 0) << "nothing is asked over the episode that just ended";
  EXPECT_FALSE(AppPrefs::IsReviewPopupShown()) << "stored only once a gate has passed";
  // The factory is set on the class and captures the local `clients` by reference, so it is taken
  // out before that variable goes away.
  ReviewClient::SetFactory(nullptr);
}

// One outcome of the review routine: the results the client is told to give, how often the launch
// step should be reached, and the log line expected. `name` becomes the test's suffix, so it must
// be unique and made of letters, digits or underscores.
struct ReviewCase {
  const char* name;
  ReviewErrorCode requestError, launchError;
  int launches;
  const char* line;  // null: nothing logged
};

class ReviewFlow : public HomeTest, public ::testing::WithParamInterface<ReviewCase> {};

// The controller owns its client and drops it when the routine ends: the counts are read then.
class CountedClient : public FailingReviewClient {
 public:
  // The two counters are held by reference and written in the destructor, so they must outlive the
  // client.
  CountedClient(ReviewErrorCode request, ReviewErrorCode launch, int& requestCount, int& launchCount)
      : FailingReviewClient(request, launch), requestsOut(requestCount), launchesOut(launchCount) {}
  // The base part still exists while this body runs, so its counts can be read for the last time
  // here.
  ~CountedClient() override {
    requestsOut = RequestCount();
    launchesOut = LaunchCount();
  }

 private:
  int& requestsOut;
  int& launchesOut;
};

TEST_P(ReviewFlow, EachStepsOutcomeIsLoggedOrDropped) {
  const ReviewCase& c = GetParam();
  // -1 means that the client has not been destroyed yet. Any value from 0 up therefore gives the
  // count and also tells that the routine has ended.
  int clients = 0, requests = -1, launches = -1;
  ReviewClient::SetFactory([&]() -> std::unique_ptr<ReviewClient> {
    ++clients;
    return std::make_unique<CountedClient>(c.requestError, c.launchError, requests, launches);
  });
  Build();
  h->Log().Clear();
  app::InAppReviewController::Instance->ShowReviewRequest();
  ASSERT_EQ(clients, 1);
  ASSERT_TRUE(StepUntil(*h, [&] { return requests >= 0; })) << "the routine ended and dropped its client";
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(launches, c.launches);
  h->Step(5);
  EXPECT_EQ(clients, 1) << "nothing is retried";
  // Both the error line and the success line contain this text, so one search covers the cases in
  // which nothing may be logged.
  bool isReviewLine = false;
  for (const auto& line : h->Log().Lines()) isReviewLine |= line.text.find("In-App review") != std::string::npos;
  if (c.line) {
    EXPECT_TRUE(h->Log().Contains(c.line)) << testing::PrintToString(h->Log().Texts());
  } else {
    EXPECT_FALSE(isReviewLine) << testing::PrintToString(h->Log().Texts());
  }
}

// A failed request ends the routine: no launch and no log line. Once the request succeeds there is
// one launch, and its outcome is logged whether it fails or not.
INSTANTIATE_TEST_SUITE_P(
    Steps, ReviewFlow,
    ::testing::Values(ReviewCase{"RequestFails", ReviewErrorCode::ErrorRequestingFlow, ReviewErrorCode::NoError, 0,
                                 nullptr},
                      ReviewCase{"NoStore", ReviewErrorCode::PlayStoreNotFound, ReviewErrorCode::NoError, 0, nullptr},
                      ReviewCase{"LaunchFails", ReviewErrorCode::NoError, ReviewErrorCode::ErrorLaunchingFlow, 1,
                                 "In-App review error: ErrorLaunchingFlow"},
                      ReviewCase{"BothSucceed", ReviewErrorCode::NoError, ReviewErrorCode::NoError, 1,
                                 "No any In-App review errors"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(HomeTest, TheLanguagePopupMarksTheCurrentLanguageAndHandsOnANewOne) {
  Build();
  auto* english = h->Find("Canvas/Popup/Window/English")->GetComponent<Image>();
  auto* russian = h->Find("Canvas/Popup/Window/Russian")->GetComponent<Image>();
  const auto& records = home->getContentPrefs()->contentDataList;
  // Each button takes its picture's own size (the selected picture is the larger).
  const auto expectNativeSize = [](Image* button, Vec2 size) {
    const RectTransform& rect = *button->GetRectTransform();
    EXPECT_EQ(std::make_pair(rect.sizeDelta.x, rect.sizeDelta.y), std::make_pair(size.x, size.y))
        << button->GetObject().name;
    // `sizeDelta` equals the widget's size only while its anchors meet; with anchors apart it is
    // relative to the parent, and the comparison above would mean nothing.
    EXPECT_TRUE(rect.anchorMax == rect.anchorMin) << button->GetObject().name << ": the anchors do not meet";
  };
  const Vec2 selected{128, 128}, other{48, 48};
  popup->InitPopup();
  // Sprite 0 of a record is the picture for the selected language and sprite 1 the one for the
  // others, so the two buttons use different indices.
  EXPECT_EQ(english->GetSprite(), records[0].selectionButtonSprites[0].Get());
  EXPECT_EQ(russian->GetSprite(), records[1].selectionButtonSprites[1].Get());
  expectNativeSize(english, selected);
  expectNativeSize(russian, other);

  popup->SetLanguage("English");  // the current one: nothing at all
  // Time for a closing animation to show itself, had the call started one.
  h->Step(20);
  EXPECT_FLOAT_EQ(popup->canvasGroup->alpha, 1) << "the popup stays open";
  EXPECT_EQ(list->GetItemsCount(), 10);

  // A new language swaps both pictures and refills the list within the call; just the popup's fade
  // needs time.
  popup->SetLanguage("Russian");
  EXPECT_EQ(english->GetSprite(), records[0].selectionButtonSprites[1].Get());
  EXPECT_EQ(russian->GetSprite(), records[1].selectionButtonSprites[0].Get());
  expectNativeSize(english, other);
  expectNativeSize(russian, selected);
  EXPECT_EQ(list->GetItemsCount(), 8);
  h->StepSeconds(0.25);
  EXPECT_FLOAT_EQ(popup->canvasGroup->alpha, 0) << "the popup shrank away";
}

TEST_F(HomeTest, TheLanguagePopupBeforeTheCatalogueDoesNothing) {
  BuildScene("Settings");
  h->Log().Clear();
  // With no catalogue there are no records to take pictures or languages from. Both calls have to
  // return without a log line, and the language stays English.
  popup->InitPopup();
  popup->SetLanguage("Russian");
  EXPECT_EQ(LocalizationManager::Get().CurrentLanguage(), "English");
  EXPECT_TRUE(h->Log().Lines().empty()) << testing::PrintToString(h->Log().Texts());
}

TEST_F(HomeTest, TheBannerLabelPlaysOnceUntilReportedHidden) {
  Build();
  auto* label = h->Find("Canvas/Banner/Label");
  banner->ShowLabel();
  EXPECT_FALSE(banner->isLabelVisible) << "only for Russian";
  LocalizationManager::Get().SetCurrentLanguage("Russian");
  banner->ShowLabel();
  EXPECT_TRUE(banner->isLabelVisible);
  // The second call comes 0.2 s into a move of 0.5 s, and the position is read at 0.55 s. Had the
  // call restarted the move, it would last until 0.7 s and the label would not be at 100 yet.
  h->StepSeconds(0.2);
  banner->ShowLabel();  // already sent in: not restarted
  h->StepSeconds(0.35);
  EXPECT_NEAR(label->GetTransform().LocalPosition().x, 100, 0.01) << "one move of 0.5 s has ended";
  EXPECT_FALSE(banner->isLabelVisible) << "the animation's end reported the label hidden";
  // Put back to its start by hand, so that the replay begins from the same place as the first run.
  label->GetTransform().SetLocalPosition({0, 0, 0});
  banner->ShowLabel();
  EXPECT_TRUE(banner->isLabelVisible) << "it plays again";
}

TEST_F(HomeTest, TheBannerButtonShowsOnlyForRussian) {
  Build();
  // Passing true is a request that the banner grants for Russian alone; false hides the button
  // even then.
  banner->SetButtonActive(true);
  EXPECT_FALSE(banner->buttonRoot->IsActiveSelf());
  LocalizationManager::Get().SetCurrentLanguage("Russian");
  banner->SetButtonActive(true);
  EXPECT_TRUE(banner->buttonRoot->IsActiveSelf());
  banner->SetButtonActive(false);
  EXPECT_FALSE(banner->buttonRoot->IsActiveSelf());
  EXPECT_EQ(app::VKBanner::Instance.Get(), banner);
}

}  // namespace
}  // namespace kp::test

namespace kp::test {
namespace {

// One truncated, empty or non-picture preview among them refused the whole catalogue: no card, no
// message. Each shows the placeholder card picture instead, named in the log; the rest stay.
TEST_F(HomeTest, ABrokenPreviewShowsThePlaceholderAndTheRestOfTheListStays) {
  const std::string png = ReadFile(std::string(KP_SOURCE_DIR) + "/assets/demo/knob.png");
  // The keys are file numbers, counted from 1, so items 2, 4 and 6 are affected. The first entry
  // keeps a valid PNG start and breaks off in the middle, the second has no bytes, and the third
  // has no picture header.
  const std::map<int, std::string> broken = {
      {3, png.substr(0, png.size() / 2)}, {5, ""}, {7, "not a picture, only words"}};
  for (const auto& [number, bytes] : broken)
    content.Write("previews/English/" + std::to_string(number) + ".png", bytes);
  // The broken files replace good ones in the content folder and reach the scene through the pack,
  // so packing must come after the writes and before the build.
  content.Pack();
  Build();
  EXPECT_EQ(loadedEvents, 1);
  ASSERT_EQ(list->GetItemsCount(), 10);
  // Compared by pointer below, which relies on the asset store handing out the same texture here
  // as the one the catalogue put in place of the broken previews.
  const Texture* placeholder = h->GetEngine().Assets().Load<Texture>(app::ContentPrefs::kPicturePlaceholder);
  ASSERT_TRUE(placeholder);
  for (int i = 0; i < 10; ++i) {
    const bool isBroken = broken.count(i + 1) > 0;
    EXPECT_EQ(list->Data()[i].levelIcon.Get() == placeholder, isBroken) << "item " << i;
    EXPECT_TRUE(list->Data()[i].levelIcon) << i;
  }
  for (const auto& [number, bytes] : broken) {
    // One error line must name both the file and the replacement, so a general failure message
    // does not count.
    bool isNamed = false;
    for (const auto& line : h->Log().Lines())
      isNamed |= line.level == LogLevel::Error &&
                 line.text.find("previews/English/" + std::to_string(number) + ".png") != std::string::npos &&
                 line.text.find("is shown in its place") != std::string::npos;
    EXPECT_TRUE(isNamed) << number << ": " << testing::PrintToString(h->Log().Texts());
  }
  EXPECT_FALSE(h->Log().Contains("AssetReference failed to load."));
}

}  // namespace
}  // namespace kp::test
