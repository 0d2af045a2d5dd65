// Brings the store review request to a grown-up: once the review is due it waits until the home
// screen is idle (no episode, no popup, no touch), then asks through the parental gate; only a passed
// gate requests the review, so no prompt ever reaches the child.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace kp {
class Registry;
class UIGroup;
}  // namespace kp

namespace kp::app {

class ParentalGateScreen;

// ReviewPrompt
//   Fields: parentalGateScreen (the gate the request goes through; required), screens (the groups
//   that must all be hidden, alpha 0 and not blocking, for the home screen to be idle: the player
//   screen, popups, the gate, the fader's cover), idleSeconds (how long, in real time, the screen
//   must stay idle with no finger down before asking; default 2), reasonKey (the key of the gate's
//   line saying why it asks; default "gate.reason.review").
//   Due: the review has not been requested and at least three episodes were counted (the stored
//   settings, read when it starts), or RequestWhenIdle was called. Once due and idle it shows the
//   gate, at most once in a run of the app: a gate closed unpassed asks again at a later start.
//   A passed gate stores that the review was requested, then asks InAppReviewController for it.
//   Operations: RequestWhenIdle.
class ReviewPrompt : public Component {
 public:
  Ref<ParentalGateScreen> parentalGateScreen;
  std::vector<Ref<UIGroup>> screens;
  float idleSeconds = 2;
  std::string reasonKey = "gate.reason.review";
  // Episodes watched before the review is due (HomeScreen counts them up to this).
  static constexpr int kEpisodesBeforeReview = 3;

  void RequestWhenIdle() { isDue = true; }
  bool IsDue() const { return isDue; }
  // Whether the gate was shown for the review in this run of the app (tests reset it).
  static bool IsAskedInThisRun() { return isAskedInThisRun; }
  static void ResetRun() { isAskedInThisRun = false; }

  void OnStart() override;
  void OnFrame() override;
  static void Register(Registry& r);

 private:
  bool IsIdle() const;
  void Ask();

  static inline bool isAskedInThisRun = false;
  bool isDue = false;
  double idleSince = -1;  // real time the idle spell began, -1 when busy
};

}  // namespace kp::app
