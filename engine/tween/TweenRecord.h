// Internal: the tween records. Hot holds what the per-frame pass reads; Cold holds callbacks,
// getters and sequence links. Records live in fixed-size chunks, so their addresses never change
// while a callback or setter runs.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/EaseMath.h"
#include "engine/tween/TransformWrite.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenShake.h"

namespace kp::tween_detail {

constexpr uint32_t kNone = 0xffffffffu;
constexpr uint32_t kPastLast = 0xfffffffeu;

// Entries of the engine's start-ordered list: the record's serial above its slot.
inline uint32_t SlotOf(uint64_t entry) { return static_cast<uint32_t>(entry); }

enum class Kind : uint8_t { Float, Vec2, Vec3, Quat, Empty, Sequence, ShakeVector, ShakeRotation };

enum Flag : uint16_t {
  kAlive = 1 << 0,
  kPlaying = 1 << 1,
  kBackwards = 1 << 2,
  kComplete = 1 << 3,  // reached its end going forwards
  kStarted = 1 << 4,   // start value read; has begun running
  kAutoKill = 1 << 5,
  kUnscaled = 1 << 6,
  kInActive = 1 << 7,     // listed in the engine's active list
  kNested = 1 << 8,       // placed in a sequence
  kRewound = 1 << 9,      // reached its start going backwards
  kTargetGone = 1 << 10,  // nested tween whose target died: it no longer writes
  kInLane = 1 << 11,      // its run goes on in the engine's lanes (TweenLanes.h); for a step, its sequence's
  kTargetHead = 1 << 12,  // its setter's capture starts with a TargetHead (the lanes load its target ahead)
};

// Two cache lines; the float fast path of the update reads the first one and the setter.
struct alignas(64) Hot {
  double position = 0;  // time into the current loop, 0..duration (double: 1/60 s steps add up exactly enough)
  double delayLeft = 0;
  // One loop. Every time on a timeline is a double (durations, start times, positions), so a
  // sequence's length is exactly the latest end of its steps and its last step completes with it.
  double duration = 0;
  float inverseDuration = 0;  // value tweens: 1 / duration (0 for a zero duration)
  int32_t loops = 1;          // -1: endless
  int32_t loop = 0;           // index of the current loop
  uint32_t generation = 0;
  uint32_t skipFrame = kNone;  // the frame whose update must not advance it (the one it was made in)
  uint32_t parent = kNone;
  uint16_t flags = 0;
  Kind kind = Kind::Empty;
  Ease ease = Ease::Unset;
  LoopType loopType = LoopType::Restart;
  TransformWrite write = TransformWrite::None;  // not None: setter.storage starts with a TransformHandle
  // Rotations: the angle between start and end once started, with value[4..7] then holding the
  // unit quaternion orthogonal to the start in their plane, so a frame costs one sine and cosine.
  // 0: value[4..7] is the end itself (nearly equal ends, incremental loops, not started).
  float slerpAngle = 0;
  TweenAccessor setter;
  float value[8] = {};  // start value in [0..3], end value in [4..7]
};

static_assert(sizeof(Hot) == 128, "the hot record is two cache lines");

// The transform a direct-writing record targets (write != None).
inline const TransformHandle& HandleOf(const Hot& h) {
  return *std::launder(reinterpret_cast<const TransformHandle*>(h.setter.storage));
}

// The start of a setter's capture that names what it writes: the object's address and its slot in
// the object table (the setter checks that slot's generation, then writes the object).
struct TargetHead {
  const void* object;
  uint32_t index;
};
inline const TargetHead& TargetHeadOf(const Hot& h) {
  return *std::launder(reinterpret_cast<const TargetHead*>(h.setter.storage));
}

// The end of a rotation tween, whichever form value[4..7] holds.
inline Quat EndRotation(const Hot& h) {
  const float* a = h.value;
  const float* b = h.value + 4;
  if (!(h.slerpAngle > 0)) return {b[0], b[1], b[2], b[3]};
  const float c = std::cos(h.slerpAngle), s = std::sin(h.slerpAngle);
  return {a[0] * c + b[0] * s, a[1] * c + b[1] * s, a[2] * c + b[2] * s, a[3] * c + b[3] * s};
}

// After the start was read: turns value[4..7] into the orthogonal form where that is exact enough.
// Before a new start is written, UnprepareRotation puts the plain end back.
inline void UnprepareRotation(Hot& h) {
  if (!(h.slerpAngle > 0)) return;
  Quat end = EndRotation(h);
  h.value[4] = end.x, h.value[5] = end.y, h.value[6] = end.z, h.value[7] = end.w;
  h.slerpAngle = 0;
}
inline void PrepareRotation(Hot& h) {
  if (h.loopType == LoopType::Incremental) return;
  float* a = h.value;
  float* b = h.value + 4;
  float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
  float sign = 1;
  if (d < 0) sign = -1, d = -d;
  if (d > 0.9995f) return;  // nearly equal: Slerp's normalized blend
  const float inverseSine = 1.0f / std::sqrt(1 - d * d);
  for (int i = 0; i < 4; ++i) b[i] = (sign * b[i] - d * a[i]) * inverseSine;
  h.slerpAngle = std::acos(d);
}

// The value at eased progress e between a start a and an end b (loops of an incremental tween
// added in); rotations turn the shortest way, with b in the orthogonal form when slerpAngle > 0
// (incremental ones go elsewhere).
inline Vec3 Vec3Between(const float* a, const float* b, float e) {
  return {a[0] + (b[0] - a[0]) * e, a[1] + (b[1] - a[1]) * e, a[2] + (b[2] - a[2]) * e};
}
inline Quat QuatBetween(const float* a, const float* b, float slerpAngle, float e) {
  if (slerpAngle > 0) {
    const float c = std::cos(e * slerpAngle), s = std::sin(e * slerpAngle);
    return {a[0] * c + b[0] * s, a[1] * c + b[1] * s, a[2] * c + b[2] * s, a[3] * c + b[3] * s};
  }
  return Quat::Slerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, e);
}
inline Vec3 Vec3At(const Hot& h, float e) { return Vec3Between(h.value, h.value + 4, e); }
inline Quat QuatAt(const Hot& h, float e) { return QuatBetween(h.value, h.value + 4, h.slerpAngle, e); }

