/*
 * Gives each Object a slot in ObjectTable for its lifetime. The constructor reuses the last freed
 * slot or grows objects and generations together; the destructor bumps the generation, so old
 * handles stay dead after the slot is reused.
 */
#include "engine/core/Object.h"

namespace kp {

Object::Object() {
  auto& freeSlots = ObjectTable::freeSlots;
  if (freeSlots.empty()) {
    handleIndex = static_cast<uint32_t>(ObjectTable::objects.size());
    ObjectTable::objects.push_back(nullptr);
    ObjectTable::generations.push_back(1);
  } else {
    handleIndex = freeSlots.back();
    freeSlots.pop_back();
  }
  ObjectTable::objects[handleIndex] = this;
  handleGeneration = ObjectTable::generations[handleIndex];
}

Object::~Object() {
  ObjectTable::objects[handleIndex] = nullptr;
  uint32_t& generation = ObjectTable::generations[handleIndex];
  ++generation;
  if (generation == 0) generation = 1;  // 0 means "never set"
  ObjectTable::freeSlots.push_back(handleIndex);
}

}  // namespace kp
