// Callbacks that add or remove callbacks of the list that is running them: SceneEvent listeners and
// targets, and the engine's frame systems.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/engine/core/TestComponents.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

// A callback that can tell whether it is still intact while it runs: its first word is overwritten when
// the storage it lives in is freed (and the sanitizers report the access), and live copies are counted.
struct State {
  int liveCopies = 0;
  std::vector<std::string> seen;
  IntEvent* event = nullptr;
};
struct Probe {
  static constexpr uint64_t kIntact = 0x5AFE5AFE5AFE5AFEull;
  uint64_t mark = kIntact;
  State* state;
};
struct CountedProbe : Probe {
  explicit CountedProbe(State* s) : Probe{kIntact, s} { ++state->liveCopies; }
  CountedProbe(const CountedProbe& other) : Probe(other) { ++state->liveCopies; }
  ~CountedProbe() { --state->liveCopies; }
};

TEST(SceneEventTest, ListenerThatAddsListenersToItsOwnEventStaysIntact) {
  // Small and trivially copyable, so the callback lives inside the listener list's own storage.
  struct Grower : Probe {
    void operator()(int v) const {
      for (int i = 0; i < 8; ++i)
        state->event->AddListener(
            [s = state, i](int w) { s->seen.push_back(std::to_string(i) + ":" + std::to_string(w)); });
      state->seen.push_back(mark == kIntact ? "intact" : "freed");
      state->seen.push_back("grower:" + std::to_string(v));
    }
  };
  IntEvent e;
  State state;
  state.event = &e;
  static_assert(sizeof(Grower) <= 16 && std::is_trivially_copyable_v<Grower>);
  int id = e.AddListener(Grower{{Probe::kIntact, &state}});
  e.Invoke(1);
  EXPECT_EQ(state.seen, (std::vector<std::string>{"intact", "grower:1"}));  // the new ones wait
  e.RemoveListener(id);
  state.seen.clear();
  e.Invoke(2);
  EXPECT_EQ(state.seen.size(), 8u);
  EXPECT_EQ(state.seen.front(), "0:2");
}

TEST(SceneEventTest, ListenerThatRemovesItselfFinishesItsCall) {
  struct SelfRemover : CountedProbe {
    using CountedProbe::CountedProbe;
    IntEvent* event = nullptr;
    int* id = nullptr;
    void operator()(int) const {
      event->RemoveListener(*id);
      event->RemoveAllListeners();
      state->seen.push_back(state->liveCopies == 1 && mark == kIntact ? "alive" : "destroyed");
    }
  };
  IntEvent e;
  State state;
  int id = 0;
  {
    SelfRemover remover(&state);
    remover.event = &e;
    remover.id = &id;
    id = e.AddListener(remover);
  }
  EXPECT_EQ(state.liveCopies, 1);
  e.Invoke(1);
  e.Invoke(2);
  EXPECT_EQ(state.seen, (std::vector<std::string>{"alive"}));
  EXPECT_EQ(state.liveCopies, 0);  // freed once the raise ended
  EXPECT_FALSE(e.HasTargets());
}

TEST(SceneEventTest, TargetsWiredWhileRaisingWaitForTheNextRaise) {
  RegisterTestTypes(Registry::Get());
  Harness h;
  auto* w = h.Add<Widget>("W");
  auto* relay = h.Add<Widget>("Relay");
  auto* late = h.Add<Widget>("Late");
  ASSERT_TRUE(w->onPing.AddSceneTarget(*relay, "Fire"));
  relay->onPing.AddListener([&] { ASSERT_TRUE(w->onPing.AddSceneTarget(*late, "Ping")); });
  w->onPing.Invoke();
  EXPECT_EQ(late->pings, 0);
  EXPECT_EQ(w->onPing.SceneTargetCount(), 2u);
  w->onPing.Invoke();
  EXPECT_EQ(late->pings, 1);  // wired once more by this raise, called from the next one
  EXPECT_EQ(w->onPing.SceneTargetCount(), 3u);
}

TEST(FrameSystemsTest, SystemsAddedOrRemovedDuringAPhaseAreSafe) {
  Harness h;
  Engine& engine = h.GetEngine();
  State state;
  struct Adder : CountedProbe {
    using CountedProbe::CountedProbe;
    Engine* engine = nullptr;
    int* id = nullptr;
    void operator()() const {
      for (int i = 0; i < 8; ++i)
        engine->AddSystem(FramePhase::Tweens, [s = state, i] { s->seen.push_back("added" + std::to_string(i)); });
      engine->RemoveSystem(*id);
      state->seen.push_back(state->liveCopies == 1 && mark == kIntact ? "alive" : "destroyed");
    }
  };
  int id = 0;
  {
    Adder adder(&state);
    adder.engine = &engine;
    adder.id = &id;
    id = engine.AddSystem(FramePhase::Tweens, adder);
  }
  h.Step();
  EXPECT_EQ(state.seen, (std::vector<std::string>{"alive"}));
  EXPECT_EQ(state.liveCopies, 0);
  state.seen.clear();
  h.Step();
  EXPECT_EQ(state.seen.size(), 8u);  // the added ones, and the removed one no more
  EXPECT_EQ(state.seen.front(), "added0");
}

}  // namespace
}  // namespace kp::test
