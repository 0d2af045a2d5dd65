// A horizontal or vertical scroll list on the ui test canvas: an adapter over strings whose item
// views (a button with a label, made from a prefab built in code) show their string, and which
// records what the list asked of it.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AssetStore.h"
#include "engine/input/Input.h"
#include "engine/scroll/ScrollDataList.h"
#include "engine/scroll/ScrollListAdapter.h"
#include "tests/support/UITestSupport.h"

namespace kp::test {

class LabelHolder : public BaseItemViewsHolder {
 public:
  Text* label = nullptr;
  Button* button = nullptr;
  void CollectViews() override {
    BaseItemViewsHolder::CollectViews();
    label = root->GetObject().GetComponentInChildren<Text>();
    button = root->GetObject().GetComponent<Button>();
  }
};

class StringListAdapter : public ScrollListAdapter {
 public:
  std::optional<ScrollDataList<std::string>> data;
  bool isKeepingVelocity = false;
  int createdCount = 0;
  struct BindRecord {
    LabelHolder* holder;
    int index;
  };
  std::vector<BindRecord> binds;
  std::vector<int> clicks;  // item indexes whose button was clicked

  void OnStart() override {
    data.emplace(*this, isKeepingVelocity);
    ScrollListAdapter::OnStart();
  }
  BaseItemViewsHolder* CreateViewsHolder(int itemIndex) override {
    ++createdCount;
    LabelHolder* h = InstantiateHolder<LabelHolder>(itemIndex);
    if (h && h->button)
      h->button->onClick.AddListener([this, ref = Ref<LabelHolder>(h)] {
        if (ref) clicks.push_back(ref->ItemIndex());
      });
    return h;
  }
  void UpdateViewsHolder(BaseItemViewsHolder& holder) override {
    auto& h = static_cast<LabelHolder&>(holder);
    binds.push_back({&h, h.ItemIndex()});
    h.label->SetText((*data)[h.ItemIndex()]);
  }
  // Live views whose label does not show their item.
  int WrongViews() {
    int wrong = 0;
    for (int i = 0; i < GetItemsCount(); ++i)
      if (auto* h = static_cast<LabelHolder*>(GetItemViewsHolderIfVisible(i)); h && h->label->GetText() != (*data)[i])
        ++wrong;
    return wrong;
  }
  using ScrollListAdapter::InstantiateHolder;
};

inline std::vector<std::string> Numbered(int count, const std::string& prefix = "item ") {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

// The item views' prefab: a 400 x 300 button with a label filling it.
std::unique_ptr<Prefab> ItemPrefab();

class ScrollTest : public UITest {
 protected:
  // Viewport: 2000 x 700 design units centred on the canvas (screen 183..1183 x 337..687);
  // items 400 x 300 with 100 between them, 50 of padding at both ends.
  void MakeList(ScrollOrientation orientation = ScrollOrientation::Horizontal, bool isKeepingVelocity = false) {
    prefab = ItemPrefab();
    Vec2 size = orientation == ScrollOrientation::Horizontal ? Vec2{2000, 700} : Vec2{700, 2000};
    viewport = Widget("List", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size);
    viewport->AddComponent<Image>()->color = {1, 1, 1, 0.1f};
    viewport->AddComponent<RectMask>();
    content = Widget("Content", viewport, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    list = viewport->AddComponent<StringListAdapter>();
    list->isKeepingVelocity = isKeepingVelocity;
    list->parameters.content = &RectOf(content);
    list->parameters.itemTemplate = prefab.get();
    list->parameters.orientation = orientation;
    list->parameters.spacing = 100;
    list->parameters.padding = {50, 50, 50, 50};
    h.Step();
  }
  // The screen point at the middle of the viewport, and one `along` design units further along the axis.
  Vec2 Middle(float along = 0) {
    bool isVertical = list->parameters.orientation == ScrollOrientation::Vertical;
    return isVertical ? Vec2{683, 512 + along * 0.5f} : Vec2{683 + along * 0.5f, 512};
  }
  // Presses at from, moves in steps of `step` screen pixels per frame to `to`, holds there.
  void DragTo(Vec2 from, Vec2 to, int steps) {
    Input::SimulatePress(0, from);
    h.Step();
    for (int i = 1; i <= steps; ++i) {
      float f = static_cast<float>(i) / static_cast<float>(steps);
      Input::SimulateMove(0, from + (to - from) * f);
      h.Step();
    }
  }
  void Release(Vec2 at) {
    Input::SimulateRelease(0, at);
    h.Step();
  }

  std::unique_ptr<Prefab> prefab;
  SceneObject* viewport = nullptr;
  SceneObject* content = nullptr;
  StringListAdapter* list = nullptr;
};

}  // namespace kp::test
