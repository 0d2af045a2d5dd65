#include "engine/tween/TweenEngine.h"

#include <algorithm>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/EaseMath.h"
#include "engine/tween/TweenLanes.h"
#include "engine/tween/TweenRecord.h"

namespace kp {

using namespace tween_detail;

namespace {
TweenEngine* current = nullptr;
uint32_t engineSerial = 0;

uint32_t NextGeneration(uint32_t g) {
  ++g;
  return g == 0 ? 1 : g;
}
}  // namespace

TweenEngine::TweenEngine() : pool(std::make_unique<Pool>()), lanes(std::make_unique<Lanes>(*pool)) {
  // Each engine numbers its records from its own base, so a handle kept from an engine that was
  // torn down does not name a tween of the next one.
  generationSeed = (++engineSerial * 0x9E3779B9u) | 1u;
  previous = current;
  current = this;
}

TweenEngine::~TweenEngine() {
  if (current == this) {
    current = previous;
  } else {
    for (TweenEngine* e = current; e; e = e->previous) {
      if (e->previous == this) {
        e->previous = previous;
        break;
      }
    }
  }
}

TweenEngine* TweenEngine::Current() { return current; }

TweenEngine& Tweens() {
  if (current) return *current;
  Log::Error("Tweens: no tween engine is installed; tweens will not run.");
  static TweenEngine orphan;
  return orphan;
}

// ---- pool ----

void TweenEngine::GrowPool() {
  uint32_t first = pool->AddChunk();
  uint32_t size = pool->Size();
  for (uint32_t i = first; i < size; ++i) pool->HotAt(i).generation = generationSeed + i;
  active.reserve(size);
  lanes->Reserve(size);
  pendingFree.reserve(size);
  freeSlots.reserve(size);
  for (uint32_t i = size; i-- > first;) freeSlots.push_back(i);
}

void TweenEngine::Reserve(uint32_t tweenCount) {
  while (pool->Size() < tweenCount) GrowPool();
  // Room for as many distinct targets, so that targeting them allocates nothing either.
  while (targetIndex.size() < 2 * static_cast<size_t>(tweenCount)) GrowTargetIndex();
}

uint32_t TweenEngine::Allocate(Kind kind, float duration) {
  if (freeSlots.empty()) GrowPool();
  uint32_t slot = freeSlots.back();
  freeSlots.pop_back();
  Hot& h = pool->HotAt(slot);
  uint32_t generation = NextGeneration(h.generation);
  h = Hot{};
  h.generation = generation;
  h.kind = kind;
  h.duration = duration > 0 ? duration : 0;
  h.inverseDuration = duration > 0 ? 1.0f / duration : 0;
  h.flags = kAlive | kPlaying | kAutoKill | kInActive;
  h.skipFrame = isFrameOpen ? frame : kNone;
  Cold& c = pool->ColdAt(slot);
  c.target = nullptr;  // a freed record was unlinked from its target already
  c.delay = 0;
  c.firstChild = c.lastChild = c.nextSibling = c.prevSibling = kNone;
  c.startTime = c.lastStart = c.timeline = 0;
  c.driveFrom = kNone;
  c.aheadChild = kNone;
  c.lane = kNone;
  if (serialCount == kSerialLimit) RenumberSerials();
  c.serial = serialCount++;
  active.push_back(c.serial << 32 | slot);
  return slot;
}

const TweenEngine::Hot* TweenEngine::Peek(Tween t) const {
  if (t.index >= pool->Size()) return nullptr;
  Hot& h = pool->HotAt(t.index);
  if (h.generation != t.generation || !(h.flags & kAlive)) return nullptr;
  if (h.flags & kInLane) lanes->Sync(t.index);
  return &h;
}

TweenEngine::Hot* TweenEngine::Find(Tween t) {
  if (!Peek(t)) return nullptr;
  lanes->Leave(t.index);
  return &pool->HotAt(t.index);
}

TweenEngine::Hot* TweenEngine::FindTopLevel(Tween t) {
  Hot* h = Find(t);
  return h && !(h->flags & kNested) ? h : nullptr;
}

void TweenEngine::KillSlot(uint32_t slot) {
  Hot& h = pool->HotAt(slot);
  if (!(h.flags & kAlive)) return;
  lanes->Leave(slot);
  h.flags &= static_cast<uint16_t>(~(kAlive | kPlaying));
  h.generation = NextGeneration(h.generation);
  if (h.kind == Kind::Sequence) {
    for (uint32_t c = pool->ColdAt(slot).firstChild; c != kNone;) {
      uint32_t next = pool->ColdAt(c).nextSibling;
      KillSlot(c);
      c = next;
    }
  }
  Release(slot);
}

void TweenEngine::Release(uint32_t slot) {
  if (pool->HotAt(slot).flags & kInActive) return;  // the update's compaction frees it
  if (isUpdating || callbackDepth > 0) {
    pendingFree.push_back(slot);
  } else {
    FreeSlot(slot);
  }
}

void TweenEngine::FreeSlot(uint32_t slot) {
  Hot& h = pool->HotAt(slot);
  h.flags = 0;
  UnlinkTarget(slot);
  Cold& c = pool->ColdAt(slot);
  c.onComplete.Reset();
  c.onStepComplete.Reset();
  c.onRewind.Reset();
  freeSlots.push_back(slot);
}

void TweenEngine::FlushPendingFrees() {
  // Freeing runs callback destructors, which may kill more tweens; those queue up here too.
  for (size_t i = 0; i < pendingFree.size(); ++i) FreeSlot(pendingFree[i]);
  pendingFree.clear();
}

bool TweenEngine::Fire(uint32_t slot, int which) {
  Cold& c = pool->ColdAt(slot);
  TweenCallback& stored = CallbackOf(c, which);
  if (!stored) return true;
  uint32_t generation = pool->HotAt(slot).generation;
  // Run a moved-out copy: the callback may replace itself or kill its own tween.
  TweenCallback callback = std::move(stored);
  {
    CallScope scope(*this);
    callback();
  }
  Hot& h = pool->HotAt(slot);
  bool isAlive = h.generation == generation && (h.flags & kAlive);
  if (isAlive && !CallbackOf(c, which)) CallbackOf(c, which) = std::move(callback);
  return isAlive;
}

// ---- frame ----

void TweenEngine::BeginFrame() {
  ++frame;
  isFrameOpen = true;
}

// Running tweens sit in records scattered through the pool: the update starts loading them some
// records ahead of the one it works on. A sequence's steps hang off its record in turn, so they
// are loaded in stages: its links once its record has come, then the step it drives first, then
// the step beside that one (a shake's rotation, joined to its position).
namespace {
void Prefetch(const void* p, int lines) {
  for (int i = 0; i < lines; ++i) __builtin_prefetch(static_cast<const char*>(p) + 64 * i, 1);
}
}  // namespace

[[gnu::always_inline]] inline void TweenEngine::LookAhead(size_t i, size_t count) const {
  constexpr size_t kRecords = 24, kLinks = 12, kSteps = 6, kSecondSteps = 3;
  if (i + kRecords < count) Prefetch(&pool->HotAt(SlotOf(active[i + kRecords])), 2);
  if (i + kLinks < count) {
    const uint32_t slot = SlotOf(active[i + kLinks]);
    if (pool->HotAt(slot).kind == Kind::Sequence) Prefetch(&pool->ColdAt(slot), 1);
  }
  auto firstStep = [&](uint32_t slot) {
    if (pool->HotAt(slot).kind != Kind::Sequence) return kNone;
    const Cold& c = pool->ColdAt(slot);
    return c.driveFrom == kNone ? c.firstChild : c.driveFrom == kPastLast ? kNone : c.driveFrom;
  };
  if (i + kSteps < count) {
    const uint32_t step = firstStep(SlotOf(active[i + kSteps]));
    if (step != kNone) {
      Prefetch(&pool->HotAt(step), 2);
      Prefetch(&pool->ColdAt(step), 2);
    }
  }
  if (i + kSecondSteps < count) {
    const uint32_t slot = SlotOf(active[i + kSecondSteps]);
    const uint32_t step = firstStep(slot);
    if (step != kNone) {
      const uint32_t next = pool->ColdAt(step).nextSibling;
      if (next != kNone && next != pool->ColdAt(slot).aheadChild) {
        Prefetch(&pool->HotAt(next), 2);
        Prefetch(&pool->ColdAt(next), 2);
      }
    }
  }
}

void TweenEngine::Update(float gameDelta, float unscaledDelta) {
  if (isUpdating) return;  // an update from inside a callback is ignored
  isUpdating = true;
  if (!(gameDelta > 0)) gameDelta = 0;
  if (!(unscaledDelta > 0)) unscaledDelta = 0;
  const uint32_t thisFrame = isFrameOpen ? frame : kNone - 1;
  // The accelerator's pass; those that left their lanes (loop ends, lost targets, operations since
  // the last update) go on below in start order. Tweens its setters made run from the next update.
  const size_t listed = active.size();
  lanes->Run(gameDelta, unscaledDelta);
  const size_t madeInLanes = active.size() - listed;
  if (callbackDepth == 0) lanes->Settle(active, false);
  const size_t count = active.size() - madeInLanes;
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint64_t entry = active[i];
    const uint32_t slot = SlotOf(entry);
    LookAhead(i, count);
    Hot& h = pool->HotAt(slot);
    const uint16_t flags = h.flags;
    if (!(flags & kAlive) || (flags & kNested)) {
      h.flags &= static_cast<uint16_t>(~kInActive);
      if (!(flags & kAlive)) pendingFree.push_back(slot);
      continue;
    }
    active[kept++] = entry;
    if (!(flags & kPlaying) || h.skipFrame == thisFrame) continue;
    const float dt = (flags & kUnscaled) ? unscaledDelta : gameDelta;
    // The common case: a started value tween inside one loop, going forwards.
    if (h.kind <= Kind::Quat && (flags & (kBackwards | kStarted)) == kStarted && h.delayLeft <= 0) {
      const double position = h.position + dt;
      if (position < h.duration && (h.kind != Kind::Quat || h.loopType != LoopType::Incremental)) {
        h.position = position;
        float t = static_cast<float>(position) * h.inverseDuration;
        if (h.loopType == LoopType::Yoyo && (h.loop & 1)) t = 1 - t;
        // The default and linear curves inline; the rest through the full switch.
        float e = h.ease == Ease::Unset || h.ease == Ease::OutQuad ? t * (2.0f - t)
                  : h.ease == Ease::Linear                         ? t
                                                                   : ease_math::Evaluate(h.ease, t);
        if (h.loopType == LoopType::Incremental) e += static_cast<float>(h.loop);
        if (h.write == TransformWrite::None) {
          if (!CallSetter(h, e)) KillSlot(slot);
        } else if (!WriteDirect(h, e)) {
          KillSlot(slot);
        } else if (lanes->Offer(slot)) {
          --kept;  // in a lane now; no user code ran since it was kept
        }
        continue;
      }
    }
    if (h.kind == Kind::Sequence && StepSequence(slot, dt)) {
      // Callbacks may have run, but only appended to active: this entry is still the last kept.
      if (lanes->Offer(slot)) --kept;
      continue;
    }
    Advance(slot, dt);
  }
  // Tweens made by callbacks during this pass run from the next update.
  for (size_t i = count; i < active.size(); ++i) {
    const uint64_t entry = active[i];
    Hot& h = pool->HotAt(SlotOf(entry));
    if (!(h.flags & kAlive) || (h.flags & kNested)) {
      if (!(h.flags & kAlive)) pendingFree.push_back(SlotOf(entry));
      h.flags &= static_cast<uint16_t>(~kInActive);
      continue;
    }
    active[kept++] = entry;
  }
  active.resize(kept);
  if (callbackDepth == 0) lanes->Settle(active, true);  // those that callbacks took out of their lanes
  isFrameOpen = false;
  isUpdating = false;
  FlushPendingFrees();
}

