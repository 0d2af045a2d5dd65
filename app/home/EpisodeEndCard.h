// The card the home screen's player shows after an episode's last frame: the next episode's preview,
// played after a few seconds (a sun ring fills meanwhile) or on a tap, and keys to watch the episode
// again or go home; after the last available episode only those two keys.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"

namespace kp {
class Image;
class Registry;
class SceneObject;
class UIGroup;
}  // namespace kp

namespace kp::app {

class HomeScreen;

// EpisodeEndCard (inside the player screen, above the picture)
//   Fields: onNext (raised when the next episode is to play: after nextDelay or a tap on the card;
//   the home scene wires it to HomeScreen.PlayNextVideo), homeScreen (the catalogue and the
//   episode that played, HomeScreen.PlayedEpisode), group (the card's overlay: alpha 0 and no input
//   while hidden), nextCard (shown while an episode follows), nextPreview (shows its preview),
//   lastCard (shown instead after the last available episode), ring (the pieces of the countdown ring in the order they
//   fill, each an Image filled from where the previous one ends), nextDelay (seconds before the next episode plays by
//   itself; 5), fadeDuration (the card's fade-in; 0.2). Operations: Show (wired to the player's end of playback), Next,
//   Again (the episode just watched from its start), Home (closes the player), HideNow (wired to the start of a video).
class EpisodeEndCard : public Component {
 public:
  NoArgsEvent onNext;
  Ref<HomeScreen> homeScreen;
  Ref<UIGroup> group;
  Ref<SceneObject> nextCard;
  Ref<Image> nextPreview;
  Ref<SceneObject> lastCard;
  std::vector<Ref<Image>> ring;
  float nextDelay = 5;
  float fadeDuration = 0.2f;

  void Show();
  void Next();
  void Again();
  void Home();
  void HideNow();
  bool IsShown() const { return isShown; }
  bool HasNext() const { return isCounting; }
  // How much of the countdown has passed, 0 to 1 (the ring's fill).
  float Progress() const;

  void OnEnable() override { HideNow(); }
  void OnFrame() override;
  static void Register(Registry& r);

 private:
  // Leaves the card without a fade (the player fades or restarts underneath) and without input.
  void Leave();
  void FillRing(float progress);
  bool isShown = false;
  bool isCounting = false;
  float elapsed = 0;
};

}  // namespace kp::app