// Writes the value at eased progress e between a and b to a live transform, the property that
// write names (the lanes' pass and the records' short step alike).
[[gnu::always_inline]] inline void WriteBetween(TransformWrite write, Transform& t, const float* a, const float* b,
                                                float slerpAngle, float e) {
  switch (write) {
    case TransformWrite::LocalPosition: t.SetLocalPosition(Vec3Between(a, b, e)); break;
    case TransformWrite::Position: t.SetPosition(Vec3Between(a, b, e)); break;
    case TransformWrite::LocalScale: t.SetLocalScale(Vec3Between(a, b, e)); break;
    case TransformWrite::LocalRotation: t.SetLocalRotation(QuatBetween(a, b, slerpAngle, e)); break;
    case TransformWrite::Rotation: t.SetRotation(QuatBetween(a, b, slerpAngle, e)); break;
    case TransformWrite::None: break;
  }
}

// Writes the value at eased progress e straight to the transform of a direct-writing record.
// False when the transform is gone.
inline bool WriteDirect(const Hot& h, float e) {
  Transform* t = HandleOf(h).Get();
  if (t) WriteBetween(h.write, *t, h.value, h.value + 4, h.slerpAngle, e);
  return t != nullptr;
}

// Writes the value at eased progress e between a and b through a setter (the records' steps and
// the sequence lanes' alike). False when the target is gone.
inline bool SetterBetween(Kind kind, TweenAccessor& setter, const float* a, const float* b, float slerpAngle, float e) {
  switch (kind) {
    case Kind::Float: return setter.callFloat(setter.storage, a[0] + (b[0] - a[0]) * e);
    case Kind::Vec2: {
      Vec2 v{a[0] + (b[0] - a[0]) * e, a[1] + (b[1] - a[1]) * e};
      return setter.call(setter.storage, &v);
    }
    case Kind::Vec3: {
      Vec3 v = Vec3Between(a, b, e);
      return setter.call(setter.storage, &v);
    }
    case Kind::Quat: {
      Quat q = QuatBetween(a, b, slerpAngle, e);
      return setter.call(setter.storage, &q);
    }
    default: return true;
  }
}
inline bool CallSetter(Hot& h, float e) {
  return SetterBetween(h.kind, h.setter, h.value, h.value + 4, h.slerpAngle, e);
}

// The offset of a shake at a position of its run (its time runs linear unless eased).
inline Vec3 ShakeOffsetAt(const ShakeShape& shape, ShakeSegment& segment, Ease ease, double duration, double position) {
  float t = duration > 0 ? static_cast<float>(position / duration) : 1.0f;
  if (ease != Ease::Unset && ease != Ease::Linear) t = ease_math::Evaluate(ease, t);
  return ShakeOffset(shape.seed, shape.strength, shape.randomness, shape.swings, shape.isFadeOut, t, segment);
}

// Writes a shake's value (the start value moved by offset) to the transform of a direct write
// (world position for a vector shake, world rotation for a rotation shake).
inline void WriteShakeTo(Kind kind, Transform& transform, const float* start, Vec3 offset) {
  if (kind == Kind::ShakeVector) {
    transform.SetPosition(Vec3{start[0], start[1], start[2]} + offset);
  } else {
    transform.SetRotation(Quat::Euler(offset) * Quat{start[0], start[1], start[2], start[3]});
  }
}