// ---- creation ----

Tween TweenEngine::MakeValue(uint8_t valueKind, const TweenAccessor& getter, const TweenAccessor& setter,
                             const float* end, int components, float duration) {
  static constexpr Kind kinds[] = {Kind::Float, Kind::Vec2, Kind::Vec3, Kind::Quat};
  uint32_t slot = Allocate(kinds[valueKind], duration);
  Hot& h = pool->HotAt(slot);
  h.setter = setter;
  for (int i = 0; i < components; ++i) h.value[4 + i] = end[i];
  pool->ColdAt(slot).getter = getter;
  return Tween(slot, h.generation);
}

Tween TweenEngine::MakeShake(bool isRotation, const TweenAccessor& getter, const TweenAccessor& setter, float duration,
                             Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  uint32_t slot = Allocate(isRotation ? Kind::ShakeRotation : Kind::ShakeVector, duration);
  Hot& h = pool->HotAt(slot);
  h.setter = setter;
  Cold& c = pool->ColdAt(slot);
  c.getter = getter;
  c.shape.strength = strength;
  c.shape.randomness = randomness < 0 ? 0 : randomness;
  c.shape.isFadeOut = fadeOut;
  c.shakeSegment = {};
  int oscillations = static_cast<int>(std::lround(static_cast<double>(vibrato) * h.duration));
  // Segments between the turning points: out, then one swing per half oscillation, then home.
  c.shape.swings = 2 * (oscillations < 1 ? 1 : oscillations > 10000 ? 10000 : oscillations) + 1;
  c.shape.seed = static_cast<uint32_t>(Random::Generator()());
  return Tween(slot, h.generation);
}

