// The view of one item of a recycling scroll list: a component on the item view's root object that
// knows which item it shows now. The list hands it to its adapter to bind whenever it gets an item.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"

namespace kp {

class Registry;
class RectTransform;

// BaseItemViewsHolder (a component on the root of one item view)
//   root: the item view's rectangle (this object's RectTransform), set by CollectViews.
//   ItemIndex(): the item shown now, -1 while the view is put aside unused.
//   CollectViews(): the view-collection hook, run once when the holder is made; subclasses call the
//   base first, then look up their own widgets under root. Init(itemIndex) gives the holder its
//   first item, activates root and collects the views (adapters call it through InstantiateHolder).
class BaseItemViewsHolder : public Component {
 public:
  RectTransform* root = nullptr;

  int ItemIndex() const { return itemIndex; }
  virtual void CollectViews();
  void Init(int firstItemIndex);

  static void Register(Registry& r);

 private:
  friend class ScrollListAdapter;
  int itemIndex = -1;
};

// Raised with the item holder that took the focus (the one nearest the viewport's centre).
class ItemViewsHolderEvent : public SceneEvent<BaseItemViewsHolder*> {};

}  // namespace kp
