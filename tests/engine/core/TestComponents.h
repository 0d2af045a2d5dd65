// Small components the core tests use: they record what happens to them.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"

namespace kp::test {

// Shared journal of lifecycle calls: "name:Call".
std::vector<std::string>& Journal();

class Recorder : public Component {
 public:
  std::string tag = "r";
  int frames = 0;
  void OnCreate() override { Journal().push_back(tag + ":Create"); }
  void OnEnable() override { Journal().push_back(tag + ":Enable"); }
  void OnStart() override { Journal().push_back(tag + ":Start"); }
  void OnFrame() override { ++frames; }
  void OnDisable() override { Journal().push_back(tag + ":Disable"); }
  void OnDestroy() override { Journal().push_back(tag + ":Destroy"); }
};

enum class Mood { Calm = 0, Happy = 1, Grumpy = 5 };

struct Step {
  using IsRecord = void;
  float time = 0;
  Ref<Transform> target;
  NoArgsEvent onDone;
};

// Exercises every field kind and a few operations.
class Widget : public Component {
 public:
  bool isOn = false;
  int count = 0;
  int64_t big = 0;
  float speed = 1;
  double precise = 0;
  std::string label;
  Vec2 size;
  Vec3 offset;
  Color tint;
  Mood mood = Mood::Calm;
  std::vector<int> numbers;
  std::vector<Step> steps;
  Ref<SceneObject> other;
  Ref<Transform> anchor;
  Ref<Widget> peer;
  NoArgsEvent onPing;
  IntEvent onCount;
  StringEvent onText;

  int pings = 0;
  int lastValue = 0;
  Ref<Widget> aimedAt;  // set by Aim, an operation with a reference argument
  std::string lastText;
  void Ping() { ++pings; }
  void SetValue(int v) { lastValue = v; }
  void SetText(const std::string& t) { lastText = t; }
  void Fire() { onPing.Invoke(); }
  void Aim(Widget* w) { aimedAt = w; }

  static void Register(Registry& r);
};

void RegisterTestTypes(Registry& r);

}  // namespace kp::test