Sequence TweenEngine::NewSequence() {
  uint32_t slot = Allocate(Kind::Sequence, 0);
  return Sequence(slot, pool->HotAt(slot).generation);
}

Tween TweenEngine::DelayedCall(float seconds, TweenCallback callback, bool isUnscaled) {
  uint32_t slot = Allocate(Kind::Empty, seconds);
  Hot& h = pool->HotAt(slot);
  if (isUnscaled) h.flags |= kUnscaled;
  pool->ColdAt(slot).onComplete = std::move(callback);
  return Tween(slot, h.generation);
}

// ---- by target ----

// A list of records to visit, one per nesting of such walks (callbacks may start another), kept
// for reuse so that a warm engine allocates nothing.
class TweenEngine::Walk {
 public:
  explicit Walk(TweenEngine& e) : engine(e) {
    if (e.walkDepth == e.walks.size()) e.walks.emplace_back();
    entries = &e.walks[e.walkDepth++];
    entries->clear();
  }
  ~Walk() { --engine.walkDepth; }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  void Add(uint32_t slot) { entries->push_back(engine.pool->ColdAt(slot).serial << 32 | slot); }
  // Every record in the lanes and the start-ordered lists (the dead and nested ones too).
  void AddListed() {
    engine.lanes->ForEachSlot([this](uint32_t slot) { Add(slot); });
    engine.lanes->ForEachReturning([this](uint64_t entry) { Add(SlotOf(entry)); });
    for (uint64_t entry : engine.active) Add(SlotOf(entry));
  }
  // Numbers the records added 0, 1, … in start order; returns the count.
  uint64_t Renumber() {
    std::sort(entries->begin(), entries->end());
    uint64_t serial = 0;
    for (uint64_t entry : *entries) engine.pool->ColdAt(SlotOf(entry)).serial = serial++;
    return serial;
  }
  // Calls f(slot) for each record added, in start order, skipping those that died or were placed
  // in a sequence meanwhile; f may run callbacks.
  template <class F>
  void Visit(F f) {
    std::sort(entries->begin(), entries->end());
    CallScope scope(engine);  // no record is freed (and reused) while f runs
    for (uint64_t entry : *entries) {
      const uint32_t slot = SlotOf(entry);
      const Hot& h = engine.pool->HotAt(slot);
      if (!(h.flags & kAlive) || (h.flags & kNested)) continue;
      engine.lanes->Leave(slot);
      f(slot);
    }
  }

