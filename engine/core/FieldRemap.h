// How each field type points the references it holds at their copies when a subtree is cloned:
// references to objects and components inside the subtree move to the copy, all others stay.
#pragma once
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace kp {

class SceneEventBase;
void RemapRecordFields(const void* recordKey, void* record, const ObjectRemap& remap);
void RemapSceneTargets(SceneEventBase& event, const ObjectRemap& remap);

template <class T, class = void>
struct FieldRemap {
  static constexpr bool kHoldsReferences = false;
  static void Apply(T&, const ObjectRemap&) {}
};

template <class T>
struct FieldRemap<Ref<T>> {
  static constexpr bool kHoldsReferences = true;
  static void Apply(Ref<T>& ref, const ObjectRemap& remap) {
    T* original = ref.Get();
    if (!original) return;
    auto it = remap.find(original);
    if (it == remap.end()) return;
    if (auto* copy = dynamic_cast<T*>(it->second)) ref = copy;
  }
};

template <class T>
struct FieldRemap<std::optional<T>> {
  static constexpr bool kHoldsReferences = FieldRemap<T>::kHoldsReferences;
  static void Apply(std::optional<T>& value, const ObjectRemap& remap) {
    if (value) FieldRemap<T>::Apply(*value, remap);
  }
};

template <class T>
struct FieldRemap<std::vector<T>> {
  static constexpr bool kHoldsReferences = FieldRemap<T>::kHoldsReferences;
  static void Apply(std::vector<T>& items, const ObjectRemap& remap) {
    for (T& item : items) FieldRemap<T>::Apply(item, remap);
  }
};

template <class T>
struct FieldRemap<T, std::enable_if_t<std::is_base_of_v<SceneEventBase, T>>> {
  static constexpr bool kHoldsReferences = true;
  static void Apply(T& event, const ObjectRemap& remap) { RemapSceneTargets(event, remap); }
};

// Records may hold references in any of their registered fields.
template <class T>
    struct FieldRemap < T,
    std::enable_if_t < std::is_class_v<T> && !std::is_base_of_v<SceneEventBase, T> && !std::is_base_of_v<Object, T> &&
        requires {
  typename T::IsRecord;
} >> {
  static constexpr bool kHoldsReferences = true;
  static void Apply(T & record, const ObjectRemap& remap) { RemapRecordFields(TypeKey<T>(), &record, remap); }
};

}  // namespace kp
