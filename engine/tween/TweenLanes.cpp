// The lanes: tweens whose next frames are plain writes, stepped in dense passes (TweenLanes.h).
#include "engine/tween/TweenLanes.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/tween/EaseMath.h"

namespace kp::tween_detail {

namespace {

// Whether a running transform tween can go on in a lane: a direct write, started, playing
// forwards, top level, past its delay, inside a loop, and not an incremental turn (those take
// the full step).
bool IsSteady(const Hot& h) {
  constexpr uint16_t kChecked = kAlive | kPlaying | kStarted | kBackwards | kNested;
  return h.kind <= Kind::Quat && h.write != TransformWrite::None &&
         (h.flags & kChecked) == (kAlive | kPlaying | kStarted) && h.parent == kNone && h.delayLeft <= 0 &&
         h.position < h.duration && !(h.kind == Kind::Quat && h.loopType == LoopType::Incremental);
}

bool IsLive(std::span<const uint32_t> generations, const TransformHandle& handle) {
  return handle.index < generations.size() && generations[handle.index] == handle.generation;
}

void PrefetchTarget(std::span<const uint32_t> generations, const TransformHandle& handle) {
  __builtin_prefetch(generations.data() + handle.index);
  Transform::PrefetchForWrite(handle.transform);
}

// Lanes are dense and walked in order; the handle slots and transforms they write are not: those
// of the lane this far ahead are loaded first.
constexpr size_t kAhead = 8;

}  // namespace

void Lanes::Reserve(size_t count) {
  transforms.reserve(count);
  for (std::vector<SequenceLane>& list : sequences) list.reserve(count / 2 + 1);
  returning.reserve(count);
  stepped.reserve(count);
  mergeBuffer.reserve(count);
}

int Lanes::Count() const {
  size_t n = transforms.size() - transformHoles;
  for (int k = 0; k < 2; ++k) n += sequences[k].size() - sequenceHoles[k];
  return static_cast<int>(n);
}

void Lanes::Run(double gameDelta, double unscaledDelta) {
  if (transformHoles > 0 && transformHoles * 4 >= transforms.size()) Compact();
  for (int k = 0; k < 2; ++k)
    if (sequenceHoles[k] > 0 && sequenceHoles[k] * 4 >= sequences[k].size()) Compact();
  const double deltas[2] = {gameDelta, unscaledDelta};
  RunTransforms(deltas);
  RunSequences<kDirect>(deltas);
  RunSequences<kSetters>(deltas);
}

void Lanes::RunTransforms(std::span<const double, 2> deltas) {
  // No object is made or destroyed in here: no user code runs.
  const std::span<const uint32_t> generations = ObjectTable::Generations();
  const size_t count = transforms.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) PrefetchTarget(generations, transforms[i + kAhead].handle);
    Lane& l = transforms[i];
    if (l.slot == kNone) continue;
    const double position = l.position + deltas[l.isUnscaled];
    if (!(position < l.duration) || !IsLive(generations, l.handle)) {
      LeaveTransform(l.slot);  // the record takes this step: a loop's end, or the lost target
      continue;
    }
    l.position = position;
    float t = static_cast<float>(position) * l.inverseDuration;
    if (l.isReversed) t = 1 - t;
    const float e = ease_math::Evaluate(l.ease, t) + l.increment;
    WriteBetween(l.write, *l.handle.transform, l.from, l.to, l.slerpAngle, e);
  }
}

