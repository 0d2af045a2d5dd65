// The home screen's episode list: the recycling scroll list over the episode models, one card view
// (ScrollViewItemHolder) per episode in view.
#pragma once
#include <memory>
#include <vector>

#include "app/home/ScrollViewItemHolder.h"
#include "app/home/ScrollViewItemModel.h"
#include "engine/scroll/ScrollDataList.h"
#include "engine/scroll/ScrollListAdapter.h"

namespace kp {
class Registry;
}

namespace kp::app {

// LevelsListAdapter (a ScrollListAdapter whose holders are ScrollViewItemHolders)
//   Data(): the models, bound to this list (made before the first frame, keeping the scroll speed
//   when the count changes). AddItemsAt(index, items), RemoveItemsFrom(index, count),
//   SetItems(items): change them through Data(), the list's end edge never frozen.
//   Hooks: first frame (Data, then the list's own set-up), holder creation (a card from the item
//   template under the content container), binding (levelButton.Init from the item's model).
class LevelsListAdapter : public ScrollListAdapter {
 public:
  using DataList = ScrollDataList<ScrollViewItemModel>;

  DataList& Data() { return *data; }
  void AddItemsAt(int index, std::vector<ScrollViewItemModel> items);
  void RemoveItemsFrom(int index, int count);
  void SetItems(std::vector<ScrollViewItemModel> items);

  void OnStart() override;
  static void Register(Registry& r);

 protected:
  BaseItemViewsHolder* CreateViewsHolder(int itemIndex) override;
  void UpdateViewsHolder(BaseItemViewsHolder& holder) override;

 private:
  // Present from construction (unbound) so that calls before the first frame are safe.
  std::unique_ptr<DataList> data = std::make_unique<DataList>();
};

}  // namespace kp::app
