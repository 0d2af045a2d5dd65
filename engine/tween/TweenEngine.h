// The tweening engine: a pool of tween records advanced once per frame. Single-threaded; callbacks
// may start, kill and await other tweens.
//
// One path with an accelerator: every tween runs by its record's step, except while its next
// frames are plain writes, when the lanes (TweenLanes.h) step it from dense copies. Order: each
// update first runs the lanes (steady transform tweens, then sequences in a quiet stretch, those
// with setters last), each kind in the order they joined, then every other tween in start order: those starting,
// reaching a loop's end or their end (with their callbacks, always from the records), and every tween with a setter.
//
// Timing: a tween made before the engine's update of a frame (input, OnFrame, routines) starts
// counting at the next frame, so a tween of duration d made at game time T completes in the frame
// whose time is T + d. (Without BeginFrame calls, as in a bare engine, a tween advances from the
// next Update.) Tweens made by callbacks during an update start with the next update.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace kp {

// A getter or setter of a tweened value, stored inline; captures must be trivially copyable
// (pointers, handles, plain values). call returns false when the target is gone, which kills the
// tween (or, inside a sequence, stops it from writing).
struct TweenAccessor {
  static constexpr std::size_t kCapacity = 24;
  union {
    bool (*call)(void* self, void* value) = nullptr;
    bool (*callFloat)(void* self, float value);  // setters of float values take them in a register
  };
  alignas(8) unsigned char storage[kCapacity] = {};

  template <class V, class F>
  static TweenAccessor Setter(F f) {
    TweenAccessor a;
    a.Store(f);
    if constexpr (std::is_same_v<V, float>) {
      a.callFloat = [](void* self, float v) -> bool { return CallSetter(*static_cast<F*>(self), v); };
      return a;
    }
    a.call = [](void* self, void* value) -> bool {
      return CallSetter(*static_cast<F*>(self), *static_cast<const V*>(value));
    };
    return a;
  }
  // Getters are either `V()` or `bool(V& out)` (false when the target is gone).
  template <class V, class F>
  static TweenAccessor Getter(F f) {
    TweenAccessor a;
    a.Store(f);
    a.call = [](void* self, void* value) -> bool {
      F& fn = *static_cast<F*>(self);
      V& out = *static_cast<V*>(value);
      if constexpr (std::is_invocable_r_v<bool, F&, V&>) {
        return fn(out);
      } else {
        out = fn();
        return true;
      }
    };
    return a;
  }

 private:
  // Setters are either `void(V)` or `bool(V)` (false when the target is gone).
  template <class F, class V>
  static bool CallSetter(F& fn, const V& v) {
    if constexpr (std::is_same_v<decltype(fn(v)), bool>) {
      return fn(v);
    } else {
      fn(v);
      return true;
    }
  }
  template <class F>
  void Store(const F& f) {
    static_assert(sizeof(F) <= kCapacity, "tween getter/setter captures too much: capture a pointer or a handle");
    static_assert(alignof(F) <= 8, "tween getter/setter capture is over-aligned");
    static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                  "tween getter/setter captures must be trivially copyable (pointers, handles, values)");
    ::new (static_cast<void*>(storage)) F(f);
  }
};

namespace tween_detail {
struct Hot;
struct Cold;
class Pool;
enum class Kind : uint8_t;
struct TransformTweenAccess;
class Lanes;
}  // namespace tween_detail

class TweenEngine {
 public:
  TweenEngine();
  ~TweenEngine();
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;

  // The engine that handles forward to: the most recently made one still alive, or null.
  static TweenEngine* Current();

  // Marks the start of a frame (called from the frame's input phase by InstallTweens), so that
  // tweens made before this frame's Update wait for the next frame.
  void BeginFrame();
  // Advances every running tween: game-time tweens by gameDelta, unscaled ones by unscaledDelta.
  void Update(float gameDelta, float unscaledDelta);

