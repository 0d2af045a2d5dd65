#include "app/home/HomeTypes.h"

#include "app/home/ContentPrefs.h"
#include "app/home/LevelsPrefs.h"
#include "app/home/UserData.h"
#include "engine/core/Registry.h"

namespace kp::app {

void RegisterHomeTypes(Registry& r) {
  ContentPrefs::Register(r);
  LevelsPrefs::Register(r);
  UserData::Register(r);
}

}  // namespace kp::app
