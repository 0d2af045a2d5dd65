// Owns the stored index of the episode chosen last ("selected_level") and publishes itself for the
// home screen's components.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace kp {
class Registry;
}

namespace kp::app {

class UserData : public Component {
 public:
  // No editor fields. Instance: the last UserData created (reads as missing once it is destroyed).
  // Operations: SetSelectedLevel(levelID), GetSelectedLevel() (0 when nothing is stored).
  static inline Ref<UserData> Instance;

  void OnCreate() override { Instance = this; }
  void SetSelectedLevel(int levelID);
  int GetSelectedLevel() const;

  static void Register(Registry& r);

 private:
  std::string SELECTED_LEVEL_KEY = "selected_level";  // settings-store key of the selected episode
};

}  // namespace kp::app
