// What the registry knows of a type, gathered the way tools show it: every field and operation
// (its bases' first; a name a derived type declares again hides the base's), default values, and
// the current values of a live object.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Registry.h"

namespace kp {

std::vector<const FieldInfo*> AllFields(const TypeInfo& type);
std::vector<const OperationInfo*> AllOperations(const TypeInfo& type);
// Field name to the value a fresh instance holds (empty for abstract types).
nlohmann::json DefaultValues(const TypeInfo& type);
// Field name to the value the object holds now.
nlohmann::json CurrentValues(const Object& object);
// Types that scene files name: components, transforms, DataAssets, records, each by name.
bool IsComponentType(const TypeInfo& type);
bool IsTransformType(const TypeInfo& type);
bool IsDataAssetType(const TypeInfo& type);

}  // namespace kp