// The direct lanes run no user code: their writes go through the batch. The setter lanes call
// their steps' setters, which may do anything (see Settle); those run last, so they see every
// plain write of the frame.
template <int kWhich>
void Lanes::RunSequences(std::span<const double, 2> deltas) {
  constexpr int which = kWhich;
  std::vector<SequenceLane>& lanes = sequences[which];
  const size_t count = lanes.size();
  isRunningSetters = which == kSetters;
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) {
      const SequenceLane& ahead = lanes[i + kAhead];
      if constexpr (which == kSetters) __builtin_prefetch(&pool.HotAt(ahead.slot));
      for (uint32_t k = 0; k < ahead.count; ++k) {
        const StepLane& s = ahead.steps[k];
        if (s.write != TransformWrite::None)
          PrefetchTarget(ObjectTable::Generations(), s.handle);
        else
          __builtin_prefetch(&pool.HotAt(s.slot).setter);  // its setter and values
      }
    }
    // Nearer: the targets of setters that name theirs, their capture loaded by now.
    if (which == kSetters && i + kAhead / 2 < count && lanes[i + kAhead / 2].hasTargetHeads) {
      const SequenceLane& ahead = lanes[i + kAhead / 2];
      for (uint32_t k = 0; k < ahead.count; ++k) {
        const TargetHead& head = TargetHeadOf(pool.HotAt(ahead.steps[k].slot));
        __builtin_prefetch(ObjectTable::Generations().data() + head.index);
        __builtin_prefetch(head.object, 1);
      }
    }
    SequenceLane& l = lanes[i];  // setters add no lanes: the array stays put
    if (l.slot == kNone) continue;
    steppedBelow = i;
    const double position = l.position + deltas[l.isUnscaled];
    if (!(position > l.position)) continue;  // a stopped clock: nothing moves, nothing is written
    const double local = position - l.start;
    bool isQuiet = position < l.until;
    for (uint32_t k = 0; k < l.count; ++k) isQuiet = isQuiet && local < l.steps[k].duration;  // rounding at the end
    if (!isQuiet) {
      LeaveSequence(l.slot);  // the record takes this step
      continue;
    }
    l.position = position;
    steppedBelow = i + 1;
    const uint32_t slot = l.slot;
    // Only setters can end the sequence meanwhile: the record is read for them alone.
    const uint32_t generation = which == kSetters ? pool.HotAt(slot).generation : 0;
    for (uint32_t k = 0; k < l.count; ++k) {
      StepLane& s = l.steps[k];
      if (s.isGone) continue;
      if (s.write != TransformWrite::None) {
        // Objects are destroyed only between frames, or by setters (the batch is written first).
        if (Transform* transform = s.handle.Get()) {
          AddWrite(s, *transform, local);
        } else {
          pool.HotAt(s.slot).flags |= kTargetGone;  // as its record would: the step stops writing
          s.isGone = true;
        }
        continue;
      }
      if (batch->count > 0) FlushWrites();  // the setter may read what was written before it
      if (!WriteStep(s, local)) {
        if (pool.HotAt(slot).generation != generation || !(pool.HotAt(slot).flags & kAlive)) break;
        // The target is gone: the step stops writing, as its record would.
        pool.HotAt(s.slot).flags |= kTargetGone;
        s.isGone = true;
      }
      const Hot& h = pool.HotAt(slot);
      if (h.generation != generation || !(h.flags & kAlive) || l.slot != slot) break;  // a setter ended or took it
    }
  }
  FlushWrites();
  isRunningSetters = false;
}

void Lanes::AddWrite(StepLane& s, Transform& transform, double local) {
  WriteBatch& b = *batch;
  const uint32_t j = b.count++;
  b.steps[j] = &s;
  b.transforms[j] = &transform;
  b.locals[j] = local;
  b.durations[j] = s.duration;
  if (b.count == WriteBatch::kSize) FlushWrites();
}

