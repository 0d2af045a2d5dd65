// Identity for everything a scene or asset file can refer to, and weak handles that read as
// missing once the object is gone (never a dangling pointer).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace kp {

struct TypeInfo;

// A stable identity per C++ type, without RTTI names.
template <class T>
const void* TypeKey() {
  static const char key = 0;
  return &key;
}

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t HandleIndex() const { return handleIndex; }
  uint32_t HandleGeneration() const { return handleGeneration; }
  // The registered type of this object, or null for unregistered helpers.
  const TypeInfo* Type() const { return typeInfo; }
  void SetType(const TypeInfo* t) { typeInfo = t; }

 private:
  uint32_t handleIndex;
  uint32_t handleGeneration;
  const TypeInfo* typeInfo = nullptr;
};

// Slot table behind the weak handles. Slots are reused with a new generation. Generations sit
// in their own array, so code checking many handles in a row (the tween update) reads 4 bytes per
// handle.
class ObjectTable {
 public:
  static Object* Lookup(uint32_t index, uint32_t generation) {
    return IsAlive(index, generation) ? objects[index] : nullptr;
  }
  // True while the object the handle was made from exists.
  static bool IsAlive(uint32_t index, uint32_t generation) {
    return index < generations.size() && generations[index] == generation;
  }
  // Every slot's generation, for loops checking many handles while no object is made or destroyed.
  static std::span<const uint32_t> Generations() { return generations; }

 private:
  friend class Object;
  static inline std::vector<Object*> objects;
  static inline std::vector<uint32_t> generations;  // starts at 1: 0 means "never set"
  static inline std::vector<uint32_t> freeSlots;
};

// A weak handle to an Object of type T (or derived).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* object) {  // NOLINT: implicit on purpose, handles are made from live objects
    if (object) {
      index = object->HandleIndex();
      generation = object->HandleGeneration();
    }
  }
  template <class U>
  Ref(const Ref<U>& other) : index(other.index), generation(other.generation) {
    static_assert(std::is_base_of_v<T, U>);
  }

  T* Get() const { return static_cast<T*>(ObjectTable::Lookup(index, generation)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return ObjectTable::IsAlive(index, generation); }  // the table alone
  bool operator==(const Ref& o) const { return index == o.index && generation == o.generation; }
  // True when the handle was never set (as opposed to set and since destroyed).
  bool IsUnset() const { return generation == 0; }

 private:
  template <class U>
  friend class Ref;
  uint32_t index = 0;
  uint32_t generation = 0;
};

}  // namespace kp
