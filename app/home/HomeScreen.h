// The home screen: loads the episode catalogue, lists the current language's episodes and scrolls
// to the one chosen last; switches the language, plays the next episode when one ends, moves the
// focus highlight, and counts watched episodes for the one-time store review request.
#pragma once
#include <string>

#include "app/home/ContentPrefs.h"
#include "app/launch/UIScreen.h"
#include "engine/catalog/AssetReference.h"
#include "engine/core/Object.h"
#include "engine/core/SceneEvent.h"

namespace kp {
class BaseItemViewsHolder;
class Registry;
}  // namespace kp

namespace kp::app {

class LevelButton;
class LevelsListAdapter;
class ReviewPrompt;

// HomeScreen (a UIScreen)
//   Fields: onContentPrefsLoaded (raised once the catalogue has loaded and the list build has run
//   or been scheduled), levelsListAdapter (the episode list), contentPrefsReference (where the
//   catalogue is loaded from), reviewPrompt (what brings the due store review to a grown-up through
//   the parental gate); focusedLevelButton (the card whose highlight is on) and contentPrefs
//   (the loaded catalogue, kept for the scene's life) at run time.
//   Operations: getContentPrefs, SetLanguage(language) (stores 0 as the selected episode, rebuilds,
//   shows the social banner only for "Russian"), RefreshContentList, PlayNextVideo (the episode
//   after the one played, PlayedEpisode(), or closes the player after the last available one),
//   OnScrollViewFocusChanged(itemHolder), ExitGame, CheckInAppReviewPopupShouldAppear (counts an
//   episode until the review was requested; from the third on the review is due, and reviewPrompt
//   asks for it through the gate once the home screen is idle, never over an episode).
//   Before its first frame: 60 frames per second, then the catalogue load. A failed load logs
//   "AssetReference failed to load." and leaves the list empty.
class HomeScreen : public UIScreen {
 public:
  NoArgsEvent onContentPrefsLoaded;
  Ref<LevelsListAdapter> levelsListAdapter;
  AssetReferenceT<ContentPrefs> contentPrefsReference;
  Ref<ReviewPrompt> reviewPrompt;

  ContentPrefs* getContentPrefs() const { return contentPrefs.Get(); }
  LevelButton* FocusedLevelButton() const;
  void SetLanguage(const std::string& language);
  void RefreshContentList();
  void PlayNextVideo();
  void OnScrollViewFocusChanged(BaseItemViewsHolder* itemHolder);
  void ExitGame();
  void CheckInAppReviewPopupShouldAppear();
  // The current language's record of the loaded catalogue, or null.
  const LocalizedContentData* CurrentRecord() const;
  // The episode the player played last: its URL's index among the current language's available
  // episodes, or the selected episode when it played none of them. The end card and the next
  // episode follow it, so a video started by other wiring is followed by the one after it.
  int PlayedEpisode() const;

  void OnStart() override;
  void OnDestroy() override;
  static void Register(Registry& r);

 private:
  void OnContentPrefsLoaded(const AssetHandle<ContentPrefs>& obj);
  void InitContentList();
  void InitContentButtons();
  void ScrollToSelected(int selected);

  Ref<LevelButton> focusedLevelButton;
  Ref<ContentPrefs> contentPrefs;
  int initializedListener = 0;  // registration with the list's initialized notification, 0 when none
};

}  // namespace kp::app
