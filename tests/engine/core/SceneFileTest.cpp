/*
 * Checks that JSON text becomes a live scene, prefab or data asset with its fields, references and
 * event wiring in place, that clones are wired to themselves, and that bad input is reported
 * without disturbing what is already there. Tests feed JSON through the Harness or through
 * temporary files and inspect the resulting Widgets. Scenes built directly are checked right away,
 * while scene loads are requested first and checked after a Step. Event wiring is tested by
 * invoking the event and reading the counters its targets change.
 */
#include <gtest/gtest.h>

#include "engine/core/AssetStore.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/TestComponents.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

class SceneFileTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestTypes(Registry::Get()); }
  Harness h;
};

// Gives a value to each registered Widget field except onText. The number in big does not fit in
// 32 bits (the limit is 2147483647), and label is not ASCII. Root refers to Root/Child before the
// child appears in the text, so references can be resolved only once the objects exist. The same
// path yields an object, a Transform or a Widget, depending on the type of the field.
const char* kGoodScene = R"({
  "name": "Good",
  "objects": [
    {"name": "Root", "transform": {"position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 2, 1]},
     "components": [
       {"type": "Widget", "isOn": true, "count": 7, "big": 9000000000, "speed": 2.5, "precise": 0.125,
        "label": "Привет", "size": [3, 4], "offset": [1, 2], "tint": "#ff000080", "mood": "Grumpy",
        "numbers": [1, 2, 3], "other": "Root/Child", "anchor": "Root/Child", "peer": "Root/Child",
        "steps": [{"time": 1.5, "target": "Root/Child", "onDone": [{"target": "Root/Child", "component": "Widget", "operation": "Ping"}]}],
        "onPing": [{"target": "Root/Child", "component": "Widget", "operation": "Ping"},
                   {"target": "Root/Child", "component": "Widget", "operation": "SetValue", "argument": 42},
                   {"target": "Root/Child", "operation": "SetActive", "argument": false}],
        "onCount": [{"target": "Root/Child", "component": "Widget", "operation": "SetValue"}]}
     ],
     "children": [{"name": "Child", "components": [{"type": "Widget", "enabled": false}]}]}
  ]})";