// Term by term what the records' steps compute (ApplyValue, ShakeOffset's Lerp of the turning
// points), a stage at a time for the whole batch; then every write in order.
void Lanes::FlushWrites() {
  WriteBatch& b = *batch;
  const uint32_t n = b.count;
  if (n == 0) return;
  for (uint32_t j = 0; j < n; ++j) b.progress[j] = static_cast<float>(b.locals[j] / b.durations[j]);
  for (uint32_t j = 0; j < n; ++j) {
    StepLane& s = *b.steps[j];
    b.fraction[j] = 0;
    b.fromX[j] = b.fromY[j] = b.fromZ[j] = b.toX[j] = b.toY[j] = b.toZ[j] = 0;
    if (s.kind <= Kind::Quat) {
      b.eased[j] = ease_math::Evaluate(s.ease, b.progress[j]) + 0.0f;
      continue;
    }
    float t = b.progress[j];
    if (s.ease != Ease::Unset && s.ease != Ease::Linear) t = ease_math::Evaluate(s.ease, t);
    int segment = 0;
    float f = 0;
    if (!ShakeSegmentAt(s.shake.swings, t, segment, f)) continue;  // a zero offset
    ShakeSegment& cache = s.shake.segment;
    if (segment != cache.index) {
      const ShakeShape& shape = pool.ColdAt(s.slot).shape;
      MoveSegment(shape.seed, shape.strength, shape.randomness, shape.swings, shape.isFadeOut, segment, cache);
    }
    b.fraction[j] = f;
    b.fromX[j] = cache.from.x, b.fromY[j] = cache.from.y, b.fromZ[j] = cache.from.z;
    b.toX[j] = cache.to.x, b.toY[j] = cache.to.y, b.toZ[j] = cache.to.z;
  }
  for (uint32_t j = 0; j < n; ++j) {
    const float swing = SwingCurve(b.fraction[j]);
    b.offsetX[j] = b.fromX[j] + (b.toX[j] - b.fromX[j]) * swing;
    b.offsetY[j] = b.fromY[j] + (b.toY[j] - b.fromY[j]) * swing;
    b.offsetZ[j] = b.fromZ[j] + (b.toZ[j] - b.fromZ[j]) * swing;
  }
  for (uint32_t j = 0; j < n; ++j) {
    const StepLane& s = *b.steps[j];
    if (s.kind <= Kind::Quat) {
      WriteBetween(s.write, *b.transforms[j], s.from, s.value.to, s.value.slerpAngle, b.eased[j]);
    } else {
      WriteShakeTo(s.kind, *b.transforms[j], s.from, {b.offsetX[j], b.offsetY[j], b.offsetZ[j]});
    }
  }
  b.count = 0;
}

// The values come from the functions the records' own steps use, so they are the same bits.
bool Lanes::WriteStep(StepLane& s, double local) {
  Transform* transform = nullptr;
  if (s.write != TransformWrite::None) {
    // Objects are destroyed only between frames, or by setters of steps without a transform.
    transform = s.handle.Get();
    if (!transform) return false;
  }
  if (s.kind <= Kind::Quat) {
    const float e = ease_math::Evaluate(s.ease, static_cast<float>(local / s.duration)) + 0.0f;
    if (transform) {
      WriteBetween(s.write, *transform, s.from, s.value.to, s.value.slerpAngle, e);
      return true;
    }
    Hot& h = pool.HotAt(s.slot);
    return SetterBetween(s.kind, h.setter, h.value, h.value + 4, h.slerpAngle, e);
  }
  float t = static_cast<float>(local / s.duration);
  if (s.ease != Ease::Unset && s.ease != Ease::Linear) t = ease_math::Evaluate(s.ease, t);
  int segment = 0;
  float f = 0;
  Vec3 offset;
  if (ShakeSegmentAt(s.shake.swings, t, segment, f)) {
    const float swing = SwingCurve(f);
    if (segment != s.shake.segment.index) {
      const ShakeShape& shape = pool.ColdAt(s.slot).shape;
      MoveSegment(shape.seed, shape.strength, shape.randomness, shape.swings, shape.isFadeOut, segment,
                  s.shake.segment);
    }
    offset = Lerp(s.shake.segment.from, s.shake.segment.to, swing);
  }
  return WriteShake(s.kind, s.write, transform, pool.HotAt(s.slot).setter, s.from, offset);
}

bool Lanes::Offer(uint32_t slot) {
  const Hot& h = pool.HotAt(slot);
  if (!isEnabled) return false;
  if (h.kind == Kind::Sequence) return JoinSequence(slot);
  return IsSteady(h) && JoinTransform(slot);
}

bool Lanes::JoinTransform(uint32_t slot) {
  Hot& h = pool.HotAt(slot);
  Cold& c = pool.ColdAt(slot);
  Lane l;
  l.position = h.position;
  l.duration = h.duration;
  l.inverseDuration = h.inverseDuration;
  std::copy(h.value, h.value + 4, l.from);
  std::copy(h.value + 4, h.value + 8, l.to);
  l.slerpAngle = h.slerpAngle;
  l.increment = h.loopType == LoopType::Incremental ? static_cast<float>(h.loop) : 0.0f;
  l.handle = HandleOf(h);
  l.slot = slot;
  l.write = h.write;
  l.ease = h.ease;
  l.isUnscaled = (h.flags & kUnscaled) != 0;
  l.isReversed = h.loopType == LoopType::Yoyo && (h.loop & 1);
  c.lane = static_cast<uint32_t>(transforms.size());
  transforms.push_back(l);
  h.flags = static_cast<uint16_t>((h.flags | kInLane) & ~kInActive);
  return true;
}