 private:
  TweenEngine& engine;
  std::vector<uint64_t>* entries;  // in walks, a deque: stays put while deeper walks are added
};

// Serials fill the upper half of the list entries: before they run out (after 2^32 starts), the
// records in the lists are numbered afresh from 0, in the same order, so the lists stay sorted.
void TweenEngine::RenumberSerials() {
  Walk walk(*this);
  walk.AddListed();
  serialCount = walk.Renumber();
  auto renumber = [this](uint64_t& entry) { entry = pool->ColdAt(SlotOf(entry)).serial << 32 | SlotOf(entry); };
  for (uint64_t& entry : active) renumber(entry);
  lanes->ForEachReturning(renumber);
}

int TweenEngine::KillAll(const void* target, bool complete) {
  if (!target) return 0;
  int killed = 0;
  if (!complete) {
    CallScope scope(*this);
    // No callbacks run and the scope defers every free, so the target's list stays as it is.
    for (uint32_t slot = FirstOfTarget(target); slot != kNone; slot = pool->ColdAt(slot).nextByTarget) {
      Hot& h = pool->HotAt(slot);
      if (!(h.flags & kAlive) || (h.flags & kNested) || pool->ColdAt(slot).target != target) continue;
      KillSlot(slot);
      ++killed;
    }
    return killed;
  }
  // Completing raises callbacks in start order, and they may start tweens of the same target that
  // this call must not reach: go by the target's tweens as they were.
  Walk walk(*this);
  for (uint32_t slot = FirstOfTarget(target); slot != kNone; slot = pool->ColdAt(slot).nextByTarget) {
    const Hot& h = pool->HotAt(slot);
    if ((h.flags & kAlive) && !(h.flags & kNested) && pool->ColdAt(slot).target == target) walk.Add(slot);
  }
  walk.Visit([&](uint32_t slot) {
    CompleteSlot(slot);
    KillSlot(slot);
    ++killed;
  });
  return killed;
}

