// The lanes: transform tweens in their steady run, advanced in one dense pass that runs no user
// code. A tween leaves its lane for its record's full step at a loop's end, when its target is
// gone, and before any operation changes it; it settles again after its next plain step.
#include <algorithm>
#include <span>

#include "engine/core/Object.h"
#include "engine/tween/EaseMath.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenRecordWrite.h"

namespace kp {

using namespace tween_detail;

void TweenEngine::UpdateLanes(float gameDelta, float unscaledDelta) {
  if (laneHoles > 0 && laneHoles * 4 >= lanes.size()) CompactLanes();
  const double deltas[2] = {gameDelta, unscaledDelta};
  // No object is made or destroyed in here.
  const std::span<const uint32_t> generations = ObjectTable::Generations();
  const size_t count = lanes.size();
  for (size_t i = 0; i < count; ++i) {
    // Lanes are dense and walked in order; the handle slots and transforms they write are not:
    // start loading those some lanes ahead.
    constexpr size_t kAhead = 8;
    if (i + kAhead < count) {
      const Lane& ahead = lanes[i + kAhead];
      __builtin_prefetch(generations.data() + ahead.handle.index);
      Transform::PrefetchForWrite(ahead.handle.transform);
    }
    Lane& l = lanes[i];
    if (l.slot == kNone) continue;
    const double position = l.position + deltas[l.isUnscaled];
    if (!(position < l.duration) || l.handle.index >= generations.size() ||
        generations[l.handle.index] != l.handle.generation) {
      LeaveLane(l.slot);  // the record takes this step: a loop's end, or the lost target
      continue;
    }
    l.position = position;
    float t = static_cast<float>(position) * l.inverseDuration;
    if (l.isReversed) t = 1 - t;
    const float e = ease_math::Evaluate(l.ease, t) + l.increment;
    WriteBetween(l.write, *l.handle.transform, l.from, l.to, l.slerpAngle, e);
  }
}

bool TweenEngine::WriteAndSettle(uint32_t slot, float e) {
  Hot& h = pool->HotAt(slot);
  if (!WriteDirect(h, e)) {
    KillSlot(slot);
    return false;
  }
  if (!IsSteady(h)) return false;
  JoinLane(slot);
  return true;
}

void TweenEngine::JoinLane(uint32_t slot) {
  Hot& h = pool->HotAt(slot);
  Cold& c = pool->ColdAt(slot);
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
  c.lane = static_cast<uint32_t>(lanes.size());
  lanes.push_back(l);
  h.flags = static_cast<uint16_t>((h.flags | kInLane) & ~kInActive);
}

void TweenEngine::LeaveLane(uint32_t slot) {
  Hot& h = pool->HotAt(slot);
  Cold& c = pool->ColdAt(slot);
  Lane& l = lanes[c.lane];
  h.position = l.position;
  l.slot = kNone;
  ++laneHoles;
  c.lane = kNone;
  h.flags = static_cast<uint16_t>((h.flags & ~kInLane) | kInActive);
  returning.push_back(c.serial << 32 | slot);
}

void TweenEngine::CompactLanes() {
  size_t kept = 0;
  for (size_t i = 0; i < lanes.size(); ++i) {
    if (lanes[i].slot == kNone) continue;
    if (kept != i) {
      lanes[kept] = lanes[i];
      pool->ColdAt(lanes[kept].slot).lane = static_cast<uint32_t>(kept);
    }
    ++kept;
  }
  lanes.resize(kept);
  laneHoles = 0;
}

// Only while no callback runs: callers walking active by index count on its order staying put.
void TweenEngine::SettleActive() {
  if (returning.empty() || callbackDepth > 0) return;
  std::sort(returning.begin(), returning.end());
  mergeBuffer.resize(active.size() + returning.size());
  std::merge(active.begin(), active.end(), returning.begin(), returning.end(), mergeBuffer.begin());
  active.swap(mergeBuffer);
  returning.clear();
}

}  // namespace kp
