// Calls an operation by name on a direct child found by (part of) its name.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace kp::app {

// InvokeEventOnChild
//   childName         the name, or the part of a name, to look for (case counts)
//   eventName         the operation to call, without an argument
//   canBePartOfName   default true: the child's name contains childName; false: equals it
//   Invoke()          the first direct child that matches (inactive ones too) gets eventName on
//                     every component that has it (the engine's by-name dispatch). No matching
//                     child, or no receiver on it, is logged as an error naming both.
class InvokeEventOnChild : public Component {
 public:
  std::string childName;
  std::string eventName;
  bool canBePartOfName = true;

  void Invoke();

  static void Register(Registry& r);
};

}  // namespace kp::app
