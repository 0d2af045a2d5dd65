// Moving tweens along their runs: loops, callbacks, values, and sequence timelines.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/tween/EaseMath.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenRecord.h"
#include "engine/tween/TweenShake.h"

namespace kp {

using namespace tween_detail;

namespace {
// A child's local time at or past its end (GotoChild clamps it to the end of its last loop).
constexpr double kAtEnd = std::numeric_limits<double>::infinity();

// A zero duration counts as the end in any loop, while an endless tween with a real duration never
// gets there. With duration 2 and 3 loops, the end is loop 2 at position 2.
bool IsAtEnd(const Hot& h, int32_t loop, double position) {
  if (h.duration <= 0) return true;
  return h.loops >= 0 && loop >= h.loops - 1 && position >= h.duration;
}
}  // namespace

// A backward run ignores the delay and never reads a start value; Render writes nothing for a
// value tween that has not started.
bool TweenEngine::Advance(uint32_t slot, double dt) {
  Hot& h = pool->HotAt(slot);
  if (!(h.flags & kBackwards)) {
    if (h.delayLeft > 0) {
      h.delayLeft -= dt;
      if (h.delayLeft > 0) return true;
      // Time left over after the delay is used in the same frame: a delay of 0.010 and a step of
      // 0.016 leave 0.006 to run.
      dt = -h.delayLeft;
      h.delayLeft = 0;
    }
    if (!(h.flags & kStarted) && !Startup(slot)) {
      KillSlot(slot);
      return false;
    }
    return MoveBy(slot, dt);
  }
  return MoveBy(slot, -dt);
}

// Works out the new loop and position on local copies and leaves the changes to Goto. A true
// result does not promise a living tween, since FinishTopLevel may auto-kill it after the move.
bool TweenEngine::MoveBy(uint32_t slot, double dt) {
  Hot& h = pool->HotAt(slot);
  const double d = h.duration;
  int32_t loop = h.loop;
  double position = h.position;
  const bool isForward = dt >= 0;
  // Kept apart because the branches below divide by the duration. Going forward jumps to the last
  // loop, or stays in the current one when endless.
  if (d <= 0) {
    if (isForward) {
      loop = h.loops < 0 ? h.loop : h.loops - 1;
    } else {
      loop = 0;
    }
    position = 0;
  } else if (isForward) {
    position += dt;
    if (position >= d) {
      // With duration 1 and 3 loops, loop 0 at 2.3 crosses 2 loops and lands in loop 2 at 0.3. At
      // 3.3 it stops in loop 2 at position 1; wrapping to 0 there would write the start value
      // instead of the end.
      double crossed = std::floor(position / d);
      if (h.loops >= 0 && loop + crossed >= h.loops) {
        loop = h.loops - 1;
        position = d;
      } else {
        loop += static_cast<int32_t>(crossed);
        position -= crossed * d;
        if (position < 0) position = 0;
      }
    }
  } else {
    position += dt;
    if (position < 0) {
      // Rounding up brings the position back to zero or above: loop 2 at -1.2 crosses 2 loops and
      // lands in loop 0 at 0.8.
      double crossed = std::ceil(-position / d);
      if (loop - crossed < 0) {
        loop = 0;
        position = 0;
      } else {
        loop -= static_cast<int32_t>(crossed);
        position += crossed * d;
        if (position > d) position = d;
      }
    }
  }
  if (!Goto(slot, loop, position, isForward, true)) return false;
  FinishTopLevel(slot);
  return true;
}

// After a top-level tween reached its end (or start), stop it there; kill it when auto-kill is on.
// A callback that restarted or reversed it in the meantime wins.
void TweenEngine::FinishTopLevel(uint32_t slot) {
  Hot& h = pool->HotAt(slot);
  if (!(h.flags & kAlive) || h.parent != kNone) return;
  if ((h.flags & kComplete) && !(h.flags & kBackwards)) {
    h.flags &= static_cast<uint16_t>(~kPlaying);
    if (h.flags & kAutoKill) KillSlot(slot);
  } else if ((h.flags & kRewound) && (h.flags & kBackwards)) {
    // Auto-kill does not apply at the start: a rewound tween stops but stays alive.
    h.flags &= static_cast<uint16_t>(~kPlaying);
  }
}

// Crosses whole loops first, then writes the value, then updates flags and fires this tween's
// callbacks, so they see the value already in place. A value tween that crosses several loops
// still writes only once.
bool TweenEngine::Goto(uint32_t slot, int32_t loop, double position, bool isForward, bool isFiring, bool isForcedEnd) {
  Hot& h = pool->HotAt(slot);
  // A slot can later hold another tween, so survival means the same generation as well as kAlive.
  const uint32_t generation = h.generation;
  auto alive = [&] { return h.generation == generation && (h.flags & kAlive); };
  const bool isSequence = h.kind == Kind::Sequence;
  const bool isRestarting = h.loopType != LoopType::Yoyo;
  int32_t loopsEnded = 0;

  // Whole loops crossed. A sequence's children run to the loop's end first, then (restart) jump
  // back to the start without callbacks.
  while (isForward && h.loop < loop) {
    if (isSequence) {
      if (!Render(slot, h.loop, h.duration, isFiring)) return false;
      if (isRestarting) {
        // Driving back to 0 clears kComplete on the children that ran; otherwise the next loop
        // would skip them. Yoyo loops need no jump because Render mirrors their time.
        if (!DriveChildren(slot, pool->ColdAt(slot).timeline, 0, false)) return false;
        pool->ColdAt(slot).timeline = 0;
      }
    }
    ++h.loop;
    h.position = 0;
    ++loopsEnded;
  }
  while (!isForward && h.loop > loop) {
    if (isSequence) {
      if (!Render(slot, h.loop, 0, isFiring)) return false;
      if (isRestarting) {
        if (!DriveChildren(slot, pool->ColdAt(slot).timeline, h.duration, false)) return false;
        pool->ColdAt(slot).timeline = h.duration;
      }
    }
    --h.loop;
    h.position = h.duration;
  }
  h.loop = loop;
  h.position = position;
  if (!Render(slot, loop, position, isFiring)) return false;

  if (isForward) {
    h.flags &= static_cast<uint16_t>(~kRewound);
    // Counts only loops left behind; the final loop's step callback comes with completion below.
    // Three loops finished in one move fire two here, one below, then onComplete.
    for (int32_t i = 0; i < loopsEnded && isFiring; ++i)
      if (!Fire(slot, kOnStepComplete)) return false;
    // isForcedEnd lets an endless tween complete. The kComplete test keeps the callbacks to one
    // round until a backward move or a restart clears the flag.
    if ((isForcedEnd || IsAtEnd(h, loop, position)) && !(h.flags & kComplete)) {
      // Flags change before the callbacks fire, so a callback that restarts the tween is not
      // overruled afterwards.
      h.flags |= kComplete;
      if (h.parent == kNone) h.flags &= static_cast<uint16_t>(~kPlaying);
      if (isFiring && !Fire(slot, kOnStepComplete)) return false;
      if (isFiring && !Fire(slot, kOnComplete)) return false;
    }
  } else {
    // A zero duration always counts as the end, so without its own test kComplete would never
    // clear.
    if (h.duration <= 0 || !IsAtEnd(h, loop, position)) h.flags &= static_cast<uint16_t>(~kComplete);
    if (loop == 0 && position <= 0 && !(h.flags & kRewound)) {
      h.flags |= kRewound;
      if (h.parent == kNone) h.flags &= static_cast<uint16_t>(~kPlaying);
      if (isFiring && (h.flags & kStarted) && !Fire(slot, kOnRewind)) return false;
    }
  }
  return alive();
}

bool TweenEngine::Render(uint32_t slot, int32_t loop, double position, bool isFiring) {
  Hot& h = pool->HotAt(slot);
  switch (h.kind) {
    case Kind::Float:
    case Kind::Vec2:
    case Kind::Vec3:
    case Kind::Quat:
      if (!(h.flags & kStarted) || (h.flags & kTargetGone)) return true;
      if (ApplyValue(slot, loop, position)) return true;
      break;
    case Kind::ShakeVector:
    case Kind::ShakeRotation:
      if (!(h.flags & kStarted) || (h.flags & kTargetGone)) return true;
      if (ApplyShake(slot, position)) return true;
      break;
    case Kind::Empty: return true;
    case Kind::Sequence: {
      const double t = TimelineAt(h, loop, position);
      Cold& c = pool->ColdAt(slot);
      double from = c.timeline;
      c.timeline = t;
      return DriveChildren(slot, from, t, isFiring);
    }
  }
  // The target is gone: a top-level tween dies, a nested one stops writing.
  if (h.parent == kNone) {
    KillSlot(slot);
    return false;
  }
  h.flags |= kTargetGone;
  return true;
}

// The time on a sequence's timeline at a position of one of its loops (yoyo loops run it back,
// the sequence's ease bends it).
double TweenEngine::TimelineAt(const Hot& h, int32_t loop, double position) {
  double t = position;
  if (h.loopType == LoopType::Yoyo && (loop & 1)) t = h.duration - t;
  // The ends stay exact (a curve's float may come a rounding short of 1 at the end).
  if (t > 0 && t < h.duration && h.ease != Ease::Unset && h.ease != Ease::Linear)
    t = h.duration * static_cast<double>(ease_math::Evaluate(h.ease, static_cast<float>(t / h.duration)));
  return t;
}

// A top-level sequence in its steady run (started, forwards, past its delay, staying inside its
// loop, its timeline moving forwards): what Advance would do, without its loop and end handling.
// False, having changed nothing, when the step needs the general path.
bool TweenEngine::StepSequence(uint32_t slot, double dt) {
  Hot& h = pool->HotAt(slot);
  constexpr uint16_t kChecked = kStarted | kBackwards | kComplete;
  const double position = h.position + dt;
  if ((h.flags & kChecked) != kStarted || h.delayLeft > 0 || !(position < h.duration)) return false;
  const double t = TimelineAt(h, h.loop, position);
  Cold& c = pool->ColdAt(slot);
  if (t < c.timeline) return false;
  h.position = position;
  h.flags &= static_cast<uint16_t>(~kRewound);
  const double from = c.timeline;
  c.timeline = t;
  DriveChildren(slot, from, t, true);
  return true;
}

// A started value or shake step moving forwards inside its first loop, nowhere near an end: only
// its value is written (Goto's loop, end and callback handling has nothing to do). False, having
// changed nothing, when the step needs GotoChild.
bool TweenEngine::StepChild(uint32_t child, double local) {
  Hot& h = pool->HotAt(child);
  constexpr uint16_t kChecked = kStarted | kTargetGone | kBackwards;
  if (h.kind == Kind::Sequence || h.kind == Kind::Empty || (h.flags & kChecked) != kStarted || h.loop != 0 ||
      !(local < h.duration) || !(local > h.position))
    return false;
  h.position = local;
  h.flags &= static_cast<uint16_t>(~kRewound);
  const bool isAlive = h.kind <= Kind::Quat ? ApplyValue(child, 0, local) : ApplyShake(child, local);
  if (!isAlive) h.flags |= kTargetGone;  // the target is gone: a nested step stops writing
  return true;
}

bool TweenEngine::DriveChildren(uint32_t slot, double from, double to, bool isFiring) {
  const uint32_t generation = pool->HotAt(slot).generation;
  auto alive = [&] { return pool->HotAt(slot).generation == generation; };
  Cold& seq = pool->ColdAt(slot);
  if (to >= from) {
    // Completed children at the front are skipped without touching their records.
    const uint32_t drivesAtStart = backwardDrives;
    bool isPrefixDone = true;
    uint32_t c = seq.driveFrom == kNone ? seq.firstChild : seq.driveFrom == kPastLast ? kNone : seq.driveFrom;
    for (; c != kNone; c = pool->ColdAt(c).nextSibling) {
      if (c == seq.aheadChild && to < seq.aheadStart) break;
      const Cold& cc = pool->ColdAt(c);
      if (to < cc.startTime) {  // sorted by start: the rest lie ahead
        seq.aheadChild = c;
        seq.aheadStart = cc.startTime;
        break;
      }
      Hot& ch = pool->HotAt(c);
      if (!(ch.flags & kComplete)) {
        // Past its end by the same expression that set the sequence's length: complete, even where
        // the subtraction would land a rounding short of the end.
        const double local = to >= EndOnTimeline(ch, cc) ? kAtEnd : to - cc.startTime;
        if (!StepChild(c, local) && (!GotoChild(c, local, true, isFiring) || !alive())) return false;
      }
      if (isPrefixDone) {
        isPrefixDone = (ch.flags & kComplete) && backwardDrives == drivesAtStart;
        if (isPrefixDone) seq.driveFrom = cc.nextSibling == kNone ? kPastLast : cc.nextSibling;
      }
    }
  } else {
    ++backwardDrives;
    seq.driveFrom = kNone;
    for (uint32_t c = seq.lastChild; c != kNone; c = pool->ColdAt(c).prevSibling) {
      const Cold& cc = pool->ColdAt(c);
      Hot& ch = pool->HotAt(c);
      if (!(ch.flags & kStarted) || (ch.flags & kRewound)) continue;
      double local = to >= EndOnTimeline(ch, cc) ? kAtEnd : to - cc.startTime;
      if (local < 0) local = 0;
      if (!GotoChild(c, local, false, isFiring) || !alive()) return false;
    }
  }
  return true;
}

bool TweenEngine::GotoChild(uint32_t child, double local, bool isForward, bool isFiring) {
  Hot& h = pool->HotAt(child);
  if (isForward && !(h.flags & kStarted) && !Startup(child)) h.flags |= kTargetGone;
  int32_t loop = 0;
  double position = 0;
  if (h.duration <= 0) {
    loop = isForward ? h.loops - 1 : 0;
  } else if (local >= h.duration * h.loops) {
    loop = h.loops - 1;
    position = h.duration;
  } else {
    double whole = std::floor(local / h.duration);
    loop = static_cast<int32_t>(whole);
    if (loop > h.loops - 1) loop = h.loops - 1;
    if (loop < 0) loop = 0;
    position = local - static_cast<double>(loop) * h.duration;
    if (position < 0) position = 0;
    if (position > h.duration) position = h.duration;
  }
  if (loop == h.loop && position == h.position) {
    // Not moving: only a first arrival at the end or the start still counts.
    bool isArrival = isForward ? (IsAtEnd(h, loop, position) && !(h.flags & kComplete))
                               : (loop == 0 && position <= 0 && (h.flags & kStarted) && !(h.flags & kRewound));
    if (!isArrival) return true;
  }
  Goto(child, loop, position, isForward, isFiring);
  return true;  // the caller checks whether its own sequence survived
}

bool TweenEngine::Startup(uint32_t slot) {
  Hot& h = pool->HotAt(slot);
  h.flags |= kStarted;
  Cold& c = pool->ColdAt(slot);
  switch (h.kind) {
    case Kind::Float:
    case Kind::Vec2:
    case Kind::Vec3:
    case Kind::Quat:
    case Kind::ShakeVector:
    case Kind::ShakeRotation: {
      float start[4] = {0, 0, 0, 1};
      if (h.kind == Kind::Float) {
        if (!c.getter.call(c.getter.storage, &start[0])) return false;
      } else if (h.kind == Kind::Vec2) {
        Vec2 v;
        if (!c.getter.call(c.getter.storage, &v)) return false;
        start[0] = v.x, start[1] = v.y;
      } else if (h.kind == Kind::Vec3 || h.kind == Kind::ShakeVector) {
        Vec3 v;
        if (!c.getter.call(c.getter.storage, &v)) return false;
        start[0] = v.x, start[1] = v.y, start[2] = v.z;
      } else {
        Quat q;
        if (!c.getter.call(c.getter.storage, &q)) return false;
        start[0] = q.x, start[1] = q.y, start[2] = q.z, start[3] = q.w;
      }
      if (h.kind == Kind::Quat) UnprepareRotation(h);
      for (int i = 0; i < 4; ++i) h.value[i] = start[i];
      if (h.kind == Kind::Quat) PrepareRotation(h);
      return true;
    }
    case Kind::Empty:
    case Kind::Sequence: return true;
  }
  return true;
}

bool TweenEngine::ApplyValue(uint32_t slot, int32_t loop, double position) {
  Hot& h = pool->HotAt(slot);
  float t = h.duration > 0 ? static_cast<float>(position / h.duration) : 1.0f;
  if (h.loopType == LoopType::Yoyo && (loop & 1)) t = 1 - t;
  float e = ease_math::Evaluate(h.ease, t);
  // SetValue extrapolates past 1: from 0 to 10 in loop 2 at e = 0.5, the factor 2.5 gives 25.
  float increments = h.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;
  if (h.kind == Kind::Quat && increments != 0) {
    // Each loop turns once more by the whole change: rotate by (loop + e) times that turn.
    Quat from{h.value[0], h.value[1], h.value[2], h.value[3]}, to = EndRotation(h);
    Quat delta = to * from.Inverse();
    // A quaternion and its negative are the same rotation; the one with w at or above zero turns
    // by at most 180 degrees.
    if (delta.w < 0) delta = {-delta.x, -delta.y, -delta.z, -delta.w};
    // Rounding can push w just above 1, where acos would return NaN.
    float w = delta.w > 1 ? 1 : delta.w;
    float angle = 2 * std::acos(w) * kRadToDeg;
    Quat q = Quat::AxisAngle({delta.x, delta.y, delta.z}, angle * (increments + e)) * from;
    return h.setter.call(h.setter.storage, &q);
  }
  return SetValue(h, e + increments);
}

bool TweenEngine::ApplyShake(uint32_t slot, double position) {
  Hot& h = pool->HotAt(slot);
  Cold& c = pool->ColdAt(slot);
  const Vec3 offset = ShakeOffsetAt(c.shape, c.shakeSegment, h.ease, h.duration, position);
  Transform* transform = h.write != TransformWrite::None ? HandleOf(h).Get() : nullptr;
  return WriteShake(h.kind, h.write, transform, h.setter, h.value, offset);
}

void TweenEngine::CompleteSlot(uint32_t slot) {
  Hot& h = pool->HotAt(slot);
  if (!(h.flags & kAlive) || h.parent != kNone) return;
  // Callbacks below may kill this tween; the scope delays freeing its record while h is still in
  // use.
  CallScope scope(*this);
  h.delayLeft = 0;
  // FinishTopLevel stops and auto-kills at the end only for a forward tween.
  h.flags &= static_cast<uint16_t>(~kBackwards);
  if (!(h.flags & kStarted) && !Startup(slot)) {
    KillSlot(slot);
    return;
  }
  if (h.flags & kComplete) return;
  // An endless tween completes at the end of its current loop, which takes the forced-end argument
  // below.
  int32_t loop = h.loops < 0 ? h.loop : h.loops - 1;
  if (!Goto(slot, loop, h.duration, true, true, true)) return;
  FinishTopLevel(slot);
}

void TweenEngine::RestartSlot(uint32_t slot) {
  Hot& h = pool->HotAt(slot);
  if (!(h.flags & kAlive) || h.parent != kNone) return;
  CallScope scope(*this);
  // Moves silently back to the start, which also rewinds a sequence's children. kStarted stays
  // set, so the next run begins from the start value read the first time.
  if (h.flags & kStarted) {
    if (!Goto(slot, 0, 0, false, false)) return;
  }
  // Goto has just set kRewound; clearing it along with kComplete lets the next arrival at either
  // end count again.
  h.flags &= static_cast<uint16_t>(~(kComplete | kRewound | kBackwards));
  h.flags |= kPlaying;
  h.delayLeft = pool->ColdAt(slot).delay;
}

}  // namespace kp
