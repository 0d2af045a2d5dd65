/*
 * Finds the LevelButton on a card's root and passes episode models on to it. CollectViews has to
 * run first, since UpdateTitleByItemIndex does nothing while levelButton is empty.
 */
#include "app/home/ScrollViewItemHolder.h"

#include "app/home/LevelButton.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace kp::app {

void ScrollViewItemHolder::CollectViews() {
  BaseItemViewsHolder::CollectViews();
  // A null root gives the same empty levelButton as a root without the component, so both cases
  // end in the error below.
  levelButton = root ? root->GetObject().GetComponent<LevelButton>() : nullptr;
  if (!levelButton)
    Log::Error("ScrollViewItemHolder on '" + GetObject().name + "': the item view has no LevelButton on its root");
}

void ScrollViewItemHolder::UpdateTitleByItemIndex(const ScrollViewItemModel& model) {
  if (LevelButton* button = levelButton.Get())
    button->Init(model.contentID, model.url, model.levelIcon.Get(), model.isAvailable);
}

void ScrollViewItemHolder::Register(Registry& r) {
  r.Add<ScrollViewItemHolder, BaseItemViewsHolder>("ScrollViewItemHolder");
}

}  // namespace kp::app
