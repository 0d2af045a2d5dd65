#include "engine/input/InputTypes.h"
#include "engine/core/RegistryBuilder.h"

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEvents.h"

namespace kp {

void RegisterInputTypes(Registry& r) {
  // The base of the user interface's and the 2D colliders' raycasters: register it before them.
  r.Add<PointerRaycaster, Component>("PointerRaycaster");
  std::vector<std::pair<std::string, Key>> keys;
  for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
    // Scene files name keys as the enum does: "Space", "A", "Digit7".
    std::string name(KeyName(static_cast<Key>(i)));
    if (name[0] >= '0' && name[0] <= '9') name = "Digit" + name;
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    keys.emplace_back(name, static_cast<Key>(i));
  }
  r.AddEnum<Key>("Key", std::move(keys));
  r.AddEnum<TouchPhase>("TouchPhase", {{"Began", TouchPhase::Began},
                                       {"Moved", TouchPhase::Moved},
                                       {"Stationary", TouchPhase::Stationary},
                                       {"Ended", TouchPhase::Ended},
                                       {"Cancelled", TouchPhase::Cancelled}});
}

}  // namespace kp
