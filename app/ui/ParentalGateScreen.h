// The parental gate: asks for the adult's year of birth digit by digit and lets the action waiting
// behind it run only when the year lies within the accepted range. It is the one way to a grown-up's
// pass: outside links open only while the gate of their screen holds one.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/ui/BaseMenu.h"

#include "engine/render/Texture.h"

namespace kp {
class Image;
class SceneObject;
class LocalizedText;
class StringTable;
class Text;
}  // namespace kp

namespace kp::app {

// ParentalGateScreen (a BaseMenu; fadeTime default 0.2)
//   Fields: digitFields (one label per digit, in reading order), currentDigitID (last filled label,
//   -1 when none), passedAction (what runs once a check passes), minBirthYear and maxBirthYear
//   (accepted years, both included; 0 stands for 1900 and for this year less 18, the year read from
//   the clock when the check runs), digitBoxes (the box behind each label, optional) with
//   digitBoxSprite and activeDigitBoxSprite: the box the next digit goes into shows the active
//   picture, the others the plain one.
//   Attempts: attemptsBeforeLockout wrong years in a row (default 3) lock every gate of the app for
//   lockoutSeconds of real time (default 60; the time scale does not touch it); the count of wrong
//   years lives as long as the app, through hiding, showing and scene changes, and a passed check
//   clears it. The third wrong year drops the waiting action and shows the locked look:
//   entryParts (question, boxes, keys) hidden, lockedParts shown, lockedLabel showing
//   lockedTexts[lockedTextKey] in the current language with "{time}" replaced by the time left
//   (m:ss). The locked gate closes itself after lockedNoticeSeconds (default 4, real time) or when
//   the lock ends; asked to show while locked it shows the same look and refuses the action.
//   Reason: reasonLabel (a LocalizedText beside the label of a line in the window, optional) says
//   why the gate is asked when the request names a reason: Show(passedAction, reasonKey) shows the
//   line with that key's text (the store review: "a grown-up is asked to rate the app"), Show(
//   passedAction) hides it, and so does a plain Show after the gate was hidden; the locked look
//   hides it too.
//   Operations: Show(passedAction) (stores the action, replacing one still waiting, then Show; with
//   a pass held, runs it at once instead), Show and ShowImmediate (the BaseMenu forms, then an empty
//   screen), EnterDigit(digit) (only from a tap: digits that scene wiring sends from a start, a timer
//   or a tween are refused and logged; the check runs when the last label is filled; digits after
//   it are ignored until the next show), RemoveDigit (empties the last filled label). A failed check
//   empties the labels and keeps the action; a passed one hides the gate and runs the action once.
//   A hiding gate keeps swallowing touches until its fade has ended, its keys inert. The year is
//   neither logged nor kept.
//   Pass: HasPass() holds while the action of a check passed by a tap runs, and while a holder that
//   took the pass then (KeepPass, such as the grown-ups panel) has not given it back (EndPass) or
//   gone; a scene change ends it with the gate.
class ParentalGateScreen : public BaseMenu {
 public:
  static constexpr int kOldestBirthYear = 1900;
  static constexpr int kAdultAge = 18;

  std::vector<Ref<Text>> digitFields;
  int currentDigitID = -1;
  std::function<void()> passedAction;
  int minBirthYear = 0;
  int maxBirthYear = 0;
  std::vector<Ref<Image>> digitBoxes;
  Ref<Texture> digitBoxSprite;
  Ref<Texture> activeDigitBoxSprite;
  int attemptsBeforeLockout = 3;
  float lockoutSeconds = 60;
  float lockedNoticeSeconds = 4;
  std::vector<Ref<SceneObject>> entryParts;
  std::vector<Ref<SceneObject>> lockedParts;
  Ref<Text> lockedLabel;
  Ref<StringTable> lockedTexts;
  std::string lockedTextKey = "gate.locked";
  Ref<LocalizedText> reasonLabel;

  void Show(std::function<void()> action);
  void Show(std::function<void()> action, std::string reasonKey);
  void Show() override;
  void ShowImmediate() override;
  void HideImmediate() override;
  void EnterDigit(int digit);
  void RemoveDigit();

  // The accepted years now (the zeros resolved).
  int MinYear() const;
  int MaxYear() const;
  bool IsLockedOut() const;
  // Seconds of real time until the lock ends (0 when not locked).
  double LockSecondsLeft() const;
  bool IsShown() const { return isShown; }

  bool HasPass() const;
  // Only while a passed action runs: holder keeps the pass until EndPass or until it is gone.
  bool KeepPass(Component& holder);
  void EndPass(Component& holder);

  void OnFrame() override;
  static void Register(Registry& r);

  // This year by the clock (local time). SetYearSource replaces the clock (tests); empty restores it.
  static int CurrentYear();
  static void SetYearSource(std::function<int()> source);
  // Forgets the wrong years and the lock (tests).
  static void ResetAttempts();

 protected:
  void SetPopupVisibilitySmooth(bool isVisible) override;

 private:
  void ResetScreen();
  void CheckDate();
  void ShowActiveBox();
  void ApplyLook();
  void UpdateLockedLabel();
  void RunPassed(const std::function<void()>& action);

  std::string reasonKey;  // the reason the request named; empty: no reason line
  bool isShown = false;
  bool isPassing = false;
  bool isLockedLook = false;
  double closeAt = 0;     // real time the locked look closes itself
  int shownSeconds = -1;  // the seconds the locked label shows now
  std::vector<Ref<Component>> passHolders;
};

}  // namespace kp::app
