// Internal: the lanes, the tween engine's accelerator. Tweens whose next frames are plain writes
// (no loop end, no start or end of a step, no callback) leave the engine's start-ordered list and
// go on here, with what a frame needs copied out of their records into dense arrays stepped in
// one pass. The records stay the truth: a tween leaves its lane, its record brought up to date,
// before anything that is more than a plain write (a loop's end, a lost target, any operation on
// it or on one of its steps), and the record's step takes over. TweenEngine reaches the lanes
// through this class only.
//
//   transform lanes  transform tweens (TransformTweens.h) in their steady run: started, top level,
//                    playing forwards inside a loop; they write the transform's own setter.
//   sequence lanes   top-level sequences with a linear timeline in a quiet stretch: until the next
//                    step's start (or a moving step's first loop end) only one step moves, or two
//                    started together (a fade's current half, a shake's position and rotation);
//                    those steps' values are written from the lane (to their transforms, or
//                    through their records' setters). Sequences whose steps all write transforms
//                    (the direct lanes) run no user code and batch their writes; those with a
//                    setter among them (the setter lanes) run after every other lane.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/tween/TweenRecord.h"

namespace kp::tween_detail {

// A transform tween in its lane (the record's position is stale until it leaves).
struct Lane {
  double position = 0;
  double duration = 0;
  float inverseDuration = 0;
  float from[4] = {};
  float to[4] = {};  // the end, in the record's form (see Hot::slerpAngle)
  float slerpAngle = 0;
  float increment = 0;  // incremental loops: the whole changes already made
  TransformHandle handle;
  uint32_t slot = kNone;  // kNone: left the lane; a hole until the lanes are compacted
  TransformWrite write = TransformWrite::None;
  Ease ease = Ease::Unset;
  bool isUnscaled = false;
  bool isReversed = false;  // an odd loop of a yoyo, running from the end back
};

// A moving step of a sequence in its lane: a value or a shake inside its first loop. Only what a
// frame reads: a step with a setter calls its record's (in place, so captures stay the record's),
// and a shake reads its curve's shape from its record when it reaches a new segment. Its own time
// is its sequence's position less the steps' start (the record's is stale meanwhile), so a frame
// writes nothing here but a new segment.
struct StepLane {
  double duration = 0;
  uint32_t slot = kNone;
  Kind kind = Kind::Empty;
  TransformWrite write = TransformWrite::None;  // not None: written straight to handle's transform
  Ease ease = Ease::Unset;
  bool isGone = false;  // its target went away: it no longer writes
  float from[4] = {};   // values: the start; shakes: the start value
  TransformHandle handle;
  struct ValuePart {
    float to[4];  // the end, in the record's form (see Hot::slerpAngle)
    float slerpAngle;
  };
  struct ShakePart {
    int32_t swings;
    ShakeSegment segment;
  };
  union {
    ValuePart value;  // kind <= Quat
    ShakePart shake;  // the shakes
  };
  StepLane() : value{} {}
};
static_assert(sizeof(StepLane) <= 80, "a step's lane stays small: the pass streams through them");

// A top-level sequence in a quiet stretch of its timeline (three cache lines with two steps; a
// frame writes only the first).
struct SequenceLane {
  double position = 0;    // the sequence's position, which is its timeline's time (linear, forwards)
  double start = 0;       // the moving steps' start on the timeline
  double until = 0;       // the stretch ends before this time
  uint32_t slot = kNone;  // kNone: a hole
  uint16_t count = 0;
  bool isUnscaled = false;
  bool hasTargetHeads = false;  // its steps all write through setters that name their targets (kTargetHead)
  StepLane steps[2];
};

// The direct writes of sequence steps waiting to be made, in lane order: their curves' arithmetic
// runs for the whole batch in plain loops over these arrays (many shakes side by side, not one
// long chain after another), then the writes in order. Filled only while no user code runs (the
// batch is written before any step's setter is called), so what it names stays valid.
struct WriteBatch {
  static constexpr uint32_t kSize = 64;
  uint32_t count = 0;
  StepLane* steps[kSize] = {};
  Transform* transforms[kSize] = {};
  double locals[kSize] = {};  // the steps' own times
  double durations[kSize] = {};
  float progress[kSize] = {};  // local / duration
  float eased[kSize] = {};     // value steps: the eased progress
  float fraction[kSize] = {};  // shakes: into the current segment (0 with a zero offset)
  float fromX[kSize] = {}, fromY[kSize] = {}, fromZ[kSize] = {};  // shakes: the segment's turning points
  float toX[kSize] = {}, toY[kSize] = {}, toZ[kSize] = {};
  float offsetX[kSize] = {}, offsetY[kSize] = {}, offsetZ[kSize] = {};
};

class Lanes {
 public:
  explicit Lanes(Pool& records) : pool(records) {}

