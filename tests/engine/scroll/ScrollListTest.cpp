// The recycling scroll list on a headless canvas: which views exist, how they are bound and
// reused, scrolling to an item, the focus notification, and touch input (taps, drags, inertia,
// elastic edges), count changes included.
#include "tests/support/ScrollTestSupport.h"

#include "engine/core/RegistryBuilder.h"

#include <set>

namespace kp::test {
namespace {

// Items in view at a scroll position: stride 500, item i spans [50 + 500 i, 450 + 500 i).
int InView(double position, int count, double viewport = 2000) {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    double start = 50 + 500.0 * i;
    if (start < position + viewport && start + 400 > position) ++n;
  }
  return n;
}

TEST_F(ScrollTest, InitializesOnceOnTheFirstFrameAndFillsOnlyWhatIsInView) {
  int initialized = 0;
  MakeList();
  ASSERT_TRUE(list->IsInitialized());  // the first frame ran OnStart and the set-up
  list->onInitialized.AddListener([&] { ++initialized; });
  list->data->InsertItemsAtEnd(Numbered(1000));
  h.Step(3);
  EXPECT_EQ(initialized, 0);  // reported before this listener came, and never again
  EXPECT_EQ(list->GetItemsCount(), 1000);
  EXPECT_EQ(list->ItemSize(), 400);  // from the template
  EXPECT_EQ(list->ViewportSize(), 2000);
  EXPECT_EQ(list->VisibleItemsCount(), InView(0, 1000) + 1);  // nothing before the first item
  EXPECT_EQ(list->createdCount, list->VisibleItemsCount());
  EXPECT_EQ(list->WrongViews(), 0);
  // Views sit where their items are: item 1 starts 550 from the viewport's left edge (design units).
  auto* second = list->GetItemViewsHolderIfVisible(1);
  ASSERT_NE(second, nullptr);
  Rect screen = second->root->ScreenRect();
  EXPECT_NEAR(screen.x, 183 + 550 * 0.5f, 0.5f);
  EXPECT_NEAR(screen.width, 200, 0.5f);
}

TEST_F(ScrollTest, ScrollingReusesViewsAndRebindsEachForItsNewItem) {
  MakeList();
  list->data->InsertItemsAtEnd(Numbered(100000));
  std::set<LabelHolder*> holders;
  for (double p : {0.0, 130.0, 777.0, 5000.0, 123456.0, 4e7, 49998000.0, 250.0}) {
    list->SetScrollPosition(p);
    h.Step();
    EXPECT_LE(list->VisibleItemsCount(), InView(list->ScrollPosition(), 100000) + 2) << p;
    EXPECT_EQ(list->WrongViews(), 0) << p;
    for (int i = 0; i < list->GetItemsCount(); i += 1 + i / 4)
      if (auto* v = list->GetItemViewsHolderIfVisible(i)) holders.insert(static_cast<LabelHolder*>(v));
  }
  // The far jumps reused the few views the widest view needs: 5 items partly in view and one each side.
  EXPECT_LE(list->createdCount, InView(130, 100000) + 2);
  // Each bind gave a holder the index it shows now, and reused holders were bound again.
  std::set<LabelHolder*> rebound;
  for (auto& b : list->binds) rebound.insert(b.holder);
  EXPECT_GE(list->binds.size(), 8u * 4u);
  EXPECT_LE(rebound.size(), static_cast<size_t>(list->createdCount));
  // Far down the list the views stay exactly placed (no float drift at large positions).
  list->SetScrollPosition(49998000.0 - 25);
  auto* v = list->GetItemViewsHolderIfVisible(99996);
  ASSERT_NE(v, nullptr);
  EXPECT_NEAR(v->root->ScreenRect().x, 183 + (50 + 500.0 * 99996 - (49998000.0 - 25)) * 0.5, 0.5);
}

TEST_F(ScrollTest, ScrollToPlacesTheItemsPivotAtTheViewportOffsetAndClamps) {
  MakeList();
  list->data->InsertItemsAtEnd(Numbered(40));  // content 20000 long: positions 0 .. 18000
  struct Case {
    int index;
    float offset, pivot;
    double expected;
  };
  const Case cases[] = {
      {4, 0, 0, 2050},                     // item 4's leading edge at the viewport's start
      {4, 0.5f, 0.5f, 2050 + 200 - 1000},  // its middle in the viewport's middle
      {4, 1, 1, 2050 + 400 - 2000},        // its trailing edge at the viewport's end
      {1, 0, 0, 550},
      {0, 0.5f, 0, 0},    // would leave the start: clamped
      {39, 0, 0, 18000},  // the last item cannot reach the start: clamped to the end
      {40, 0, 0, 18000},  // at the count: the last item
      {1000, 0, 0, 18000},
      {-3, 0, 0, 50},  // before the first: the first
  };
  for (const Case& c : cases) {
    list->ScrollTo(c.index, c.offset, c.pivot);
    EXPECT_DOUBLE_EQ(list->ScrollPosition(), c.expected) << c.index << " " << c.offset << " " << c.pivot;
    EXPECT_EQ(list->WrongViews(), 0);
  }
  // An empty list is not scrolled.
  list->data->RemoveItems(0, 40);
  list->ScrollTo(5);
  EXPECT_EQ(list->ScrollPosition(), 0);
  EXPECT_EQ(list->VisibleItemsCount(), 0);
}

TEST_F(ScrollTest, ScrollToBeforeInitializationWaitsForIt) {
  prefab = nullptr;
  MakeList();
  // A second list, asked before its first frame.
  SceneObject* other = Widget("Other", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {2000, 700});
  SceneObject* otherContent = Widget("Content", other, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  auto* second = other->AddComponent<StringListAdapter>();
  second->parameters.content = &RectOf(otherContent);
  second->parameters.itemTemplate = prefab.get();
  second->parameters.spacing = 100;
  second->parameters.padding = {50, 50, 50, 50};
  EXPECT_FALSE(second->IsInitialized());
  second->ScrollTo(3);
  int initialized = 0;
  second->onInitialized.AddListener([&] {
    ++initialized;
    second->data->InsertItemsAtEnd(Numbered(10));  // as a home screen fills its list once it may
  });
  h.Step();
  EXPECT_TRUE(second->IsInitialized());
  EXPECT_EQ(initialized, 1);
  // The early request found no items yet; the list stays at its start.
  EXPECT_EQ(second->ScrollPosition(), 0);
  EXPECT_EQ(second->GetItemsCount(), 10);
  EXPECT_EQ(second->WrongViews(), 0);
  h.Step(2);
  EXPECT_EQ(initialized, 1);
}

TEST_F(ScrollTest, FocusGoesToTheHolderNearestTheViewportCentreWhenItChanges) {
  MakeList();
  std::vector<BaseItemViewsHolder*> focus;
  list->onFocusChanged.AddListener([&](BaseItemViewsHolder* const& holder) { focus.push_back(holder); });
  // Filled one item at a time: one report, at the end of the frame, for where the focus ends up.
  for (const std::string& s : Numbered(50)) list->data->InsertOneAtEnd(s);
  EXPECT_TRUE(focus.empty());
  h.Step();
  ASSERT_EQ(focus.size(), 1u);
  ASSERT_NE(focus[0], nullptr);
  // The centre (1000) lies in [1000, 1500): item 2's span 1050..1450 widened by half the spacing.
  EXPECT_EQ(focus[0]->ItemIndex(), 2);
  EXPECT_EQ(list->GetFocusedItemViewsHolder(), focus[0]);
  list->SetScrollPosition(100);  // centre 1100: still item 2
  h.Step();
  EXPECT_EQ(focus.size(), 1u);
  list->SetScrollPosition(5000);  // away and back within one frame: nothing to report
  list->SetScrollPosition(0);
  h.Step();
  EXPECT_EQ(focus.size(), 1u);
  list->SetScrollPosition(600);  // centre 1600: item 3
  h.Step();
  ASSERT_EQ(focus.size(), 2u);
  EXPECT_EQ(focus[1]->ItemIndex(), 3);
  // Emptied: none; filled again: the holder that shows the centre item now.
  list->data->ResetItems({});
  h.Step();
  ASSERT_EQ(focus.size(), 3u);
  EXPECT_EQ(focus[2], nullptr);
  list->data->InsertItemsAtEnd(Numbered(50));
  h.Step();
  ASSERT_EQ(focus.size(), 4u);
  ASSERT_NE(focus[3], nullptr);
  EXPECT_EQ(focus[3]->ItemIndex(), 2);
  h.Step(3);
  EXPECT_EQ(focus.size(), 4u);
  // Moved while switched off: reported when it is on again.
  list->SetEnabled(false);
  list->SetScrollPosition(1100);  // centre 2100: item 4
  h.Step();
  EXPECT_EQ(focus.size(), 4u);
  list->SetEnabled(true);
  h.Step();
  ASSERT_EQ(focus.size(), 5u);
  EXPECT_EQ(focus[4]->ItemIndex(), 4);
}

TEST_F(ScrollTest, FocusReachesAnOperationWiredInTheSceneFile) {
  MakeList();
  list->data->InsertItemsAtEnd(Numbered(10));
  h.Step();
  // Wired as scene data does: the event's holder passed to an operation taking one.
  struct Sink : Component {
    std::vector<int> indexes;
    void OnFocus(BaseItemViewsHolder* holder) { indexes.push_back(holder ? holder->ItemIndex() : -1); }
  };
  Registry::Get().Add<Sink, Component>("ScrollTestFocusSink").Operation("OnFocus", &Sink::OnFocus);
  auto* sink = h.Create("Sink")->AddComponent<Sink>();
  sink->SetType(Registry::Get().Of<Sink>());
  std::string error;
  ASSERT_TRUE(list->onFocusChanged.AddSceneTarget(*sink, "OnFocus", &error)) << error;
  list->ScrollTo(6, 0.5f, 0.5f);
  h.Step();
  EXPECT_EQ(sink->indexes, std::vector<int>{6});
}

TEST_F(ScrollTest, DataListUpdatesTheViewsOnEveryChange) {
  MakeList();
  auto& data = *list->data;
  data.InsertItemsAtEnd(Numbered(10));
  data.InsertItems(1, {"new a", "new b"});
  EXPECT_EQ(list->GetItemsCount(), 12);
  EXPECT_EQ(static_cast<LabelHolder*>(list->GetItemViewsHolderIfVisible(1))->label->GetText(), "new a");
  EXPECT_EQ(static_cast<LabelHolder*>(list->GetItemViewsHolderIfVisible(3))->label->GetText(), "item 1");
  EXPECT_EQ(list->WrongViews(), 0);
  data.RemoveItems(0, 3);
  EXPECT_EQ(list->GetItemsCount(), 9);
  EXPECT_EQ(static_cast<LabelHolder*>(list->GetItemViewsHolderIfVisible(0))->label->GetText(), "item 1");
  EXPECT_EQ(list->WrongViews(), 0);
  data.ResetItems(Numbered(3, "other "));
  EXPECT_EQ(list->GetItemsCount(), 3);
  EXPECT_EQ(list->VisibleItemsCount(), 3);
  EXPECT_EQ(list->WrongViews(), 0);
  // Out of range: an error naming what was asked, nothing changed.
  h.Log().Clear();
  data.InsertItems(7, {"x"});
  data.RemoveItems(2, 5);
  data.RemoveItems(-1, 1);
  EXPECT_EQ(data.Count(), 3);
  EXPECT_EQ(list->GetItemsCount(), 3);
  EXPECT_TRUE(h.Log().Contains("ScrollDataList: cannot insert at index 7 of 3 items"));
  EXPECT_TRUE(h.Log().Contains("ScrollDataList: cannot remove 5 items at index 2 of 3 items"));
  EXPECT_EQ(h.Log().Lines().size(), 3u);
}

TEST_F(ScrollTest, FreezingTheEndEdgeKeepsTheEndWhereItIs) {
  MakeList();
  list->data->InsertItemsAtEnd(Numbered(20));
  list->SetScrollPosition(3000);
  list->data->InsertItems(0, Numbered(2, "front "), true);  // grows by 1000 before the viewport
  EXPECT_EQ(list->ScrollPosition(), 4000);
  EXPECT_EQ(static_cast<LabelHolder*>(list->GetItemViewsHolderIfVisible(8))->label->GetText(), "item 6");
  list->data->InsertItems(0, Numbered(2, "more "));  // not frozen: the start stays
  EXPECT_EQ(list->ScrollPosition(), 4000);
  list->data->RemoveItems(0, 4, true);
  EXPECT_EQ(list->ScrollPosition(), 2000);
  EXPECT_EQ(list->WrongViews(), 0);
}

TEST_F(ScrollTest, VerticalListRunsDownFromTheTop) {
  MakeList(ScrollOrientation::Vertical);
  list->data->InsertItemsAtEnd(Numbered(30));
  EXPECT_EQ(list->ItemSize(), 300);
  list->ScrollTo(2);  // stride 400: item 2 at 850
  EXPECT_EQ(list->ScrollPosition(), 850);
  auto* v = list->GetItemViewsHolderIfVisible(3);
  ASSERT_NE(v, nullptr);
  // Viewport top at screen y 12 (1024 / 2 - 1000 / 2); item 3 starts 400 design units below it.
  EXPECT_NEAR(v->root->ScreenRect().y, 12 + 200, 0.5f);
  EXPECT_NEAR(v->root->ScreenRect().height, 150, 0.5f);
  // A drag upwards moves later items into view.
  DragTo(Middle(400), Middle(-400), 8);
  EXPECT_GT(list->ScrollPosition(), 850 + 600);
  Release(Middle(-400));
}

TEST_F(ScrollTest, TapReachesTheItemsButtonButADragNeverClicks) {
  MakeList();
  list->data->InsertItemsAtEnd(Numbered(30));
  // Item 1 spans design 550..950 of the viewport: screen x 458..658.
  Vec2 onItem1{560, 512};
  Input::SimulatePress(0, onItem1);
  h.Step();
  Release(onItem1);
  EXPECT_EQ(list->clicks, std::vector<int>{1});
  EXPECT_EQ(list->ScrollPosition(), 0);
  // Pressed on item 1, dragged left and let go over item 1's place: scrolled, not clicked.
  DragTo(onItem1, onItem1 - Vec2{300, 0}, 10);
  EXPECT_NEAR(list->ScrollPosition(), 2 * (300 - 30), 2 * 30.0);  // the threshold's worth may be kept back
  Input::SimulateMove(0, onItem1);
  h.Step();
  Release(onItem1);
  EXPECT_EQ(list->clicks, std::vector<int>{1});
}

TEST_F(ScrollTest, ReleasedDragKeepsGoingThenStops) {
  MakeList();
  list->data->InsertItemsAtEnd(Numbered(200));
  DragTo(Middle(600), Middle(-600), 6);  // 100 design units a frame: 6000 a second
  double atRelease = list->ScrollPosition();
  Release(Middle(-600));
  EXPECT_GT(list->Velocity(), 1000);
  h.StepSeconds(0.5);
  double later = list->ScrollPosition();
  EXPECT_GT(later, atRelease + 500);
  // Decelerates to a stop within a few seconds, views bound all the way.
  h.StepSeconds(6);
  EXPECT_EQ(list->Velocity(), 0);
  double stopped = list->ScrollPosition();
  h.Step(10);
  EXPECT_EQ(list->ScrollPosition(), stopped);
  EXPECT_EQ(list->WrongViews(), 0);
  EXPECT_LE(list->VisibleItemsCount(), InView(stopped, 200) + 2);
  // A press on the moving list stops it.
  DragTo(Middle(600), Middle(-600), 6);
  Release(Middle(-600));
  h.Step(2);
  ASSERT_GT(list->Velocity(), 0);
  Input::SimulatePress(0, Middle());
  h.Step();
  EXPECT_EQ(list->Velocity(), 0);
  Release(Middle());
}

TEST_F(ScrollTest, EdgesStretchWhilePulledAndSpringBack) {
  MakeList();
  list->data->InsertItemsAtEnd(Numbered(10));  // positions 0 .. 3000
  DragTo(Middle(-600), Middle(600), 6);        // pulls the start 1200 design units into the viewport
  double stretched = list->ScrollPosition();
  EXPECT_LT(stretched, -100);
  EXPECT_GT(stretched, -1200);  // less than the pull: the edge resists
  Release(Middle(600));
  h.StepSeconds(1.5);
  EXPECT_EQ(list->ScrollPosition(), 0);
  EXPECT_EQ(list->Velocity(), 0);
  // Same at the end.
  list->SetScrollPosition(3000);
  DragTo(Middle(600), Middle(-600), 6);
  EXPECT_GT(list->ScrollPosition(), 3100);
  Release(Middle(-600));
  h.StepSeconds(1.5);
  EXPECT_EQ(list->ScrollPosition(), 3000);
  // Without elasticity the edge holds firm.
  list->parameters.elasticity = 0;
  DragTo(Middle(600), Middle(-600), 6);
  EXPECT_EQ(list->ScrollPosition(), 3000);
  Release(Middle(-600));
}

TEST_F(ScrollTest, CountChangesDuringADragKeepTheListSound) {
  MakeList(ScrollOrientation::Horizontal, true);
  list->data->InsertItemsAtEnd(Numbered(40));
  list->SetScrollPosition(15000);
  DragTo(Middle(400), Middle(0), 4);
  ASSERT_TRUE(list->IsDragging());
  // The list shrinks under the finger: the viewport is now far beyond the end, and stretches there.
  list->data->RemoveItems(10, 28);  // 12 items left: positions 0 .. 4000
  EXPECT_TRUE(list->IsDragging());
  EXPECT_GT(list->ScrollPosition(), 4000);
  EXPECT_LT(list->ScrollPosition(), 4000 + 2000);
  EXPECT_EQ(list->WrongViews(), 0);
  EXPECT_LE(list->VisibleItemsCount(), 2);  // only items next to the view
  // Grows again while still held; the drag goes on from where it is.
  list->data->InsertItemsAtEnd(Numbered(40, "late "));
  double held = list->ScrollPosition();
  Input::SimulateMove(0, Middle(-200));
  h.Step();
  EXPECT_GT(list->ScrollPosition(), held);
  EXPECT_EQ(list->WrongViews(), 0);
  // Emptied while held, then let go: nothing to show, the position settles at the start.
  list->data->ResetItems({});
  Release(Middle(-200));
  h.StepSeconds(2);
  EXPECT_EQ(list->ScrollPosition(), 0);
  EXPECT_EQ(list->VisibleItemsCount(), 0);
  list->data->InsertItemsAtEnd(Numbered(5));
  EXPECT_EQ(list->WrongViews(), 0);
  EXPECT_EQ(list->VisibleItemsCount(), 5);
}

TEST_F(ScrollTest, MouseWheelScrollsTheListUnderThePointer) {
  MakeList();
  list->data->InsertItemsAtEnd(Numbered(20));  // positions 0 .. 8000
  Input::SimulateMove(0, Middle());
  Input::SimulateScroll({0, -2});  // two steps towards the user: on towards the end
  h.Step();
  EXPECT_EQ(list->ScrollPosition(), 2 * 120);
  Input::SimulateScroll({1, 0});  // sideways, on a horizontal list
  h.Step();
  EXPECT_EQ(list->ScrollPosition(), 3 * 120);
  Input::SimulateScroll({0, 10});  // back past the start: clamped
  h.Step();
  EXPECT_EQ(list->ScrollPosition(), 0);
  // Elsewhere on the screen the wheel leaves the list alone.
  Input::SimulateMove(0, {20, 20});
  Input::SimulateScroll({0, -3});
  h.Step();
  EXPECT_EQ(list->ScrollPosition(), 0);
  EXPECT_EQ(list->WrongViews(), 0);
}

TEST_F(ScrollTest, MissingParametersAreReportedOnce) {
  SceneObject* v = Widget("Bare", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {500, 500});
  auto* bare = v->AddComponent<StringListAdapter>();
  h.Step();
  bare->data->InsertItemsAtEnd(Numbered(20));
  h.Step(2);
  EXPECT_TRUE(h.Log().Contains("ScrollListAdapter on 'Canvas/Bare': parameters.content is not set"));
  EXPECT_EQ(h.Log().Count("ScrollListAdapter on 'Canvas/Bare': parameters.itemTemplate is not set"), 1);
  EXPECT_EQ(bare->VisibleItemsCount(), 0);
  EXPECT_EQ(bare->GetItemsCount(), 20);
}

// A list written in a scene file: the parameters record with its content path and prefab.
class SceneFileListTest : public UITest {
 protected:
  static BootOptions WithAssets() {
    BootOptions o;
    o.assetsRoot = assets.Path();
    return o;
  }
  SceneFileListTest() : UITest(WithAssets()) {}
  static inline TempDir assets;
};

TEST_F(SceneFileListTest, ParametersComeFromTheSceneFile) {
  if (!Registry::Get().Find("TestStringList"))
    Registry::Get().Add<StringListAdapter, ScrollListAdapter>("TestStringList");
  assets.Write("prefabs/Row.prefab.json", R"({"name": "Row", "active": false,
      "transform": {"type": "RectTransform", "sizeDelta": [600, 150]},
      "components": [{"type": "Image"}, {"type": "Button"}],
      "children": [{"name": "Label", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]}]})");
  ASSERT_TRUE(h.BuildScene(R"({"name": "S", "objects": [{"name": "Root", "transform": {"type": "RectTransform",
      "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, "children": [
      {"name": "List", "transform": {"type": "RectTransform", "sizeDelta": [700, 1000]},
       "components": [{"type": "Image"}, {"type": "RectMask"},
         {"type": "TestStringList", "parameters": {"content": "Root/List/Content", "itemTemplate": "prefabs/Row.prefab.json",
            "orientation": "Vertical", "spacing": 20, "padding": {"top": 30, "bottom": 30}, "itemSize": 170}}],
       "children": [{"name": "Content", "transform": {"type": "RectTransform"}}]}]}]})"));
  auto* list = h.Find("Root/List")->GetComponent<StringListAdapter>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->parameters.orientation, ScrollOrientation::Vertical);
  EXPECT_EQ(list->parameters.content.Get(), &h.Find("Root/List/Content")->GetTransform());
  h.Step();
  list->data->InsertItemsAtEnd(Numbered(100));
  EXPECT_EQ(list->ItemSize(), 170);         // the parameter, not the template's 150
  EXPECT_EQ(list->VisibleItemsCount(), 7);  // stride 190 from 30: items 0..5 start inside 1000, and one more
  EXPECT_EQ(list->WrongViews(), 0);
  auto* first = list->GetItemViewsHolderIfVisible(0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->GetObject().IsActiveSelf());  // the inactive template's copy is switched on
  EXPECT_EQ(first->root->Size(), (Vec2{600, 170}));
  // A bad field is reported with the file's location.
  std::vector<std::string> errors;
  EXPECT_FALSE(h.BuildScene(R"({"name": "S", "objects": [{"name": "L", "transform": {"type": "RectTransform"},
      "components": [{"type": "TestStringList", "parameters": {"orientation": "Sideways"}}]}]})",
                            &errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("parameters.orientation"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace kp::test
