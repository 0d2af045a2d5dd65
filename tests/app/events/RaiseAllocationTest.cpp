// A raise allocates nothing: not the walk over the listeners, not their responses' wiring, not a
// string passed on (present, missing, or to an operation that takes a plain string).
#include <gtest/gtest.h>

#include "app/events/EventChannels.h"
#include "engine/core/HeapCounter.h"
#include "tests/support/EventScenes.h"

namespace kp::test {
namespace {

using nlohmann::json;

// Counts heap allocations across 300 raises on a plain and a string channel with eight listeners
// each, and requires none. The scene and strings are made before counting starts.
TEST_F(EventsTest, ARaiseAllocatesNothing) {
  if (!kp::heap::IsCounted()) GTEST_SKIP() << "allocations are not counted under sanitizers";
  WriteChannel("events/Ping.json", "EventSO");
  WriteChannel("events/Text.json", "StringEventSO");
  json objects = json::array({Object("Log", json::array({{{"type", "Probe"}}}))});
  for (int i = 0; i < 8; ++i) {
    objects.push_back(
        Object("Ping" + std::to_string(i), json::array({{{"type", "EventListener"},
                                                         {"Event", "events/Ping.json"},
                                                         {"Response", json::array({LogTarget("Count")})}}})));
    objects.push_back(
        Object("Text" + std::to_string(i),
               json::array({{{"type", "StringEventListener"},
                             {"Event", "events/Text.json"},
                             {"Response", json::array({LogTarget("CountText"), LogTarget("CountPlainText")})}}})));
  }
  Build(Scene(objects));
  auto* ping = Channel<app::EventSO>("events/Ping.json");
  auto* text = Channel<app::StringEventSO>("events/Text.json");
  // 200 characters exceed the usual small-string buffer, so copying the text would allocate.
  const std::optional<std::string> longText(std::string(200, 'k'));
  const std::optional<std::string> missing;
  // One raise of each kind beforehand keeps first-use allocations out of the count.
  ping->Raise();
  text->Raise(longText);

  long before = static_cast<long>(kp::heap::Allocations());
  for (int i = 0; i < 100; ++i) {
    ping->Raise();
    text->Raise(longText);
    text->Raise(missing);
  }
  EXPECT_EQ(static_cast<long>(kp::heap::Allocations()) - before, 0);
  // Proves the responses ran. Ping adds 101 * 8 = 808, the long text 200 for each of two
  // operations, so 101 * 8 * 400 = 323200, and the missing text -1 per listener, so -800: 323208
  // in all.
  EXPECT_EQ(Log()->counted, 101 * 8 + 101 * 8 * 400 + 100 * 8 * -1);
}

}  // namespace
}  // namespace kp::test