int TweenEngine::KillEverything(bool complete) {
  int killed = 0;
  Walk walk(*this);
  walk.AddListed();
  walk.Visit([&](uint32_t slot) {
    if (complete) CompleteSlot(slot);
    KillSlot(slot);
    ++killed;
  });
  return killed;
}

int TweenEngine::PauseAll(const void* target) {
  int n = 0;
  for (uint32_t slot = FirstOfTarget(target); slot != kNone; slot = pool->ColdAt(slot).nextByTarget) {
    Hot& h = pool->HotAt(slot);
    if ((h.flags & kAlive) && !(h.flags & kNested) && pool->ColdAt(slot).target == target) {
      lanes->Leave(slot);
      h.flags &= static_cast<uint16_t>(~kPlaying);
      ++n;
    }
  }
  return n;
}

int TweenEngine::PlayAll(const void* target) {
  int n = 0;
  for (uint32_t slot = FirstOfTarget(target); slot != kNone; slot = pool->ColdAt(slot).nextByTarget) {
    Hot& h = pool->HotAt(slot);
    if ((h.flags & kAlive) && !(h.flags & kNested) && pool->ColdAt(slot).target == target && !(h.flags & kComplete)) {
      h.flags |= kPlaying;
      ++n;
    }
  }
  return n;
}

bool TweenEngine::IsTweening(const void* target) const {
  for (uint32_t slot = FirstOfTarget(target); slot != kNone; slot = pool->ColdAt(slot).nextByTarget) {
    const Hot& h = pool->HotAt(slot);
    if ((h.flags & kAlive) && !(h.flags & kNested) && pool->ColdAt(slot).target == target) return true;
  }
  return false;
}

void TweenEngine::SetLanesForTest(bool isOn) { lanes->SetEnabled(isOn); }

int TweenEngine::ActiveCount() const {
  int n = lanes->Count();
  auto count = [&](uint64_t entry) {
    const Hot& h = pool->HotAt(SlotOf(entry));
    if ((h.flags & kAlive) && !(h.flags & kNested)) ++n;
  };
  for (uint64_t entry : active) count(entry);
  lanes->ForEachReturning(count);
  return n;
}

}  // namespace kp
