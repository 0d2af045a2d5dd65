// The view of one episode card in the recycling list: the card's LevelButton, rebound whenever
// the view is given another episode.
#pragma once
#include "app/home/ScrollViewItemModel.h"
#include "engine/scroll/ItemViewsHolder.h"

namespace kp {
class Registry;
}

namespace kp::app {

class LevelButton;

// ScrollViewItemHolder (a BaseItemViewsHolder on the card's root)
//   Fields: levelButton (the LevelButton on the card's root, found when the views are collected).
//   Operations: CollectViews (the base's, then levelButton), UpdateTitleByItemIndex(model) (inits
//   levelButton from the model, as the list's binding does).
class ScrollViewItemHolder : public BaseItemViewsHolder {
 public:
  Ref<LevelButton> levelButton;

  void CollectViews() override;
  void UpdateTitleByItemIndex(const ScrollViewItemModel& model);

  static void Register(Registry& r);
};

}  // namespace kp::app
