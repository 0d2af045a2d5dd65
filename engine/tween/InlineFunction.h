// A move-only callable stored inline (no heap): tween callbacks use it so that starting,
// completing and killing tweens never allocates.
#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace kp {

template <class Signature, std::size_t Capacity = 48>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}  // NOLINT: reads like "no callback"

  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InlineFunction> &&
                                              std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
  InlineFunction(F&& f) {  // NOLINT: implicit from lambdas on purpose
    using Stored = std::decay_t<F>;
    static_assert(sizeof(Stored) <= Capacity,
                  "callback captures too much to be stored inline: capture a pointer or fewer values");
    static_assert(alignof(Stored) <= alignof(std::max_align_t), "callback capture is over-aligned");
    static_assert(std::is_nothrow_move_constructible_v<Stored>, "callback captures must be nothrow-movable");
    ::new (static_cast<void*>(storage)) Stored(std::forward<F>(f));
    invoke = [](void* self, Args... args) -> R { return (*static_cast<Stored*>(self))(std::forward<Args>(args)...); };
    if constexpr (!std::is_trivially_copyable_v<Stored> || !std::is_trivially_destructible_v<Stored>) {
      manage = [](void* destination, void* source) noexcept {
        auto* from = static_cast<Stored*>(source);
        if (destination) ::new (destination) Stored(std::move(*from));
        from->~Stored();
      };
    }
  }

  InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  explicit operator bool() const { return invoke != nullptr; }
  R operator()(Args... args) { return invoke(storage, std::forward<Args>(args)...); }

  void Reset() noexcept {
    if (manage) manage(nullptr, storage);
    invoke = nullptr;
    manage = nullptr;
  }

 private:
  void MoveFrom(InlineFunction& other) noexcept {
    if (!other.invoke) return;
    if (other.manage) {
      other.manage(storage, other.storage);
    } else {
      for (std::size_t i = 0; i < Capacity; ++i) storage[i] = other.storage[i];
    }
    invoke = other.invoke;
    manage = other.manage;
    other.invoke = nullptr;
    other.manage = nullptr;
  }

  alignas(std::max_align_t) unsigned char storage[Capacity];
  R (*invoke)(void*, Args...) = nullptr;
  // Moves the callable into destination (when not null) and destroys the source; null when the
  // callable is trivially copyable, in which case the bytes are copied.
  void (*manage)(void* destination, void* source) noexcept = nullptr;
};

using TweenCallback = InlineFunction<void(), 48>;

}  // namespace kp
