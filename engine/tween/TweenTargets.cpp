// The target index: a hash of target -> first record, with each target's records linked through
// their cold halves. Tweens are linked while they hold a target (SetTarget) and unlinked when their
// record is freed, so dead records may still be listed: every walk checks the flags.
#include <cstdint>

#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenRecord.h"

namespace kp {

using namespace tween_detail;

uint32_t TweenEngine::TargetBucket(const void* target) const {
  uint64_t k = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(target));
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdull;
  k ^= k >> 33;
  return static_cast<uint32_t>(k) & static_cast<uint32_t>(targetIndex.size() - 1);
}

uint32_t TweenEngine::FirstOfTarget(const void* target) const {
  if (!target || targetIndex.empty()) return kNone;
  const uint32_t mask = static_cast<uint32_t>(targetIndex.size() - 1);
  for (uint32_t b = TargetBucket(target);; b = (b + 1) & mask) {
    const TargetEntry& e = targetIndex[b];
    if (e.target == target) return e.first;
    if (!e.target) return kNone;
  }
}

void TweenEngine::GrowTargetIndex() {
  std::vector<TargetEntry> old = std::move(targetIndex);
  targetIndex.assign(old.empty() ? 64 : old.size() * 2, TargetEntry{});
  const uint32_t mask = static_cast<uint32_t>(targetIndex.size() - 1);
  for (const TargetEntry& e : old) {
    if (!e.target) continue;
    uint32_t b = TargetBucket(e.target);
    while (targetIndex[b].target) b = (b + 1) & mask;
    targetIndex[b] = e;
  }
}

void TweenEngine::LinkTarget(uint32_t slot, const void* target) {
  Cold& c = pool->ColdAt(slot);
  c.target = target;
  c.nextByTarget = c.prevByTarget = kNone;
  if (!target) return;
  if ((targetCount + 1) * 2 > targetIndex.size()) GrowTargetIndex();
  const uint32_t mask = static_cast<uint32_t>(targetIndex.size() - 1);
  uint32_t b = TargetBucket(target);
  while (targetIndex[b].target && targetIndex[b].target != target) b = (b + 1) & mask;
  TargetEntry& e = targetIndex[b];
  if (!e.target) {
    e.target = target;
    e.first = slot;
    ++targetCount;
    return;
  }
  c.nextByTarget = e.first;
  pool->ColdAt(e.first).prevByTarget = slot;
  e.first = slot;
}

void TweenEngine::UnlinkTarget(uint32_t slot) {
  Cold& c = pool->ColdAt(slot);
  const void* target = c.target;
  c.target = nullptr;
  if (!target || targetIndex.empty()) return;
  const uint32_t next = c.nextByTarget, prev = c.prevByTarget;
  c.nextByTarget = c.prevByTarget = kNone;
  if (prev != kNone) {
    pool->ColdAt(prev).nextByTarget = next;
    if (next != kNone) pool->ColdAt(next).prevByTarget = prev;
    return;
  }
  const uint32_t mask = static_cast<uint32_t>(targetIndex.size() - 1);
  uint32_t b = TargetBucket(target);
  while (targetIndex[b].target != target) {
    if (!targetIndex[b].target) return;  // not listed
    b = (b + 1) & mask;
  }
  if (next != kNone) {
    targetIndex[b].first = next;
    pool->ColdAt(next).prevByTarget = kNone;
    return;
  }
  // The target's last record: remove the bucket, shifting later entries of the probe run back.
  --targetCount;
  uint32_t hole = b;
  for (uint32_t i = (b + 1) & mask; targetIndex[i].target; i = (i + 1) & mask) {
    const uint32_t home = TargetBucket(targetIndex[i].target);
    // Move entry i into the hole unless its home lies cyclically in (hole, i].
    const bool isBetween = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
    if (isBetween) continue;
    targetIndex[hole] = targetIndex[i];
    hole = i;
  }
  targetIndex[hole] = TargetEntry{};
}

}  // namespace kp