TEST_F(SceneFileTest, ReadsEveryFieldKindAndWiresEvents) {
  std::vector<std::string> errors;
  ASSERT_TRUE(h.BuildScene(kGoodScene, &errors)) << testing::PrintToString(errors);
  SceneObject* root = h.Find("Root");
  SceneObject* child = h.Find("Root/Child");
  ASSERT_TRUE(root && child);
  auto* w = root->GetComponent<Widget>();
  auto* target = child->GetComponent<Widget>();
  EXPECT_FALSE(target->IsEnabled());
  EXPECT_TRUE(w->isOn);
  EXPECT_EQ(w->count, 7);
  EXPECT_EQ(w->big, 9000000000LL);
  EXPECT_FLOAT_EQ(w->speed, 2.5f);
  EXPECT_EQ(w->label, "Привет");
  EXPECT_EQ(w->size, (Vec2{3, 4}));
  // Two numbers are enough for a Vec3, and z stays 0; a single number is an error, as the wrong
  // vector case below shows.
  EXPECT_EQ(w->offset, (Vec3{1, 2, 0}));
  EXPECT_NEAR(w->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(w->mood, Mood::Grumpy);
  EXPECT_EQ(w->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(w->other.Get(), child);
  EXPECT_EQ(w->anchor.Get(), &child->GetTransform());
  EXPECT_EQ(w->peer.Get(), target);
  ASSERT_EQ(w->steps.size(), 1u);
  EXPECT_EQ(w->steps[0].target.Get(), &child->GetTransform());
  EXPECT_NEAR(root->GetTransform().LocalEulerAngles().z, 90, 1e-3);

  // The counts below add up: this Ping makes pings 1, and the one wired to onPing makes it 2. The
  // target component is disabled in the JSON, yet wired operations still reach it.
  w->steps[0].onDone.Invoke();
  EXPECT_EQ(target->pings, 1);
  w->onCount.Invoke(5);  // passes its own argument
  EXPECT_EQ(target->lastValue, 5);
  w->onPing.Invoke();  // fixed arguments, and SceneObject.SetActive
  EXPECT_EQ(target->pings, 2);
  EXPECT_EQ(target->lastValue, 42);
  EXPECT_FALSE(child->IsActiveSelf());
}

struct BadCase {
  const char* what;
  const char* componentJson;
  const char* expected;  // part of the single error line
};

class SceneFileErrors : public SceneFileTest, public ::testing::WithParamInterface<BadCase> {};

// The faulty component sits on Kid under Root, so the message must carry the full path Root/Kid.
// Exactly one error is expected, so a case should hold just one mistake. The object count is taken
// before the build and compared after it, which shows that a failed build leaves no Root or Kid
// behind.
TEST_P(SceneFileErrors, NameFileObjectAndFieldAndChangeNothing) {
  std::string json =
      std::string(R"({"name": "Bad", "objects": [{"name": "Root", "children": [{"name": "Kid", "components": [)") +
      GetParam().componentJson + "]}]}]}";
  size_t objectsBefore = h.GetEngine().ObjectCount();
  std::vector<std::string> errors;
  EXPECT_FALSE(h.BuildScene(json, &errors));
  ASSERT_EQ(errors.size(), 1u) << GetParam().what;
  EXPECT_NE(errors[0].find("test scene: object 'Root/Kid'"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().expected), std::string::npos) << errors[0];
  EXPECT_EQ(h.GetEngine().ObjectCount(), objectsBefore);
  EXPECT_EQ(h.Find("Root"), nullptr);
}

// Expected texts are matched as substrings, so a reworded message needs its case changed here too.
// List positions are zero-based: in [1, "x"] the bad item is numbers[1]. SetValue without an
// argument fails on onPing, which passes nothing, while the same wiring is valid on onCount in
// kGoodScene, since that event supplies an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrors,
    ::testing::Values(
        BadCase{"unknown type", R"({"type": "Gizmo"})", "unknown component type 'Gizmo'"},
        BadCase{"unknown field", R"({"type": "Widget", "colour": 1})", "Widget.colour: unknown field"},
        BadCase{"wrong type", R"({"type": "Widget", "count": "seven"})", "Widget.count: expected int, got string"},
        BadCase{"float for int", R"({"type": "Widget", "count": 1.5})", "Widget.count: expected int"},
        BadCase{"bad enum", R"({"type": "Widget", "mood": "Sleepy"})", "unknown Mood value \"Sleepy\""},
        BadCase{"missing ref", R"({"type": "Widget", "other": "Root/Nobody"})",
                "Widget.other: reference to a missing object 'Root/Nobody'"},
        BadCase{"bad list item", R"({"type": "Widget", "numbers": [1, "x"]})", "Widget.numbers[1]: expected int"},
        BadCase{"bad record field", R"({"type": "Widget", "steps": [{"time": 1, "speed": 2}]})",
                "Widget.steps[0].speed: unknown field"},
        BadCase{"missing op", R"({"type": "Widget", "onPing": [{"target": "Root", "operation": "Explode"}]})",
                "has no operation Explode"},
        BadCase{
            "op needs argument",
            R"({"type": "Widget", "onPing": [{"target": "Root/Kid", "component": "Widget", "operation": "SetValue"}]})",
            "needs an argument of type int"},
        BadCase{
            "bad fixed argument",
            R"({"type": "Widget", "onPing": [{"target": "Root/Kid", "component": "Widget", "operation": "SetValue", "argument": "x"}]})",
            "expected int"},
        BadCase{"wrong vector", R"({"type": "Widget", "offset": [1]})", "Widget.offset: expected vector3"}));

TEST_F(SceneFileTest, NotJsonNamesTheLine) {
  h.LoadSceneText("{\n \"name\": \"X\",\n oops }", "broken.json");
  h.Step();
  EXPECT_TRUE(h.Log().ContainsPrefix("Scene not loaded: ")) << h.Log().Texts().back();
  bool isNamed = false;
  for (auto& t : h.Log().Texts()) isNamed |= t.find("broken.json:3:") != std::string::npos;
  EXPECT_TRUE(isNamed);
}

TEST_F(SceneFileTest, SceneChangeReplacesTheOldSceneAtTheEndOfTheFrameAndLogsIt) {
  // The journal is shared by the whole process, so entries of earlier tests are cleared before the
  // order is checked.
  Journal().clear();
  h.Temp().Write("a.json",
                 R"({"name": "A", "objects": [{"name": "One", "components": [{"type": "Recorder", "tag": "one"}]}]})");
  h.Temp().Write("b.json",
                 R"({"name": "B", "objects": [{"name": "Two", "components": [{"type": "Recorder", "tag": "two"}]}]})");
  auto& scenes = h.GetEngine().Scenes();
  scenes.SetBuildList({h.Temp().File("a.json"), h.Temp().File("b.json")});
  ASSERT_TRUE(scenes.LoadScene("A"));
  h.Step();
  EXPECT_TRUE(h.Log().Contains("Loaded scene \"A\""));
  ASSERT_TRUE(h.Find("One"));
  // A scene can also be picked by its zero-based place in the build list, so 1 is b.json.
  ASSERT_TRUE(scenes.LoadScene(1));
  h.Step();
  EXPECT_EQ(h.Find("One"), nullptr);
  EXPECT_TRUE(h.Find("Two"));
  EXPECT_EQ(scenes.ActiveScene().name, "B");
  EXPECT_EQ(scenes.ActiveScene().buildIndex, 1);
  auto j = Journal();
  // Both iterators come from the one copy j, so comparing them compares positions. If one:Destroy
  // were absent, find would give end() and the check would fail.
  EXPECT_LT(std::find(j.begin(), j.end(), "one:Destroy"), std::find(j.begin(), j.end(), "two:Create"));

  EXPECT_FALSE(scenes.LoadScene("Nowhere"));
  EXPECT_TRUE(h.Log().Contains("Scene 'Nowhere' is not in the build list"));
  // The list has two entries, so 7 is out of range. B must still be active after the Step, which
  // shows that neither refused call left a load pending.
  EXPECT_FALSE(scenes.LoadScene(7));
  h.Step();
  EXPECT_EQ(scenes.ActiveScene().name, "B");
}

TEST_F(SceneFileTest, BrokenSceneLeavesTheCurrentOneInPlace) {
  h.Temp().Write("ok.json", R"({"name": "Ok", "objects": [{"name": "Keep"}]})");
  h.Temp().Write("bad.json", R"({"name": "Bad", "objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
  h.GetEngine().Scenes().LoadScenePath(h.Temp().File("ok.json"));
  h.Step();
  h.GetEngine().Scenes().LoadScenePath(h.Temp().File("bad.json"));
  h.Step();
  EXPECT_TRUE(h.Find("Keep"));
  EXPECT_TRUE(h.Log().Contains("Scene 'Bad' not loaded; the current scene stays"));
}

TEST_F(SceneFileTest, PrefabsInstantiateUnderAParentWithInternalReferences) {
  h.Temp().Write("p.prefab.json", R"({"name": "Card", "components": [{"type": "Widget", "other": "Card/Face"}],
                                      "children": [{"name": "Face"}]})");
  SceneObject* parent = h.Create("Table");
  auto* prefab = h.GetEngine().Assets().Load<Prefab>(h.Temp().File("p.prefab.json"));
  ASSERT_TRUE(prefab);
  SceneObject* a = SceneFile::Instantiate(*prefab, &parent->GetTransform());
  SceneObject* b = SceneFile::Instantiate(*prefab, &parent->GetTransform());
  ASSERT_TRUE(a && b);
  // Both instances come from the same text with the same path, Card/Face, so each reference must
  // lead to the Face of its own instance.
  EXPECT_EQ(a->GetComponent<Widget>()->other.Get(), &a->GetTransform().GetChild(0)->GetObject());
  EXPECT_EQ(b->GetComponent<Widget>()->other.Get(), &b->GetTransform().GetChild(0)->GetObject());
  EXPECT_EQ(parent->GetTransform().ChildCount(), 2);
}

// A clone's references into its own subtree (fields, lists, records, event targets and fixed
// arguments) lead to the copies; references out of the subtree stay where they were.
TEST_F(SceneFileTest, ClonesPointReferencesInsideTheSubtreeAtTheCopies) {
  std::vector<std::string> errors;
  // The onPing entries cover four mixes: a target inside Root's subtree without an argument,
  // target and argument both inside, a target outside with an argument inside, and a target
  // outside without an argument.
  ASSERT_TRUE(h.BuildScene(R"({"name": "C", "objects": [
    {"name": "Root", "components": [{"type": "Widget", "other": "Root/Child", "anchor": "Outside", "peer": "Root/Child",
       "steps": [{"target": "Root/Child", "onDone": [{"target": "Root/Child", "component": "Widget", "operation": "Ping"}]}],
       "onPing": [{"target": "Root/Child", "component": "Widget", "operation": "Ping"},
                  {"target": "Root", "component": "Widget", "operation": "Aim", "argument": "Root/Child"},
                  {"target": "Outside", "component": "Widget", "operation": "Aim", "argument": "Root/Child"},
                  {"target": "Outside", "component": "Widget", "operation": "Ping"}]}],
     "children": [{"name": "Child", "components": [{"type": "Widget", "peer": "Root", "other": "Outside"}]}]},
    {"name": "Outside", "components": [{"type": "Widget"}]}]})",
                           &errors))
      << testing::PrintToString(errors);
  SceneObject* root = h.Find("Root");
  SceneObject* child = h.Find("Root/Child");
  SceneObject* outside = h.Find("Outside");
  ASSERT_TRUE(root && child && outside);
  auto* original = root->GetComponent<Widget>();
  auto* originalChild = child->GetComponent<Widget>();
  auto* outsider = outside->GetComponent<Widget>();

  // The copy is placed under Outside, the very object that anchor points to. What counts as inside
  // is decided by the cloned subtree, not by the new parent.
  SceneObject* copy = SceneFile::Clone(*root, &outside->GetTransform());
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->GetTransform().ChildCount(), 1);
  SceneObject* copyChild = &copy->GetTransform().GetChild(0)->GetObject();
  auto* w = copy->GetComponent<Widget>();
  auto* wChild = copyChild->GetComponent<Widget>();
  ASSERT_TRUE(w && wChild);
  EXPECT_EQ(w->other.Get(), copyChild);
  EXPECT_EQ(w->peer.Get(), wChild);
  EXPECT_EQ(w->anchor.Get(), &outside->GetTransform()) << "outside the subtree: kept";
  ASSERT_EQ(w->steps.size(), 1u);
  EXPECT_EQ(w->steps[0].target.Get(), &copyChild->GetTransform());
  EXPECT_EQ(wChild->peer.Get(), w) << "a child's reference up to the cloned root";
  EXPECT_EQ(wChild->other.Get(), outside);

  w->steps[0].onDone.Invoke();
  EXPECT_EQ(wChild->pings, 1);
  EXPECT_EQ(originalChild->pings, 0);
  // Fire raises all four onPing targets: wChild goes from 1 ping to 2, w and outsider are aimed at
  // wChild, and outsider gets its one ping.
  w->Fire();
  EXPECT_EQ(wChild->pings, 2);
  EXPECT_EQ(originalChild->pings, 0);
  EXPECT_EQ(w->aimedAt.Get(), wChild) << "target and fixed argument both inside";
  EXPECT_EQ(outsider->aimedAt.Get(), wChild) << "a target outside keeps its place; its argument inside moves";
  EXPECT_EQ(outsider->pings, 1);

  // The original is untouched, its fixed arguments included.
  EXPECT_EQ(original->other.Get(), child);
  EXPECT_EQ(original->peer.Get(), originalChild);
  EXPECT_EQ(originalChild->peer.Get(), original);
  // Both events share outsider as a target, so this raise aims it at the original child instead,
  // while wChild keeps its 2 pings.
  original->Fire();
  EXPECT_EQ(originalChild->pings, 1);
  EXPECT_EQ(original->aimedAt.Get(), originalChild);
  EXPECT_EQ(outsider->aimedAt.Get(), originalChild);
  EXPECT_EQ(wChild->pings, 2);
}