// A sequence that just took its short step joins when, from its timeline's time on, only one or
// two steps started together move (inside their first loops), until the next step's start, a
// moving step's first loop end or the sequence's loop end, whichever comes first.
bool Lanes::JoinSequence(uint32_t slot) {
  Hot& h = pool.HotAt(slot);
  constexpr uint16_t kChecked = kAlive | kPlaying | kStarted | kBackwards | kComplete;
  if (h.parent != kNone || (h.ease != Ease::Unset && h.ease != Ease::Linear) ||
      (h.loopType == LoopType::Yoyo && (h.loop & 1)) || (h.flags & kChecked) != (kAlive | kPlaying | kStarted) ||
      h.delayLeft > 0)
    return false;
  Cold& c = pool.ColdAt(slot);
  const double t = c.timeline;
  SequenceLane l;
  l.until = h.duration;
  uint32_t step = c.driveFrom == kNone ? c.firstChild : c.driveFrom == kPastLast ? kNone : c.driveFrom;
  for (; step != kNone; step = pool.ColdAt(step).nextSibling) {
    const Cold& sc = pool.ColdAt(step);
    if (t < sc.startTime) {
      l.until = std::min(l.until, sc.startTime);
      break;
    }
    const Hot& sh = pool.HotAt(step);
    if (sh.flags & kComplete) continue;  // going forwards, a finished step stays finished
    constexpr uint16_t kStepChecked = kStarted | kTargetGone | kBackwards;
    // Its own time must be the lane's (the sequence's position less its start), as it is once the
    // sequence's last step drove it.
    if (l.count == 2 || sh.kind == Kind::Sequence || sh.kind == Kind::Empty || (sh.flags & kStepChecked) != kStarted ||
        sh.loop != 0 || (l.count == 1 && sc.startTime != l.start) || sh.position != h.position - sc.startTime)
      return false;
    l.start = sc.startTime;
    StepLane& s = l.steps[l.count++];
    s.duration = sh.duration;
    s.slot = step;
    s.kind = sh.kind;
    s.write = sh.write;
    s.ease = sh.ease;
    std::copy(sh.value, sh.value + 4, s.from);
    if (sh.write != TransformWrite::None) s.handle = HandleOf(sh);
    if (sh.kind > Kind::Quat) {
      s.shake.swings = sc.shape.swings;
      s.shake.segment = sc.shakeSegment;
    } else {
      std::copy(sh.value + 4, sh.value + 8, s.value.to);
      s.value.slerpAngle = sh.slerpAngle;
    }
    l.until = std::min(l.until, sc.startTime + sh.duration);
  }
  if (!(t < l.until) || t != h.position) return false;
  l.position = h.position;
  l.slot = slot;
  l.isUnscaled = (h.flags & kUnscaled) != 0;
  // Steps with setters run user code: their sequence goes with the setter lanes.
  int which = kDirect;
  l.hasTargetHeads = true;
  for (uint32_t k = 0; k < l.count; ++k) {
    if (l.steps[k].write != TransformWrite::None) {
      l.hasTargetHeads = false;
      continue;
    }
    which = kSetters;
    if (!(pool.HotAt(l.steps[k].slot).flags & kTargetHead)) l.hasTargetHeads = false;
  }
  const uint32_t lane = LaneCode(which, sequences[which].size());
  for (uint32_t k = 0; k < l.count; ++k) {
    pool.HotAt(l.steps[k].slot).flags |= kInLane;
    pool.ColdAt(l.steps[k].slot).lane = lane;
  }
  c.lane = lane;
  sequences[which].push_back(l);
  h.flags = static_cast<uint16_t>((h.flags | kInLane) & ~kInActive);
  return true;
}

void Lanes::Leave(uint32_t slot) {
  const Hot& h = pool.HotAt(slot);
  if (!(h.flags & kInLane)) return;
  const uint32_t lane = pool.ColdAt(slot).lane;
  if (lane & kSequenceBit) {
    LeaveSequence(SequenceAt(lane).slot);
  } else {
    LeaveTransform(slot);
  }
}

