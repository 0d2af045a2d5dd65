// The language popup of the home screen: one button per catalogue language, each picture marking
// whether its language is the current one; a new choice goes to the home screen.
#pragma once
#include <string>
#include <vector>

#include "app/ui/PopupBase.h"

namespace kp {
class Button;
class Registry;
}  // namespace kp

namespace kp::app {

class HomeScreen;

// LanguagePopup (a PopupBase; it lives beside the home screen, whose catalogue it reads)
//   Fields: homeScreen (source of the loaded catalogue and receiver of the choice; required),
//   buttons (button i stands for record i of the catalogue; its click passes the record's name to
//   SetLanguage). Operations: InitPopup (pictures for the current language; run before the popup
//   is seen), SetLanguage(language) (the current language does nothing at all; another one updates
//   the pictures, goes to the home screen, and the popup shrinks away). Button i shows element 0 of
//   record i's selectionButtonSprites when its name is the language, else element 1, at the
//   picture's native size. Before the catalogue has loaded both operations do nothing.
class LanguagePopup : public PopupBase {
 public:
  Ref<HomeScreen> homeScreen;
  std::vector<Ref<Button>> buttons;

  void InitPopup();
  void SetLanguage(const std::string& language);

  static void Register(Registry& r);

 private:
  void UpdateButtons(const std::string& language);
};

}  // namespace kp::app