// Listeners that code added belong to whoever added them (they capture what they act on, and may
// not outlive it): a clone takes the event's wired targets, not those listeners.
TEST_F(SceneFileTest, ClonesLeaveBehindTheListenersCodeAdded) {
  ASSERT_TRUE(h.BuildScene(R"({"name": "C", "objects": [
    {"name": "Root", "components": [{"type": "Widget",
       "onPing": [{"target": "Root", "component": "Widget", "operation": "Ping"}]}]}]})"));
  auto* original = h.Find("Root")->GetComponent<Widget>();
  int heard = 0;
  original->onPing.AddListener([&] { ++heard; });
  SceneObject* copy = SceneFile::Clone(*h.Find("Root"), nullptr);
  ASSERT_TRUE(copy);
  auto* w = copy->GetComponent<Widget>();
  // The copy fires first, while heard is still 0, so a listener carried over would show up in the
  // count.
  w->Fire();
  EXPECT_EQ(w->pings, 1) << "the wired target, at the copy";
  EXPECT_EQ(heard, 0) << "the original's listener is not the copy's";
  original->Fire();
  EXPECT_EQ(original->pings, 1);
  EXPECT_EQ(heard, 1);
}

// A data asset with one registered field and an operation that changes unregistered state, so
// runtime can tell a cached instance from a freshly loaded one.
class Counter : public DataAsset {
 public:
  int start = 0;
  int runtime = 0;  // not a field: starts afresh on every load
  void Add(int v) { runtime += v; }
};

