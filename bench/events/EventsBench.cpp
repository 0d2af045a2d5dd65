// Event channels: the cost of a raise per listener answered (empty responses) and its heap
// allocations (expected 0), and the cost of unregistering in random order as the list grows
// (expected to grow at most linearly: each unregistration searches from the start).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "app/events/EventChannels.h"
#include "engine/core/HeapCounter.h"

namespace {
// Heap allocations so far (kp_heap_count's operator new).
long AllocationCount() { return static_cast<long>(kp::heap::Allocations()); }
}  // namespace

namespace {

using kp::app::EventListener;
using kp::app::EventSO;

std::vector<std::unique_ptr<EventListener>> MakeListeners(size_t count) {
  std::vector<std::unique_ptr<EventListener>> listeners;
  listeners.reserve(count);
  for (size_t i = 0; i < count; ++i) listeners.push_back(std::make_unique<EventListener>());
  return listeners;
}

// One raise of a channel with N listeners whose responses have no targets.
// Counters: ns per listener answered, allocations per raise.
void BM_RaiseEmptyResponses(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  EventSO channel;
  auto listeners = MakeListeners(count);
  for (auto& l : listeners) channel.RegisterListener(l.get());
  channel.Raise();  // warm
  long allocations = 0;
  for (auto _ : state) {
    long before = AllocationCount();
    channel.Raise();
    allocations += AllocationCount() - before;
  }
  state.counters["ns_per_listener"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_raise"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaiseEmptyResponses)->Arg(1)->Arg(100)->Arg(10000);

// N listeners register, then unregister in a random order (timed). Counter: ns per unregistration;
// side by side over N, the figure grows at most as N does.
void BM_UnregisterRandomOrder(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  EventSO channel;
  channel.ReserveListeners(count);
  auto listeners = MakeListeners(count);
  std::vector<EventListener*> order;
  for (auto& l : listeners) order.push_back(l.get());
  std::mt19937 random(20261223);
  for (auto _ : state) {
    for (auto& l : listeners) channel.RegisterListener(l.get());
    std::shuffle(order.begin(), order.end(), random);
    auto start = std::chrono::steady_clock::now();
    for (EventListener* l : order) channel.UnregisterListener(l);
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.counters["ns_per_unregister"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnregisterRandomOrder)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
