/*
 * Reads and writes the chosen episode's index in the settings store under one key. No copy is kept
 * in the component, and no range is checked, so a reader must test the index against its own list.
 */
#include "app/home/UserData.h"

#include "app/settings/AppPrefs.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"

namespace kp::app {

void UserData::SetSelectedLevel(int levelID) { WriteSetting(SELECTED_LEVEL_KEY.c_str(), levelID); }

// The fallback 0 is also the index of the first episode, so the two cases look alike to the
// caller.
int UserData::GetSelectedLevel() const { return ReadSetting(SELECTED_LEVEL_KEY.c_str(), 0); }

void UserData::Register(Registry& r) {
  r.Add<UserData, Component>("UserData")
      .Operation("SetSelectedLevel", &UserData::SetSelectedLevel, "stores the index of the episode chosen last")
      .Operation("GetSelectedLevel", &UserData::GetSelectedLevel,
                 "the stored index of the episode chosen last; 0 when none");
}

}  // namespace kp::app
