// Building sequences: placing tweens, callbacks and intervals on a timeline.
#include "engine/core/Log.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenRecord.h"

namespace kp {

using namespace tween_detail;

// Reads both slots directly, so the handles must be resolved first. It changes nothing, so a
// refused child can still be used elsewhere.
bool TweenEngine::CanPlace(uint32_t sequence, uint32_t child) const {
  const Hot& s = pool->HotAt(sequence);
  const Hot& c = pool->HotAt(child);
  if (s.flags & kStarted) {
    Log::Error("Sequence: a step was added after the sequence started running; it was ignored.");
    return false;
  }
  if (c.flags & kNested) {
    Log::Error("Sequence: a tween that already belongs to a sequence was added again; it was ignored.");
    return false;
  }
  if (c.flags & kStarted) {
    Log::Error("Sequence: a tween that already started running was added; it was ignored.");
    return false;
  }
  // The walk starts at the sequence itself, so adding it directly is caught on the first pass;
  // going up the parents keeps a child from becoming its own ancestor.
  for (uint32_t p = sequence; p != kNone; p = pool->HotAt(p).parent) {
    if (p == child) {
      Log::Error("Sequence: a sequence was added to itself; it was ignored.");
      return false;
    }
  }
  return true;
}

// Links child into the sequence without any checks; callers refuse a started sequence beforehand.
void TweenEngine::Place(uint32_t sequence, uint32_t child, double startTime) {
  Hot& s = pool->HotAt(sequence);
  Hot& c = pool->HotAt(child);
  Cold& sc = pool->ColdAt(sequence);
  Cold& cc = pool->ColdAt(child);
  if (startTime < 0) startTime = 0;
  c.flags |= kNested;
  c.flags &= static_cast<uint16_t>(~kPlaying);
  c.parent = sequence;
  // Append, Join and Insert have already added the delay to the start time, so counting it down
  // too would apply it twice.
  c.delayLeft = 0;
  if (c.loops < 0) c.loops = 1;  // an endless step would never let its sequence end
  cc.startTime = startTime;
  // Both shortcuts of DriveChildren describe the old list; the new child may belong before them
  // and would be skipped.
  sc.driveFrom = kNone;
  sc.aheadChild = kNone;
  // Keep children sorted by start time, later arrivals after earlier ones at the same time.
  uint32_t after = sc.lastChild;
  while (after != kNone && pool->ColdAt(after).startTime > startTime) after = pool->ColdAt(after).prevSibling;
  // after is the last child starting no later than this one, or kNone when it goes first. With
  // children at 0, 1, 1 and 2, a new one at 1 goes after the second 1.
  cc.prevSibling = after;
  cc.nextSibling = after == kNone ? sc.firstChild : pool->ColdAt(after).nextSibling;
  if (cc.nextSibling != kNone)
    pool->ColdAt(cc.nextSibling).prevSibling = child;
  else
    sc.lastChild = child;
  if (after != kNone)
    pool->ColdAt(after).nextSibling = child;
  else
    sc.firstChild = child;
  // Reads loops and startTime, so both must be final by now. A step at 2 lasting 0.5 with 3 loops
  // ends at 3.5: a length of 3 grows, a length of 4 stays.
  const double end = EndOnTimeline(c, cc);
  if (end > s.duration) s.duration = end;
}

// Starts the tween at the current length plus its delay: length 2 and delay 0.5 give 2.5.
Sequence& Sequence::Append(Tween tween) {
  TweenEngine* e = TweenEngine::Current();
  if (!e || !e->FindTopLevel(*this) || !e->Find(tween) || !e->CanPlace(index, tween.Index())) return *this;
  double start = e->pool->HotAt(index).duration + e->pool->ColdAt(tween.Index()).delay;
  e->pool->ColdAt(index).lastStart = start;
  e->Place(index, tween.Index(), start);
  return *this;
}

// Measures from the last tween's delayed start and becomes the new anchor, so delays add up: after
// a start at 2, two joins with delay 0.5 start at 2.5 and 3.
Sequence& Sequence::Join(Tween tween) {
  TweenEngine* e = TweenEngine::Current();
  if (!e || !e->FindTopLevel(*this) || !e->Find(tween) || !e->CanPlace(index, tween.Index())) return *this;
  Cold& sc = e->pool->ColdAt(index);
  double start = sc.lastStart + e->pool->ColdAt(tween.Index()).delay;
  sc.lastStart = start;
  e->Place(index, tween.Index(), start);
  return *this;
}

Sequence& Sequence::Insert(double time, Tween tween) {
  TweenEngine* e = TweenEngine::Current();
  if (!e || !e->FindTopLevel(*this) || !e->Find(tween) || !e->CanPlace(index, tween.Index())) return *this;
  // The time is clamped before the delay is added, so time -1 with delay 0.5 starts at 0.5.
  double start = (time > 0 ? time : 0) + e->pool->ColdAt(tween.Index()).delay;
  e->pool->ColdAt(index).lastStart = start;
  e->Place(index, tween.Index(), start);
  return *this;
}

// Only the length grows, with no step made; the gap shows when the next Append starts from it.
Sequence& Sequence::AppendInterval(double seconds) {
  TweenEngine* e = TweenEngine::Current();
  Hot* h = e ? e->FindTopLevel(*this) : nullptr;
  if (!h || seconds <= 0 || (h->flags & kStarted)) return *this;
  h->duration += seconds;
  return *this;
}

Sequence& Sequence::PrependInterval(double seconds) {
  TweenEngine* e = TweenEngine::Current();
  Hot* h = e ? e->FindTopLevel(*this) : nullptr;
  if (!h || seconds <= 0 || (h->flags & kStarted)) return *this;
  Cold& sc = e->pool->ColdAt(index);
  // Every child shifts by the same amount, so the sorted order holds without relinking.
  for (uint32_t c = sc.firstChild; c != kNone; c = e->pool->ColdAt(c).nextSibling)
    e->pool->ColdAt(c).startTime += seconds;
  sc.lastStart += seconds;
  h->duration += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
  TweenEngine* e = TweenEngine::Current();
  Hot* h = e ? e->FindTopLevel(*this) : nullptr;
  if (!h) return *this;
  // A started sequence is left for InsertCallback to report.
  return InsertCallback(h->duration, std::move(callback));
}

// The callback becomes a step of its own, but lastStart stays, so a later Join still lines up with
// the last placed tween.
Sequence& Sequence::InsertCallback(double time, TweenCallback callback) {
  TweenEngine* e = TweenEngine::Current();
  if (!e || !e->FindTopLevel(*this)) return *this;
  // Checked before the step is made, so a refused callback leaves no delayed call running by
  // itself.
  if (e->pool->HotAt(index).flags & kStarted) {
    Log::Error("Sequence: a step was added after the sequence started running; it was ignored.");
    return *this;
  }
  Tween step = e->DelayedCall(0, std::move(callback));
  e->Place(index, step.Index(), time);
  return *this;
}

}  // namespace kp
