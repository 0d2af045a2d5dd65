/*
 * Gives a new item view its first index and switches its object on before collecting its widgets,
 * so that an overridden CollectViews runs on an active object.
 */
#include "engine/scroll/ItemViewsHolder.h"
#include "engine/core/RegistryBuilder.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace kp {

void BaseItemViewsHolder::CollectViews() { root = dynamic_cast<RectTransform*>(&GetTransform()); }

void BaseItemViewsHolder::Init(int firstItemIndex) {
  itemIndex = firstItemIndex;
  GetObject().SetActive(true);
  CollectViews();
}

void BaseItemViewsHolder::Register(Registry& r) { r.Add<BaseItemViewsHolder, Component>("BaseItemViewsHolder"); }

}  // namespace kp
