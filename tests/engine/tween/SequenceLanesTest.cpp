// Sequences in a quiet stretch of their timeline step their moving steps from the engine's
// sequence lanes: every frame's values, reads and events must be exactly those of the same
// sequences taking their records' steps (the lanes switched off), through operations, loops,
// setters that act on tweens in lanes, and lost targets. (Setters of steps in lanes run in lane
// order, so a setter here only touches tweens that have stepped before it either way.)
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenSystem.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

// Everything one run shows, frame by frame, as raw bits so that the comparison is exact.
struct Trace {
  std::vector<uint32_t> bits;
  std::vector<std::string> events;
  void Add(float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    bits.push_back(b);
  }
  void Add(Vec3 v) { Add(v.x), Add(v.y), Add(v.z); }
  void Add(Quat q) { Add(q.x), Add(q.y), Add(q.z), Add(q.w); }
};

Trace Play(bool isLanes) {
  Harness h;
  TweenEngine& tweens = InstallTweens(h.GetEngine());
  tweens.SetLanesForTest(isLanes);
  Random::Seed(7);
  Trace trace;
  auto record = [&trace](std::string name) -> TweenCallback {
    return [&trace, name] { trace.events.push_back(name); };
  };
  // First of all, a long step in a sequence of its own: its lane comes before the others' for good.
  Transform& early = h.Create("Early")->GetTransform();
  tweens.NewSequence().Append(TweenLocalPosition(early, {6, 0, 0}, 5.0f));
  Transform& shaken = h.Create("Shaken")->GetTransform();
  Transform& moved = h.Create("Moved")->GetTransform();
  SceneObject* doomed = h.Create("Doomed");
  shaken.SetPosition({1, 2, 0});
  float fade = 1;

  // A shake chain (position and rotation joined, twice), looping.
  Sequence shake = tweens.NewSequence();
  for (int i = 0; i < 2; ++i) {
    shake.Append(ShakePosition(shaken, 0.4f, {0.3f, 0.2f, 0}, 8, 40, true));
    shake.Join(ShakeRotation(shaken, 0.4f, {0, 0, 15}, 10, 90, true));
  }
  shake.SetLoops(3, LoopType::Restart).OnStepComplete(record("shake loop")).OnComplete(record("shake done"));
  // A fade out and back through setters, whose second half pauses the sequence once from its setter.
  Sequence fader = tweens.NewSequence();
  bool isPausedBySetter = false;
  fader.Append(tweens.To([&] { return fade; }, [&](float v) { fade = v; }, 0.2f, 0.3f).SetEase(Ease::InOutSine));
  fader.Append(tweens.To([&] { return fade; },
                         [&](float v) {
                           fade = v;
                           if (v > 0.6f && !isPausedBySetter) isPausedBySetter = true, fader.Pause();
                         },
                         1.0f, 0.3f));
  fader.SetLoops(-1, LoopType::Restart).OnStepComplete(record("fade loop"));
  // Transform steps, an interval and a callback; its object goes away mid-step.
  Sequence steps = tweens.NewSequence();
  steps.Append(TweenLocalScale(moved, {2, 2, 2}, 0.5f).SetEase(Ease::OutBack).OnComplete(record("scaled")));
  steps.Join(TweenLocalPosition(moved, {3, 1, 0}, 0.5f));
  steps.AppendInterval(0.25f).AppendCallback(record("steps callback"));
  steps.Append(TweenLocalPosition(doomed->GetTransform(), {5, 5, 0}, 0.6f).OnComplete(record("doomed done")));
  steps.SetLoops(2, LoopType::Yoyo).OnRewind(record("steps rewound")).OnComplete(record("steps done"));
  // A float step whose setter changes a transform tween in its lane that has stepped this frame
  // (it must not step twice), and pauses it later; it also reads what the first sequence wrote
  // this frame (the lanes' batched writes are made before any setter runs).
  struct Meddler {
    float value = 0;
    float seen = 0;
    Transform* early = nullptr;
    Tween plain;
  } m;
  m.early = &early;
  float& other = m.value;
  float& seen = m.seen;
  Transform& slid = h.Create("Slid")->GetTransform();
  m.plain = TweenLocalPosition(slid, {4, 0, 0}, 2.5f);
  const Tween plain = m.plain;
  Sequence meddler = tweens.NewSequence();
  meddler.Append(tweens.To([&m] { return m.value; },
                           [&m](float v) {
                             m.value = v;
                             m.seen = m.early->LocalPosition().x;
                             if (v > 2 && v < 2.2f) m.plain.SetEase(Ease::InCubic);
                             if (v > 4.5f) m.plain.Pause();
                           },
                           5.0f, 1.5f));

  for (int frame = 0; frame < 200; ++frame) {
    if (frame == 30) fader.Play();
    if (frame == 45) steps.Pause();
    if (frame == 52) steps.Play();
    if (frame == 70 && doomed) SceneObject::Destroy(doomed), doomed = nullptr;
    if (frame == 120) fader.PlayBackwards();
    if (frame == 140) fader.Restart();
    if (frame == 150) Time::SetTimeScale(0);
    if (frame == 155) Time::SetTimeScale(1);
    if (frame == 170) steps.Complete();
    h.Step();
    trace.Add(shaken.Position());
    trace.Add(shaken.Rotation());
    trace.Add(moved.LocalScale());
    trace.Add(moved.LocalPosition());
    trace.Add(fade);
    trace.Add(other);
    trace.Add(slid.LocalPosition());
    trace.Add(seen);
    for (const Tween& t : {static_cast<Tween>(shake), static_cast<Tween>(fader), static_cast<Tween>(steps),
                           static_cast<Tween>(meddler), plain}) {
      trace.Add(static_cast<float>(t.Elapsed()));
      trace.Add(t.IsPlaying() ? 1.0f : 0.0f);
      trace.Add(static_cast<float>(t.CompletedLoops()));
    }
    trace.Add(static_cast<float>(tweens.ActiveCount()));
  }
  Time::SetTimeScale(1);
  return trace;
}

TEST(SequenceLanesTest, SequencesInLanesMatchTheirRecordsStepForStep) {
  const Trace lanes = Play(true);
  const Trace records = Play(false);
  EXPECT_EQ(lanes.events, records.events);
  ASSERT_EQ(lanes.bits.size(), records.bits.size());
  for (size_t i = 0; i < lanes.bits.size(); ++i) ASSERT_EQ(lanes.bits[i], records.bits[i]) << "value " << i;
  EXPECT_FALSE(lanes.events.empty());
}

}  // namespace
}  // namespace kp::test