TEST_F(SceneFileTest, DataAssetsLoadOncePerPathAndOutliveScenes) {
  Registry::Get().Add<Counter, DataAsset>("Counter").Field("start", &Counter::start).Operation("Add", &Counter::Add);
  h.Temp().Write("c.json", R"({"type": "Counter", "fields": {"start": 3}})");
  // The event target is given by asset path instead of object path. The event and the Load calls
  // must share one Counter, so Invoke(4) makes c->runtime 4.
  h.Temp().Write("s.json", std::string(R"({"name": "S", "objects": [{"name": "W", "components": [{"type": "Widget",
      "onCount": [{"asset": ")") +
                               h.Temp().File("c.json") + R"(", "operation": "Add"}]}]}]})");
  auto& assets = h.GetEngine().Assets();
  Counter* c = assets.Load<Counter>(h.Temp().File("c.json"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->start, 3);
  h.GetEngine().Scenes().LoadScenePath(h.Temp().File("s.json"));
  h.Step();
  h.Find("W")->GetComponent<Widget>()->onCount.Invoke(4);
  EXPECT_EQ(c->runtime, 4);
  EXPECT_EQ(assets.Load<Counter>(h.Temp().File("c.json")), c);
  // After Release the next Load reads the file anew, so runtime is 0 again, not 4. The pointer c
  // is not used past this point.
  assets.Release(h.Temp().File("c.json"));
  EXPECT_EQ(assets.Load<Counter>(h.Temp().File("c.json"))->runtime, 0);

  h.Temp().Write("bad.json", R"({"type": "Counter", "fields": {"start": "x"}})");
  EXPECT_EQ(assets.Load<Counter>(h.Temp().File("bad.json")), nullptr);
  // Column 32, counted from 1, is where the key "start" opens; its bad value begins at column 41.
  EXPECT_TRUE(h.Log().ContainsPrefix(h.Temp().File("bad.json") + ":1:32: Counter.start: expected int"));
}

TEST_F(SceneFileTest, SendMessageAndCopyFields) {
  SceneObject* o = h.Create("O");
  auto* a = o->AddComponent<Widget>();
  // With two Widgets on one object, SendMessage reaches both and returns the number of calls, 2.
  auto* b = o->AddComponent<Widget>();
  EXPECT_EQ(Registry::Get().SendMessage(*o, "Ping"), 2);
  EXPECT_EQ(a->pings + b->pings, 2);
  a->count = 11;
  a->label = "copied";
  a->pings = 0;
  b->pings = 5;
  EXPECT_TRUE(Registry::Get().CopyFields(*a, *b));
  EXPECT_EQ(b->count, 11);
  EXPECT_EQ(b->label, "copied");
  EXPECT_EQ(b->pings, 5);  // not a declared field
}

}  // namespace
}  // namespace kp::test
