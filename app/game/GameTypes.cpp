#include "app/game/GameTypes.h"

#include "app/game/LessonData.h"

namespace kp::app {

void RegisterGameTypes(Registry& registry) { LessonData::Register(registry); }

}  // namespace kp::app
