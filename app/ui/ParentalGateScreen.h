// The parental gate: asks for the adult's year of birth digit by digit and lets the action waiting
// behind it run only when the year lies within the accepted range.
#pragma once
#include <functional>
#include <vector>

#include "app/ui/BaseMenu.h"

#include "engine/render/Texture.h"

namespace kp {
class Image;
class Text;
}

namespace kp::app {

// ParentalGateScreen (a BaseMenu; fadeTime default 0.2)
//   Fields: digitFields (one label per digit, in reading order), currentDigitID (last filled label,
//   -1 when none), passedAction (what runs once a check passes), minBirthYear and maxBirthYear
//   (accepted years, both included; 0 stands for 1900 and for the build year less 18), digitBoxes
//   (the box behind each label, optional) with digitBoxSprite and activeDigitBoxSprite: the box the
//   next digit goes into shows the active picture, the others the plain one.
//   Operations: Show(passedAction) (stores the action, replacing one still waiting, then Show),
//   Show and ShowImmediate (the BaseMenu forms, then an empty screen), EnterDigit(digit) (the check
//   runs when the last label is filled; digits after it are ignored until the next show),
//   RemoveDigit (empties the last filled label). A failed check empties the labels and keeps the
//   action; a passed one hides the gate and runs the action once. The year is neither logged nor kept.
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

  void Show(std::function<void()> action);
  void Show() override;
  void ShowImmediate() override;
  void EnterDigit(int digit);
  void RemoveDigit();

  void OnCreate() override;
  static void Register(Registry& r);
  // The year of this build (from the compiler's build date).
  static int BuildYear();

 private:
  void ResetScreen();
  void CheckDate();
  void ShowActiveBox();
};

}  // namespace kp::app