  void Reserve(size_t count);
  void SetEnabled(bool isOn) { isEnabled = isOn; }  // off: nothing joins (tests' reference)
  // One dense pass over every lane: transform lanes, direct sequence lanes, then setter lanes,
  // each in the order they joined. Setters may run any code (also on tweens in lanes); a tween
  // such code takes out of a lane that has already stepped this frame is not stepped again (see
  // Settle).
  void Run(double gameDelta, double unscaledDelta);
  // After a record's plain step: a transform tween in its steady run, or a top-level sequence
  // entering a quiet stretch, joins a lane. True: it did (it is no longer in the engine's list).
  bool Offer(uint32_t slot);
  // Before its record changes: takes the tween (for a step: its sequence) out of its lane, the
  // records brought up to date, onto the returning list. Nothing for a tween in no lane.
  void Leave(uint32_t slot);
  // For reads: the record's position brought up to date; the tween stays in its lane.
  void Sync(uint32_t slot) const;
  // Merges the records that left into the engine's start-ordered list (entries serial << 32 |
  // slot, sorted); only while no callback runs, since callers walk that list by index. Before the
  // engine's own pass, isAfterPass false: those that code run by this frame's lanes took out after
  // their lane had stepped wait for the pass to be over (they are not stepped twice).
  void Settle(std::vector<uint64_t>& active, bool isAfterPass);

  // The top-level tweens in lanes (walks, counts) and those returning from them.
  template <class F>
  void ForEachSlot(F f) const {
    for (const Lane& l : transforms)
      if (l.slot != kNone) f(l.slot);
    for (const std::vector<SequenceLane>& list : sequences)
      for (const SequenceLane& l : list)
        if (l.slot != kNone) f(l.slot);
  }
  int Count() const;
  // The entries of those that left a lane and are not yet back in the engine's list (f may change
  // an entry's serial, keeping the order).
  template <class F>
  void ForEachReturning(F f) {
    for (uint64_t& entry : returning) f(entry);
    for (uint64_t& entry : stepped) f(entry);
  }
  template <class F>
  void ForEachReturning(F f) const {
    for (uint64_t entry : returning) f(entry);
    for (uint64_t entry : stepped) f(entry);
  }

 private:
  // Cold::lane of a sequence lane (and of its steps): which list, and the index in it.
  static constexpr uint32_t kSequenceBit = 0x80000000u, kSetterBit = 0x40000000u, kIndexMask = 0x3fffffffu;
  static constexpr int kDirect = 0, kSetters = 1;  // sequences: only direct writes, or setters too
  static uint32_t LaneCode(int which, size_t index) {
    return kSequenceBit | (which == kSetters ? kSetterBit : 0u) | static_cast<uint32_t>(index);
  }
  SequenceLane& SequenceAt(uint32_t lane) {
    return sequences[(lane & kSetterBit) ? kSetters : kDirect][lane & kIndexMask];
  }
  const SequenceLane& SequenceAt(uint32_t lane) const {
    return sequences[(lane & kSetterBit) ? kSetters : kDirect][lane & kIndexMask];
  }

  void RunTransforms(std::span<const double, 2> deltas);
  template <int kWhich>  // kDirect or kSetters: the direct pass carries none of the setters' code
  void RunSequences(std::span<const double, 2> deltas);
  bool WriteStep(StepLane& s, double local);  // false: its target is gone
  void AddWrite(StepLane& s, Transform& transform, double local);
  void FlushWrites();
  bool JoinTransform(uint32_t slot);
  bool JoinSequence(uint32_t slot);
  void LeaveTransform(uint32_t slot);
  void LeaveSequence(uint32_t slot);
  void Return(uint32_t slot, bool isStepped);
  void Compact();

  Pool& pool;
  std::vector<Lane> transforms;
  std::vector<SequenceLane> sequences[2];  // kDirect, kSetters
  std::unique_ptr<WriteBatch> batch = std::make_unique<WriteBatch>();
  uint32_t transformHoles = 0;
  uint32_t sequenceHoles[2] = {0, 0};
  std::vector<uint64_t> returning;  // left a lane, not yet merged back into the engine's list
  std::vector<uint64_t> stepped;    // the same, having had this frame's step in their lane
  std::vector<uint64_t> mergeBuffer;
  size_t steppedBelow = 0;  // while the sequence lanes run: the lanes before this one have stepped
  bool isRunningSetters = false;
  bool isEnabled = true;
};

}  // namespace kp::tween_detail
