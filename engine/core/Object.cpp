#include "engine/core/Object.h"

namespace kp {

Object::Object() {
  auto& slots = ObjectTable::slots;
  auto& freeSlots = ObjectTable::freeSlots;
  if (freeSlots.empty()) {
    handleIndex = static_cast<uint32_t>(slots.size());
    slots.push_back({});
  } else {
    handleIndex = freeSlots.back();
    freeSlots.pop_back();
  }
  slots[handleIndex].object = this;
  handleGeneration = slots[handleIndex].generation;
}

Object::~Object() {
  auto& slot = ObjectTable::slots[handleIndex];
  slot.object = nullptr;
  ++slot.generation;
  if (slot.generation == 0) slot.generation = 1;  // 0 means "never set"
  ObjectTable::freeSlots.push_back(handleIndex);
}

}  // namespace kp
