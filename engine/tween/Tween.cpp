// Tween handle operations: each finds its record in the current engine and does nothing when the
// tween is gone.
#include "engine/tween/Tween.h"

#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenRecord.h"

namespace kp {

using namespace tween_detail;

namespace {
// Indexed by LoopType's numeric value; a new loop type needs an entry here and a higher bound in
// LoopTypeName.
constexpr std::string_view kLoopTypeNames[] = {"Restart", "Yoyo", "Incremental"};

// The operands are promoted to int by the bitwise operators, so the result is cast back to the
// width of the flags.
uint16_t Without(uint16_t flags, uint16_t remove) { return static_cast<uint16_t>(flags & ~remove); }

// Rebuilds the handle from its bits on each poll. A missing engine or a dead tween counts as done,
// so a waiting routine is not left hanging, and the completion test covers tweens that stay alive
// after finishing.
bool PollDone(const void*, uint64_t bits) {
  TweenEngine* e = TweenEngine::Current();
  if (!e) return true;
  Tween t = Tween::FromBits(bits);
  return !t.IsActive() || t.IsComplete();
}

bool PollRewound(const void*, uint64_t bits) {
  TweenEngine* e = TweenEngine::Current();
  if (!e) return true;
  Tween t = Tween::FromBits(bits);
  if (!t.IsActive()) return true;
  // Being at zero is not enough: a fresh tween is there too. It must also be set to run backwards
  // and have stopped.
  return t.IsBackwards() && t.Elapsed() <= 0 && !t.IsPlaying();
}

// The tween travels as 64 bits in the wait's data, so no context object has to be kept alive.
RoutineWaitAwaiter ConditionWait(bool (*poll)(const void*, uint64_t), uint64_t bits) {
  RoutineWaitAwaiter a;
  a.wait.kind = RoutineWait::Kind::Condition;
  a.wait.poll = poll;
  a.wait.context = nullptr;
  a.wait.data = bits;
  return a;
}
}  // namespace

std::string_view LoopTypeName(LoopType type) {
  auto i = static_cast<size_t>(type);
  // A negative value turns into a huge size_t and fails the same bound check, giving an empty
  // name.
  return i < 3 ? kLoopTypeNames[i] : std::string_view{};
}

Tween& Tween::SetEase(Ease ease) {
  TweenEngine* e = TweenEngine::Current();
  // Unlike the delay and loops, the ease can still be replaced after the tween has started.
  if (Hot* h = e ? e->Find(*this) : nullptr) h->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  TweenEngine* e = TweenEngine::Current();
  Hot* h = e ? e->FindTopLevel(*this) : nullptr;
  if (!h || (h->flags & kStarted)) return *this;
  // Negative delays become 0, and so does NaN, because the comparison is false for it.
  const double delay = seconds > 0 ? seconds : 0;
  h->delayLeft = delay;
  // The full delay is kept beside the remaining one, so the two have to be set together.
  e->pool->ColdAt(index).delay = delay;
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  TweenEngine* e = TweenEngine::Current();
  Hot* h = e ? e->FindTopLevel(*this) : nullptr;
  if (!h || (h->flags & kStarted)) return *this;
  // Any negative count is stored as -1, meaning endless, and 0 becomes a single run. Duration
  // relies on this when it tests for a negative count.
  h->loops = count < 0 ? -1 : count == 0 ? 1 : count;
  h->loopType = type;
  return *this;
}

Tween& Tween::SetAutoKill(bool isAutoKill) {
  TweenEngine* e = TweenEngine::Current();
  if (Hot* h = e ? e->Find(*this) : nullptr)
    h->flags = isAutoKill ? (h->flags | kAutoKill) : Without(h->flags, kAutoKill);
  return *this;
}

Tween& Tween::SetUpdate(bool isUnscaled) {
  TweenEngine* e = TweenEngine::Current();
  if (Hot* h = e ? e->Find(*this) : nullptr)
    h->flags = isUnscaled ? (h->flags | kUnscaled) : Without(h->flags, kUnscaled);
  return *this;
}

Tween& Tween::SetTarget(const void* key) {
  TweenEngine* e = TweenEngine::Current();
  if (e && e->Find(*this)) {
    if (e->pool->ColdAt(index).target == key) return *this;
    // Unlinking takes no key, so it has to happen while the record still carries the old target.
    e->UnlinkTarget(index);
    e->LinkTarget(index, key);
  }
  return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
  TweenEngine* e = TweenEngine::Current();
  // There is one slot per event, so a second call replaces the earlier callback, and passing
  // nullptr removes it.
  if (e && e->Find(*this)) e->pool->ColdAt(index).onComplete = std::move(callback);
  return *this;
}

Tween& Tween::OnStepComplete(TweenCallback callback) {
  TweenEngine* e = TweenEngine::Current();
  if (e && e->Find(*this)) e->pool->ColdAt(index).onStepComplete = std::move(callback);
  return *this;
}

Tween& Tween::OnRewind(TweenCallback callback) {
  TweenEngine* e = TweenEngine::Current();
  if (e && e->Find(*this)) e->pool->ColdAt(index).onRewind = std::move(callback);
  return *this;
}

void Tween::Pause() {
  TweenEngine* e = TweenEngine::Current();
  if (Hot* h = e ? e->FindTopLevel(*this) : nullptr) h->flags = Without(h->flags, kPlaying);
}

void Tween::Play() {
  TweenEngine* e = TweenEngine::Current();
  Hot* h = e ? e->FindTopLevel(*this) : nullptr;
  if (!h) return;
  // Which end counts depends on direction: a rewound tween is finished only when running
  // backwards, a complete one only when running forwards. Playing a finished tween does nothing.
  bool isAtEnd = (h->flags & kBackwards) ? (h->flags & kRewound) != 0 : (h->flags & kComplete) != 0;
  if (!isAtEnd) h->flags |= kPlaying;
}

void Tween::PlayForward() {
  TweenEngine* e = TweenEngine::Current();
  Hot* h = e ? e->FindTopLevel(*this) : nullptr;
  if (!h) return;
  // The direction changes even if the tween is already complete; only the playing flag is withheld
  // then.
  h->flags = Without(h->flags, kBackwards);
  if (!(h->flags & kComplete)) h->flags |= kPlaying;
}

void Tween::PlayBackwards() {
  TweenEngine* e = TweenEngine::Current();
  Hot* h = e ? e->FindTopLevel(*this) : nullptr;
  if (!h) return;
  h->flags |= kBackwards;
  // A tween that has completed forwards can start back from here, since only being rewound blocks
  // it.
  if (!(h->flags & kRewound)) h->flags |= kPlaying;
}

void Tween::Restart() {
  TweenEngine* e = TweenEngine::Current();
  if (e && e->FindTopLevel(*this)) e->RestartSlot(index);
}

void Tween::Complete() {
  TweenEngine* e = TweenEngine::Current();
  if (e && e->FindTopLevel(*this)) e->CompleteSlot(index);
}

void Tween::Kill(bool complete) {
  TweenEngine* e = TweenEngine::Current();
  if (!e || !e->FindTopLevel(*this)) return;
  if (complete) {
    TweenEngine::CallScope scope(*e);
    e->CompleteSlot(index);
    // Completing may already have ended the tween, so the handle is looked up again. Without that,
    // KillSlot could act on a slot that no longer belongs to it.
    if (e->Find(*this)) e->KillSlot(index);
    return;
  }
  e->KillSlot(index);
}

bool Tween::IsActive() const {
  TweenEngine* e = TweenEngine::Current();
  return e && e->Peek(*this);
}

bool Tween::IsPlaying() const {
  TweenEngine* e = TweenEngine::Current();
  const Hot* h = e ? e->Peek(*this) : nullptr;
  if (!h) return false;
  // A nested tween's own playing flag is not consulted. The loop climbs to the outermost parent,
  // and the nested tween counts as playing while that root plays and it has itself started but not
  // completed.
  if (!(h->flags & kNested)) return (h->flags & kPlaying) != 0;
  const Hot* root = h;
  while (root->parent != kNone) root = &e->pool->HotAt(root->parent);
  return (root->flags & kPlaying) && (h->flags & kStarted) && !(h->flags & kComplete);
}

bool Tween::IsComplete() const {
  TweenEngine* e = TweenEngine::Current();
  const Hot* h = e ? e->Peek(*this) : nullptr;
  return h && (h->flags & kComplete);
}

bool Tween::IsBackwards() const {
  TweenEngine* e = TweenEngine::Current();
  const Hot* h = e ? e->Peek(*this) : nullptr;
  return h && (h->flags & kBackwards);
}

double Tween::Elapsed() const {
  TweenEngine* e = TweenEngine::Current();
  const Hot* h = e ? e->Peek(*this) : nullptr;
  // Counts finished loops plus the place in the current one, without the delay: loop 2 of a 1.5
  // second tween at position 0.5 gives 3.5.
  return h ? h->loop * h->duration + h->position : 0;
}

double Tween::Duration(bool includeLoops) const {
  TweenEngine* e = TweenEngine::Current();
  const Hot* h = e ? e->Peek(*this) : nullptr;
  if (!h) return 0;
  if (!includeLoops) return h->duration;
  // Endless tweens report -1, so check for that before doing arithmetic with the result. Four
  // loops of 1.5 seconds give 6.
  return h->loops < 0 ? -1 : h->duration * h->loops;
}

int Tween::CompletedLoops() const {
  TweenEngine* e = TweenEngine::Current();
  const Hot* h = e ? e->Peek(*this) : nullptr;
  if (!h) return 0;
  // The loop index is zero-based and still names the last loop on completion, so one is added: a
  // finished tween at loop 2 reports 3.
  return (h->flags & kComplete) ? h->loop + 1 : h->loop;
}

// The awaiter copies the handle's bits, so this Tween object need not outlive the wait.
RoutineWaitAwaiter Tween::Wait() const { return ConditionWait(&PollDone, Bits()); }
RoutineWaitAwaiter Tween::WaitRewind() const { return ConditionWait(&PollRewound, Bits()); }

}  // namespace kp