// Writes a shake's value: straight to a live transform when the shake has a direct write, else
// through its setter. False when the target is gone.
inline bool WriteShake(Kind kind, TransformWrite write, Transform* transform, TweenAccessor& setter, const float* start,
                       Vec3 offset) {
  if (write != TransformWrite::None) {
    if (transform) WriteShakeTo(kind, *transform, start, offset);
    return transform != nullptr;
  }
  if (kind == Kind::ShakeVector) {
    Vec3 v = Vec3{start[0], start[1], start[2]} + offset;
    return setter.call(setter.storage, &v);
  }
  Quat q = Quat::Euler(offset) * Quat{start[0], start[1], start[2], start[3]};
  return setter.call(setter.storage, &q);
}

// Writes the value at eased progress e, straight to the transform or through the setter.
inline bool SetValue(Hot& h, float e) { return h.write != TransformWrite::None ? WriteDirect(h, e) : CallSetter(h, e); }

// The first cache line holds what driving a sequence's steps and evaluating a shake read every
// frame; callbacks and the getter, touched only at the ends of a run, come last.
struct alignas(64) Cold {
  // Sequence links: children sorted by start time.
  uint32_t firstChild = kNone, lastChild = kNone;
  uint32_t nextSibling = kNone, prevSibling = kNone;
  double startTime = 0;  // on the parent's timeline
  double timeline = 0;   // sequence: timeline time its children were last driven to
  // Sequence: the first child a forward drive must look at; those before it are complete and stay
  // so until a backward drive (which resets this). kNone: the first child; kPastLast: none.
  uint32_t driveFrom = kNone;
  // Sequence: the child where the last forward drive stopped, not yet reached, and its start, so
  // the next drive stops there without reading that child's record. kNone: none known.
  uint32_t aheadChild = kNone;
  double aheadStart = 0;
  ShakeShape shape;  // shakes
  ShakeSegment shakeSegment;
  double lastStart = 0;  // sequence: start of the tween placed last (the Join anchor)
  double delay = 0;      // as set, applied again by Restart
  // Records sharing a target, linked from the engine's target index (the by-target walks read
  // only these and the flags).
  const void* target = nullptr;
  uint32_t nextByTarget = kNone, prevByTarget = kNone;
  uint32_t lane = kNone;  // while kInLane: its lane (a step: its sequence's)
  uint64_t serial = 0;    // start order: the engine's count of tweens made before it
  TweenAccessor getter;
  TweenCallback onComplete;
  TweenCallback onStepComplete;
  TweenCallback onRewind;
};

// Where a nested tween ends on its sequence's timeline, all loops included. The sequence's length
// is the largest of these, computed by this one expression, so the timeline at its end has reached
// (not just come within rounding of) its last step's end.
inline double EndOnTimeline(const Hot& h, const Cold& c) { return c.startTime + h.duration * h.loops; }

enum CallbackSlot { kOnComplete, kOnStepComplete, kOnRewind };

inline TweenCallback& CallbackOf(Cold& c, int which) {
  return which == kOnComplete ? c.onComplete : which == kOnStepComplete ? c.onStepComplete : c.onRewind;
}

// Chunked record storage; indices are slot numbers.
class Pool {
 public:
  static constexpr uint32_t kShift = 10;
  static constexpr uint32_t kChunk = 1u << kShift;

  uint32_t Size() const { return size; }
  Hot& HotAt(uint32_t i) const { return hotChunks[i >> kShift][i & (kChunk - 1)]; }
  Cold& ColdAt(uint32_t i) const { return coldChunks[i >> kShift][i & (kChunk - 1)]; }
  // Adds one chunk of records; returns the first new index.
  uint32_t AddChunk() {
    hotChunks.push_back(std::make_unique<Hot[]>(kChunk));
    coldChunks.push_back(std::make_unique<Cold[]>(kChunk));
    uint32_t first = size;
    size += kChunk;
    return first;
  }

 private:
  std::vector<std::unique_ptr<Hot[]>> hotChunks;
  std::vector<std::unique_ptr<Cold[]>> coldChunks;
  uint32_t size = 0;
};

}  // namespace kp::tween_detail

namespace kp {

// Counts running user code (callbacks, and public operations that may call setters), so that
// records killed meanwhile are freed only once nothing can still be using them.
struct TweenEngine::CallScope {
  explicit CallScope(TweenEngine& e) : engine(e) { ++engine.callbackDepth; }
  ~CallScope() {
    if (--engine.callbackDepth == 0 && !engine.isUpdating) engine.FlushPendingFrees();
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;
  TweenEngine& engine;
};

}  // namespace kp
