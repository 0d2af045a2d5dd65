/*
 * Loads the episode catalogue, fills the list from the current language's record and keeps the
 * stored selection in step with the episode that PlayNextVideo starts. Control runs from OnStart
 * through OnContentPrefsLoaded and InitContentList to InitContentButtons, with a wait in between
 * if the list is not initialized yet. SetLanguage and RefreshContentList enter the same path again
 * at InitContentList. CurrentRecord is looked up at each use, so a language switch counts at once;
 * it is null until the catalogue has loaded.
 */
#include "app/home/HomeScreen.h"

#include "app/home/LevelButton.h"
#include "app/home/LevelsListAdapter.h"
#include "app/home/ReviewPrompt.h"
#include "app/home/UserData.h"
#include "app/settings/AppPrefs.h"
#include "app/ui/VKBanner.h"
#include "app/video/VideoPlayerController.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/l10n/LocalizationManager.h"
#include "engine/platform/Application.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UIGroup.h"

namespace kp::app {

namespace {
constexpr int kFrameRate = 60;

int SelectedLevel() {
  // Without UserData the selection reads as episode 0.
  UserData* userData = UserData::Instance.Get();
  return userData ? userData->GetSelectedLevel() : 0;
}

void StoreSelectedLevel(int index) {
  if (UserData* userData = UserData::Instance.Get()) {
    userData->SetSelectedLevel(index);
  } else {
    Log::Error("HomeScreen: no UserData in the scene; the selected episode was not stored");
  }
}
}  // namespace

LevelButton* HomeScreen::FocusedLevelButton() const { return focusedLevelButton.Get(); }

void HomeScreen::OnStart() {
  Application::SetTargetFrameRate(kFrameRate);
  // The callback may run after this screen is gone, so it captures a reference it can test instead
  // of a raw pointer.
  Ref<HomeScreen> self(this);
  contentPrefsReference.LoadAssetAsync().OnCompleted([self](const AssetHandle<ContentPrefs>& handle) {
    // The scene may have ended while the catalogue was loading.
    if (HomeScreen* screen = self.Get()) screen->OnContentPrefsLoaded(handle);
  });
}

void HomeScreen::OnDestroy() {
  // The listener captures this directly, so it has to be removed before the screen goes away.
  if (LevelsListAdapter* adapter = levelsListAdapter.Get(); adapter && initializedListener)
    adapter->onInitialized.RemoveListener(initializedListener);
  initializedListener = 0;
}

void HomeScreen::OnContentPrefsLoaded(const AssetHandle<ContentPrefs>& obj) {
  if (obj.Status() != AsyncOperationStatus::Succeeded) {
    Log::Error("AssetReference failed to load.");
    // The catalogue stays unset and onContentPrefsLoaded is not raised.
    return;
  }
  // Has to be stored before the list is built, because CurrentRecord reads it.
  contentPrefs = obj.Result();
  InitContentList();
  // Also raised while the list is still waiting to be initialized, so a listener cannot count on
  // the rows being there.
  onContentPrefsLoaded.Invoke();
}

void HomeScreen::InitContentList() {
  LevelsListAdapter* adapter = levelsListAdapter.Get();
  if (!adapter) {
    Log::Error("HomeScreen on '" + GetObject().name + "': levelsListAdapter is not set; nothing is listed");
    return;
  }
  if (adapter->IsInitialized()) {
    InitContentButtons();
    return;
  }
  // A refresh during the wait comes through here again; a second listener would add every episode
  // twice.
  if (initializedListener) return;  // already waiting for the list
  initializedListener = adapter->onInitialized.AddListener([this] { InitContentButtons(); });
}

const LocalizedContentData* HomeScreen::CurrentRecord() const {
  const ContentPrefs* prefs = contentPrefs.Get();
  return prefs ? prefs->FindLanguage(LocalizationManager::Get().CurrentLanguage()) : nullptr;
}

void HomeScreen::InitContentButtons() {
  LevelsListAdapter* adapter = levelsListAdapter.Get();
  if (!adapter) return;
  // The listener serves once: it is removed on the first build, and the 0 lets a later
  // InitContentList register again and tells OnDestroy there is nothing left to remove.
  if (initializedListener) adapter->onInitialized.RemoveListener(initializedListener);
  initializedListener = 0;

  const LocalizedContentData* record = CurrentRecord();
  if (!record) return;
  // The pictures decide how many rows there are, and videosCount only which of them can be played.
  // With 5 pictures and videosCount 3, rows 0 to 4 are listed and rows 3 and 4 are not available.
  const int count = static_cast<int>(record->previewImageList.size());
  for (int i = 0; i < count; ++i) {
    ScrollViewItemModel model;
    model.contentID = i;
    model.url = contentPrefs->EpisodeUrl(*record, i);
    model.levelIcon = record->previewImageList[i];
    model.isAvailable = i < record->videosCount;
    // Rows are only appended, so a rebuild has to empty the list first, as RefreshContentList
    // does.
    adapter->Data().InsertOneAtEnd(std::move(model));
  }
  ScrollToSelected(SelectedLevel());
}

void HomeScreen::ScrollToSelected(int selected) {
  // The card before the selected one starts at the viewport's start: the selected one is second.
  if (selected < 1) return;
  // Selecting 4 puts row 3 at the start. Row 0 has no card before it, so for it the list is left
  // where it is.
  if (LevelsListAdapter* adapter = levelsListAdapter.Get()) adapter->ScrollTo(selected - 1, 0, 0);
}

void HomeScreen::SetLanguage(const std::string& language) {
  // The order matters: the rebuild finds its record by the current language and ends by scrolling
  // to the stored selection, so both must be set before it.
  LocalizationManager::Get().SetCurrentLanguage(language);
  StoreSelectedLevel(0);
  RefreshContentList();
  if (VKBanner* banner = VKBanner::Instance.Get()) {
    banner->SetButtonActive(language == "Russian");
  } else {
    Log::Error("HomeScreen.SetLanguage: no VKBanner in the scene");
  }
}

void HomeScreen::RefreshContentList() {
  LevelsListAdapter* adapter = levelsListAdapter.Get();
  if (!adapter) {
    Log::Error("HomeScreen on '" + GetObject().name + "': levelsListAdapter is not set; nothing is listed");
    return;
  }
  // If the catalogue has not loaded yet, the list stays empty after this and is filled when the
  // load completes.
  if (adapter->IsInitialized()) adapter->RemoveItemsFrom(0, adapter->GetItemsCount());
  InitContentList();
}

// Compares the player's URL with the URLs built by the same EpisodeUrl call that PlayNextVideo
// passes to Play, so an episode started there matches exactly. With no record, no player, an empty
// URL or no match, the stored selection is the answer.
int HomeScreen::PlayedEpisode() const {
  const LocalizedContentData* record = CurrentRecord();
  const VideoPlayerController* player = VideoPlayerController::Instance.Get();
  if (record && player && !player->CurrentUrl().empty()) {
    for (int i = 0; i < record->videosCount; ++i)
      if (contentPrefs->EpisodeUrl(*record, i) == player->CurrentUrl()) return i;
  }
  return SelectedLevel();
}

void HomeScreen::PlayNextVideo() {
  const LocalizedContentData* record = CurrentRecord();
  if (!record) return;
  VideoPlayerController* player = VideoPlayerController::Instance.Get();
  if (!player) {
    Log::Error("HomeScreen.PlayNextVideo: no VideoPlayerController in the scene");
    return;
  }
  // Taken once, because storing the selection and starting a video both change what PlayedEpisode
  // is worked out from.
  const int played = PlayedEpisode();
  // With videosCount 3, played episode 1 leads to 2; after episode 2 the test 3 < 3 fails, the
  // player closes and the stored selection stays as it was.
  if (played + 1 < record->videosCount) {
    StoreSelectedLevel(played + 1);
    ScrollToSelected(SelectedLevel());
    player->Play(contentPrefs->EpisodeUrl(*record, played + 1));
  } else {
    player->Close();
  }
}

void HomeScreen::OnScrollViewFocusChanged(BaseItemViewsHolder* itemHolder) {
  // A null holder or one of another type gives null here and leaves the highlight as it is.
  auto* holder = dynamic_cast<ScrollViewItemHolder*>(itemHolder);
  if (!holder) return;
  LevelButton* button = holder->levelButton.Get();
  // Focus reported again for the same card must not fade its highlight out and in.
  if (!button || button == focusedLevelButton.Get()) return;
  // There is no previous card the first time, or when it no longer exists; then only the new
  // highlight fades in. Each card fades with its own duration.
  if (LevelButton* previous = focusedLevelButton.Get())
    if (UIGroup* highlight = previous->highlightImage.Get()) TweenAlpha(*highlight, 0, previous->highlightFadeDuration);
  if (UIGroup* highlight = button->highlightImage.Get()) TweenAlpha(*highlight, 1, button->highlightFadeDuration);
  focusedLevelButton = button;
}

void HomeScreen::ExitGame() { Application::Quit(); }

void HomeScreen::CheckInAppReviewPopupShouldAppear() {
  if (AppPrefs::IsReviewPopupShown()) return;
  // Once due the count stays there until the review has been requested.
  if (AppPrefs::GetWatchedVideos() < ReviewPrompt::kEpisodesBeforeReview) AppPrefs::IncreaseWatchedVideos();
  // Read again after the increase, so the episode that reaches the threshold already makes the
  // request. Later calls find the count still there and request again until the shown flag is
  // stored.
  if (AppPrefs::GetWatchedVideos() >= ReviewPrompt::kEpisodesBeforeReview) {
    // Due, not asked here: the request reaches a grown-up through the gate once the home screen is
    // idle (the flag is stored only when the gate has passed).
    if (ReviewPrompt* prompt = reviewPrompt.Get()) {
      prompt->RequestWhenIdle();
    } else {
      Log::Error("HomeScreen: no reviewPrompt is set; the store review was not requested");
    }
  }
}

void HomeScreen::Register(Registry& r) {
  RegisterAssetReference<ContentPrefs>(r, "ContentPrefsReference");
  r.Add<HomeScreen, UIScreen>("HomeScreen")
      .Field("onContentPrefsLoaded", &HomeScreen::onContentPrefsLoaded,
             "raised once the catalogue has loaded and the list is built or scheduled")
      .Field("levelsListAdapter", &HomeScreen::levelsListAdapter, "the episode list")
      .Field("contentPrefsReference", &HomeScreen::contentPrefsReference, "where the episode catalogue is loaded from")
      .Field("reviewPrompt", &HomeScreen::reviewPrompt, "brings the due store review to a grown-up through the gate")
      .Operation("SetLanguage", &HomeScreen::SetLanguage,
                 "switches the language, selects episode 0 and rebuilds the list")
      .Operation("RefreshContentList", &HomeScreen::RefreshContentList,
                 "rebuilds the episode list for the current language")
      .Operation("PlayNextVideo", &HomeScreen::PlayNextVideo,
                 "plays the episode after the one played; after the last: closes the player")
      .Operation("OnScrollViewFocusChanged", &HomeScreen::OnScrollViewFocusChanged,
                 "moves the focus highlight to the given card")
      .Operation("ExitGame", &HomeScreen::ExitGame, "quits the app")
      .Operation("CheckInAppReviewPopupShouldAppear", &HomeScreen::CheckInAppReviewPopupShouldAppear,
                 "counts a watched episode; from the third the store review is due");
}

}  // namespace kp::app
