// The order of a frame's phases in Engine::Step, as docs/architecture.md ("The frame") gives it: input
// systems, the clocks, starts, frames, due routines, tweens, async, render, then the end of the frame
// (deferred destroys, the requested scene change, end-of-frame systems, work queued with AtEndOfFrame).
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "tests/engine/core/TestComponents.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

// Writes "tag:call@frameCount" to the journal from OnStart, OnFrame, OnDisable and a routine that resumes
// every frame; on the frame it is told to, destroys `doomed` and queues end-of-frame work.
class PhaseProbe : public Component {
 public:
  std::string tag;
  Ref<SceneObject> doomed;
  bool isDoomingNextFrame = false;

  void OnStart() override {
    Note("start");
    StartRoutine(EveryFrame());
  }
  void OnFrame() override {
    Note("frame");
    if (!isDoomingNextFrame) return;
    isDoomingNextFrame = false;
    SceneObject::Destroy(doomed.Get());
    Engine::Current().AtEndOfFrame([] { Journal().push_back("end-work"); });
  }
  void OnDisable() override { Note("disable"); }

 private:
  void Note(const std::string& call) {
    Journal().push_back(tag + ":" + call + "@" + std::to_string(Engine::Current().frameCount));
  }
  Routine EveryFrame() {
    for (;;) {
      co_await NextFrame();
      Note("routine");
    }
  }
};

TEST(FrameOrderTest, StepRunsThePhasesInTheDocumentedOrder) {
  Harness h;
  RegisterTestTypes(Registry::Get());
  Engine& engine = h.GetEngine();
  const std::pair<FramePhase, const char*> phases[] = {{FramePhase::Input, "input"},
                                                       {FramePhase::Tweens, "tweens"},
                                                       {FramePhase::Async, "async"},
                                                       {FramePhase::Render, "render"},
                                                       {FramePhase::EndOfFrame, "end-systems"}};
  for (auto [phase, name] : phases) {
    engine.AddSystem(phase, [&engine, label = std::string(name)] {
      Journal().push_back(label + "@" + std::to_string(engine.frameCount));
    });
  }
  auto* early = h.Add<PhaseProbe>("Early");
  early->tag = "early";
  h.Add<Recorder>("Doomed")->tag = "doomed";
  h.Step();

  // A component that goes live between frames starts in the next; the early one's routine waits.
  auto* late = h.Add<PhaseProbe>("Late");
  late->tag = "late";
  early->doomed = h.Find("Doomed");
  early->isDoomingNextFrame = true;
  h.LoadSceneText(
      R"({"name": "Next", "objects": [{"name": "Loaded", "components": [{"type": "Recorder", "tag": "loaded"}]}]})");
  Journal().clear();
  const std::string before = std::to_string(engine.frameCount);
  const std::string now = std::to_string(engine.frameCount + 1);
  h.Step();

  // One phase a line.
  // clang-format off
  const std::vector<std::string> expected = {
      "input@" + before,  // the clocks advance after the input systems
      "late:start@" + now,
      "early:frame@" + now,
      "late:frame@" + now,  // started this frame, so it has its frame too
      "early:routine@" + now,  // the late one's wait, set this frame, is due the next
      "tweens@" + now,
      "async@" + now,
      "render@" + now,
      "doomed:Disable",
      "doomed:Destroy",
      "loaded:Create",
      "loaded:Enable",
      "end-systems@" + now,
      "end-work",
  };
  // clang-format on
  // The scene change disables what the old scene held (in an order of its own) after the deferred destroys.
  std::vector<std::string> journal, unloaded;
  for (const std::string& entry : Journal())
    (entry.find(":disable@") != std::string::npos ? unloaded : journal).push_back(entry);
  EXPECT_EQ(journal, expected);
  EXPECT_EQ(unloaded.size(), 2u) << testing::PrintToString(Journal());
  const auto at = [&](const std::string& entry) { return std::find(Journal().begin(), Journal().end(), entry); };
  for (const std::string& entry : unloaded) {
    EXPECT_GT(at(entry), at("doomed:Destroy")) << entry << " came before the deferred destroy";
    EXPECT_LT(at(entry), at("loaded:Create")) << entry << " came after the new scene was made";
  }
}

}  // namespace
}  // namespace kp::test
