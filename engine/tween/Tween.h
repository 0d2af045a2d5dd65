// Handles to tweens and sequences. A handle is 8 bytes, copyable, and reads as inactive once its
// tween has died; every operation on a dead (or never set) handle does nothing.
//
//   Tween t = TweenLocalScale(popup, {1, 1, 1}, 0.2f);
//   t.SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([this] { isOpen = true; });
//   co_await t.Wait();
//
// Handles forward to the current TweenEngine (TweenEngine::Current()).
#pragma once
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/InlineFunction.h"

namespace kp {

class TweenEngine;

// How a tween with several loops goes on after each loop: from its start again, back and forth,
// or from where the previous loop ended (each loop adds the full change once more).
enum class LoopType : uint8_t { Restart, Yoyo, Incremental };

std::string_view LoopTypeName(LoopType type);

// The identity of a tween target: the address of the most derived object, so that a component
// seen through any of its bases (a Transform, a HasAlpha) names the same target.
template <class T>
const void* TweenTargetKey(const T* object) {
  if constexpr (std::is_polymorphic_v<T>) {
    return object ? dynamic_cast<const void*>(object) : nullptr;
  } else {
    return object;
  }
}

class Tween {
 public:
  Tween() = default;

  bool operator==(const Tween&) const = default;
  // True once the handle was given a tween (which may have died since); see IsActive.
  bool IsSet() const { return generation != 0; }
  uint32_t Index() const { return index; }
  uint32_t Generation() const { return generation; }
  uint64_t Bits() const { return (static_cast<uint64_t>(generation) << 32) | index; }
  static Tween FromBits(uint64_t bits) { return Tween(static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32)); }

  // Settings. Timing settings (delay, loops) must be made before the tween starts running or is
  // placed in a sequence; later calls are ignored. Each returns the handle for chaining.
  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);  // only a delay greater than 0 has an effect; applied once
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);  // 0 or 1: once; -1: endless
  Tween& SetAutoKill(bool isAutoKill);                            // on by default: a completed tween dies
  Tween& SetUpdate(bool isUnscaled);  // true: counts unscaled time (runs while time scale is 0)
  Tween& SetTarget(const void* key);
  template <class T>
  Tween& SetTarget(const T* object) {
    return SetTarget(TweenTargetKey(object));
  }
  Tween& OnComplete(TweenCallback callback);      // after the last loop
  Tween& OnStepComplete(TweenCallback callback);  // after each loop (the last one too)
  Tween& OnRewind(TweenCallback callback);        // on reaching its start while running backwards

  // Control. Nested tweens (inside a sequence) follow their sequence; these calls ignore them.
  void Pause();
  void Play();  // resumes in its current direction
  void PlayForward();
  void PlayBackwards();
  void Restart();   // back to the start (no callbacks), delay again, playing forwards
  void Complete();  // jumps to the end, raising step-complete and complete callbacks
  void Kill(bool complete = false);

  bool IsActive() const;  // alive: running, paused, or completed with auto-kill off
  bool IsPlaying() const;
  bool IsComplete() const;
  bool IsBackwards() const;
  // Times on a timeline are doubles, so a length read back places a step exactly at the end.
  double Elapsed() const;                           // time into the run, loops included, delay excluded
  double Duration(bool includeLoops = true) const;  // -1 for endless loops when includeLoops
  int CompletedLoops() const;

  // For routines: `co_await tween.Wait();` ends when the tween completes or dies;
  // `co_await tween.WaitRewind();` ends when a backward run reaches the start, or the tween dies.
  RoutineWaitAwaiter Wait() const;
  RoutineWaitAwaiter WaitRewind() const;

 protected:
  friend class TweenEngine;
  Tween(uint32_t i, uint32_t g) : index(i), generation(g) {}
  uint32_t index = 0;
  uint32_t generation = 0;
};

// A timeline of tweens, callbacks and intervals that plays as one tween. A step's start on the
// timeline is its placement time plus its own delay: Append places at the timeline's current
// length, Join at the start of the tween placed just before, Insert at a given time. Steps must be
// added before the sequence starts running (the frame after it was made).
class Sequence : public Tween {
 public:
  Sequence() = default;
  Sequence& Append(Tween tween);
  Sequence& Join(Tween tween);
  Sequence& Insert(double time, Tween tween);
  Sequence& AppendInterval(double seconds);
  Sequence& PrependInterval(double seconds);
  Sequence& AppendCallback(TweenCallback callback);
  Sequence& InsertCallback(double time, TweenCallback callback);

 private:
  friend class TweenEngine;
  Sequence(uint32_t i, uint32_t g) : Tween(i, g) {}
};

static_assert(sizeof(Tween) == 8);

}  // namespace kp