  // Tweens of a value through a getter (read when the tween starts, after its delay) and a setter
  // (called once per frame while it runs). Default ease kDefaultEase.
  template <class Get, class Set>
  Tween To(Get getter, Set setter, float end, float duration) {
    return MakeValue(ValueKind<float>(), TweenAccessor::Getter<float>(getter), TweenAccessor::Setter<float>(setter),
                     &end, 1, duration);
  }
  template <class Get, class Set>
  Tween To(Get getter, Set setter, Vec2 end, float duration) {
    return MakeValue(ValueKind<Vec2>(), TweenAccessor::Getter<Vec2>(getter), TweenAccessor::Setter<Vec2>(setter),
                     &end.x, 2, duration);
  }
  template <class Get, class Set>
  Tween To(Get getter, Set setter, Vec3 end, float duration) {
    return MakeValue(ValueKind<Vec3>(), TweenAccessor::Getter<Vec3>(getter), TweenAccessor::Setter<Vec3>(setter),
                     &end.x, 3, duration);
  }
  // Rotations take the shortest way (spherical interpolation).
  template <class Get, class Set>
  Tween To(Get getter, Set setter, Quat end, float duration) {
    return MakeValue(ValueKind<Quat>(), TweenAccessor::Getter<Quat>(getter), TweenAccessor::Setter<Quat>(setter),
                     &end.x, 4, duration);
  }

  // Shakes around the value read at the start, ending back on it. strength is the largest offset
  // per axis; vibrato the oscillations per second (at least one per shake); randomness how far, in
  // degrees, each swing's direction may turn from the first one; fadeOut shrinks the swings to
  // zero by the end. The first direction is drawn from the shared random generator (kp::Random).
  // A shake's time runs linear unless it is given an ease.
  template <class Get, class Set>
  Tween ShakeVector(Get getter, Set setter, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true) {
    return MakeShake(false, TweenAccessor::Getter<Vec3>(getter), TweenAccessor::Setter<Vec3>(setter), duration,
                     strength, vibrato, randomness, fadeOut);
  }
  // The offsets are Euler degrees, applied on top of the rotation read at the start.
  template <class Get, class Set>
  Tween ShakeRotation(Get getter, Set setter, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true) {
    return MakeShake(true, TweenAccessor::Getter<Quat>(getter), TweenAccessor::Setter<Quat>(setter), duration, strength,
                     vibrato, randomness, fadeOut);
  }

  // An empty sequence, playing as soon as it has steps (or completing at once without any).
  Sequence NewSequence();
  // Calls callback after seconds of game time (or of unscaled time).
  Tween DelayedCall(float seconds, TweenCallback callback, bool isUnscaled = false);

  // Operations on every top-level tween of a target (tweens nested in sequences follow their
  // sequence and are not reached). Return how many tweens were affected.
  int KillAll(const void* target, bool complete = false);
  template <class T>
  int KillAll(const T* object, bool complete = false) {
    return KillAll(TweenTargetKey(object), complete);
  }
  int KillEverything(bool complete = false);
  int PauseAll(const void* target);
  int PlayAll(const void* target);
  bool IsTweening(const void* target) const;
  template <class T>
  bool IsTweening(const T* object) const {
    return IsTweening(TweenTargetKey(object));
  }

  // Alive top-level tweens (running, paused or kept after completion).
  int ActiveCount() const;
  // Grows the pool so that this many tweens can live at once without allocating.
  void Reserve(uint32_t tweenCount);

  // Tests: the serial the next tween gets, to reach the renumbering without 2^32 starts.
  void SetNextSerialForTest(uint64_t serial) { serialCount = serial; }
  // Tests: with the lanes off every tween takes its record's step (the reference for the lanes).
  void SetLanesForTest(bool isOn);

  // Who installed this engine (InstallTweens keeps one per kp::Engine).
  const void* Owner() const { return owner; }
  void SetOwner(const void* o) { owner = o; }

 private:
  friend class Tween;
  friend class Sequence;
  friend struct tween_detail::TransformTweenAccess;
  using Hot = tween_detail::Hot;
  using Cold = tween_detail::Cold;
  using Kind = tween_detail::Kind;

  template <class V>
  static uint8_t ValueKind() {
    if constexpr (std::is_same_v<V, float>)
      return 0;
    else if constexpr (std::is_same_v<V, Vec2>)
      return 1;
    else if constexpr (std::is_same_v<V, Vec3>)
      return 2;
    else
      return 3;
  }
  Tween MakeValue(uint8_t valueKind, const TweenAccessor& getter, const TweenAccessor& setter, const float* end,
                  int components, float duration);
  Tween MakeShake(bool isRotation, const TweenAccessor& getter, const TweenAccessor& setter, float duration,
                  Vec3 strength, int vibrato, float randomness, bool fadeOut);