void Lanes::Sync(uint32_t slot) const {
  Hot& h = pool.HotAt(slot);
  const uint32_t lane = pool.ColdAt(slot).lane;
  if (!(lane & kSequenceBit)) {
    h.position = transforms[lane].position;
    return;
  }
  const SequenceLane& l = SequenceAt(lane);
  h.position = l.slot == slot ? l.position : l.position - l.start;
}

void Lanes::LeaveTransform(uint32_t slot) {
  Hot& h = pool.HotAt(slot);
  Cold& c = pool.ColdAt(slot);
  Lane& l = transforms[c.lane];
  h.position = l.position;
  l.slot = kNone;
  ++transformHoles;
  c.lane = kNone;
  // While the sequence lanes run (their setters may run any code), every transform lane has had
  // this frame's step.
  Return(slot, isRunningSetters);
}

void Lanes::LeaveSequence(uint32_t slot) {
  Hot& h = pool.HotAt(slot);
  Cold& c = pool.ColdAt(slot);
  const uint32_t lane = c.lane;
  SequenceLane& l = SequenceAt(lane);
  h.position = l.position;
  c.timeline = l.position;  // a linear timeline, forwards
  for (uint32_t k = 0; k < l.count; ++k) {
    const StepLane& s = l.steps[k];
    Hot& sh = pool.HotAt(s.slot);
    sh.position = l.position - l.start;
    sh.flags = static_cast<uint16_t>(sh.flags & ~kInLane);
    Cold& sc = pool.ColdAt(s.slot);
    sc.lane = kNone;
    if (s.kind > Kind::Quat) sc.shakeSegment = s.shake.segment;
  }
  l.slot = kNone;
  ++sequenceHoles[(lane & kSetterBit) ? kSetters : kDirect];
  c.lane = kNone;
  // While the setter lanes run, every other lane has had this frame's step, and so have the setter
  // lanes before the one running.
  Return(slot, isRunningSetters && (!(lane & kSetterBit) || (lane & kIndexMask) < steppedBelow));
}

void Lanes::Return(uint32_t slot, bool isStepped) {
  Hot& h = pool.HotAt(slot);
  h.flags = static_cast<uint16_t>((h.flags & ~kInLane) | kInActive);
  (isStepped ? stepped : returning).push_back(pool.ColdAt(slot).serial << 32 | slot);
}

void Lanes::Compact() {
  size_t kept = 0;
  for (size_t i = 0; i < transforms.size(); ++i) {
    if (transforms[i].slot == kNone) continue;
    if (kept != i) {
      transforms[kept] = transforms[i];
      pool.ColdAt(transforms[kept].slot).lane = static_cast<uint32_t>(kept);
    }
    ++kept;
  }
  transforms.resize(kept);
  transformHoles = 0;
  for (int which = 0; which < 2; ++which) {
    std::vector<SequenceLane>& lanes = sequences[which];
    kept = 0;
    for (size_t i = 0; i < lanes.size(); ++i) {
      if (lanes[i].slot == kNone) continue;
      if (kept != i) {
        lanes[kept] = lanes[i];
        const SequenceLane& l = lanes[kept];
        const uint32_t lane = LaneCode(which, kept);
        pool.ColdAt(l.slot).lane = lane;
        for (uint32_t k = 0; k < l.count; ++k) pool.ColdAt(l.steps[k].slot).lane = lane;
      }
      ++kept;
    }
    lanes.resize(kept);
    sequenceHoles[which] = 0;
  }
}

void Lanes::Settle(std::vector<uint64_t>& active, bool isAfterPass) {
  if (isAfterPass && !stepped.empty()) {
    returning.insert(returning.end(), stepped.begin(), stepped.end());
    stepped.clear();
  }
  if (returning.empty()) return;
  std::sort(returning.begin(), returning.end());
  mergeBuffer.resize(active.size() + returning.size());
  std::merge(active.begin(), active.end(), returning.begin(), returning.end(), mergeBuffer.begin());
  active.swap(mergeBuffer);
  returning.clear();
}

}  // namespace kp::tween_detail
