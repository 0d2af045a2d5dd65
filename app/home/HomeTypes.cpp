/*
 * Passes one registry through the static Register of every type named below, so that a single call
 * to RegisterHomeTypes makes them all known to it. A new component or data asset of this folder
 * needs its own line in the list.
 */
#include "app/home/HomeTypes.h"

#include "app/home/ContentPrefs.h"
#include "app/home/EpisodeEndCard.h"
#include "app/home/HomeScreen.h"
#include "app/home/LanguagePopup.h"
#include "app/home/LevelButton.h"
#include "app/home/LevelsListAdapter.h"
#include "app/home/LevelsPrefs.h"
#include "app/home/ReviewPrompt.h"
#include "app/home/ScrollViewItemHolder.h"
#include "app/home/UserData.h"
#include "app/home/VideoRequestRelay.h"
#include "engine/core/Registry.h"

namespace kp::app {

void RegisterHomeTypes(Registry& r) {
  ContentPrefs::Register(r);
  LevelsPrefs::Register(r);
  UserData::Register(r);
  LevelButton::Register(r);
  ScrollViewItemHolder::Register(r);
  LevelsListAdapter::Register(r);
  ReviewPrompt::Register(r);
  HomeScreen::Register(r);
  LanguagePopup::Register(r);
  VideoRequestRelay::Register(r);
  EpisodeEndCard::Register(r);
}

}  // namespace kp::app