  // Pool and lifetime (TweenEngine.cpp)
  uint32_t Allocate(Kind kind, float duration);
  // The live record of a handle, taken out of its lane first (every change goes through the record).
  Hot* Find(Tween t);
  Hot* FindTopLevel(Tween t);
  // The same for reading only: a tween in its lane stays there, its position brought up to date.
  const Hot* Peek(Tween t) const;
  void KillSlot(uint32_t slot);
  void Release(uint32_t slot);
  void FreeSlot(uint32_t slot);
  void FlushPendingFrees();
  void GrowPool();
  bool Fire(uint32_t slot, int which);
  void LookAhead(size_t i, size_t count) const;
  struct CallScope;

  class Walk;  // visits a list of records in start order, while callbacks may run

  // Running (TweenStep.cpp)
  bool Advance(uint32_t slot, double dt);
  bool MoveBy(uint32_t slot, double dt);
  bool Goto(uint32_t slot, int32_t loop, double position, bool isForward, bool isFiring, bool isForcedEnd = false);
  bool Render(uint32_t slot, int32_t loop, double position, bool isFiring);
  bool DriveChildren(uint32_t slot, double from, double to, bool isFiring);
  static double TimelineAt(const Hot& h, int32_t loop, double position);
  bool StepSequence(uint32_t slot, double dt);   // a sequence's short step; false: take Advance
  bool StepChild(uint32_t child, double local);  // a step's short step; false: take GotoChild
  bool GotoChild(uint32_t child, double local, bool isForward, bool isFiring);
  bool Startup(uint32_t slot);
  bool ApplyValue(uint32_t slot, int32_t loop, double position);
  bool ApplyShake(uint32_t slot, double position);
  void FinishTopLevel(uint32_t slot);
  void CompleteSlot(uint32_t slot);
  void RestartSlot(uint32_t slot);

  // Target index (TweenTargets.cpp): records of each target in one list, so that the by-target
  // operations cost the target's tweens rather than a pass over every running tween.
  void LinkTarget(uint32_t slot, const void* target);
  void UnlinkTarget(uint32_t slot);
  uint32_t FirstOfTarget(const void* target) const;
  uint32_t TargetBucket(const void* target) const;
  void GrowTargetIndex();

  // Sequences (TweenSequence.cpp)
  bool CanPlace(uint32_t sequence, uint32_t child) const;
  void Place(uint32_t sequence, uint32_t child, double startTime);

  std::unique_ptr<tween_detail::Pool> pool;
  // Top-level tweens not in a lane, in start order; each entry is serial << 32 | slot.
  std::vector<uint64_t> active;
  // The accelerator: tweens whose next frames are plain writes go on there (TweenLanes.h).
  std::unique_ptr<tween_detail::Lanes> lanes;
  uint64_t serialCount = 0;
  static constexpr uint64_t kSerialLimit = uint64_t{1} << 32;
  void RenumberSerials();
  std::deque<std::vector<uint64_t>> walks;  // Walk's lists, by depth
  size_t walkDepth = 0;
  std::vector<uint32_t> freeSlots;
  std::vector<uint32_t> pendingFree;  // dead records freed once no callback or update runs
  struct TargetEntry {
    const void* target = nullptr;  // null: empty bucket
    uint32_t first = 0;            // first record of the target
  };
  std::vector<TargetEntry> targetIndex;  // open addressing, linear probing, power-of-two size
  uint32_t targetCount = 0;
  uint32_t frame = 0;
  uint32_t backwardDrives = 0;  // counts sequence drives that may clear children's completion
  uint32_t generationSeed;
  int callbackDepth = 0;
  bool isUpdating = false;
  bool isFrameOpen = false;
  const void* owner = nullptr;
  TweenEngine* previous = nullptr;  // the engine that was current before this one
};

// The installed engine (see InstallTweens); a bare engine that nothing updates, with an error
// logged once, when there is none.
TweenEngine& Tweens();

}  // namespace kp
