// The component reference (docs/components.md, printed by kiteplay --components), made from the
// registry: every registered component, transform, DataAsset and record type with its fields (type,
// default, meaning) and operations (argument types), and every enum's names.
#pragma once
#include <string>

namespace kp {

class Registry;

std::string MakeComponentPage(const Registry& registry);

}  // namespace kp
