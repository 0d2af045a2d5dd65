/*
 * Builds a name and value list for each of the two enums from EaseName and LoopTypeName, then
 * hands both lists to the registry.
 */
#include "engine/tween/TweenTypes.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace kp {

void RegisterTweenTypes(Registry& registry) {
  std::vector<std::pair<std::string, Ease>> eases;
  // The cast relies on Ease values running from 0 to kEaseCount - 1 without gaps.
  for (int i = 0; i < kEaseCount; ++i) {
    auto ease = static_cast<Ease>(i);
    eases.emplace_back(std::string(EaseName(ease)), ease);
  }
  registry.AddEnum<Ease>("Ease", std::move(eases));
  std::vector<std::pair<std::string, LoopType>> loops;
  for (LoopType type : {LoopType::Restart, LoopType::Yoyo, LoopType::Incremental})
    loops.emplace_back(std::string(LoopTypeName(type)), type);
  registry.AddEnum<LoopType>("LoopType", std::move(loops));
}

}  // namespace kp
