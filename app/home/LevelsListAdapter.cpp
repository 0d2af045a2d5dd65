/*
 * Feeds the recycling scroll list from a list of episode models. Changes to the models go through
 * the data list, and the base class calls back to create a card or to bind one to the model at its
 * current index.
 */
#include "app/home/LevelsListAdapter.h"

#include "app/home/LevelButton.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"

namespace kp::app {

void LevelsListAdapter::OnStart() {
  // Replaces the list made at construction, so a reference from Data() must not be kept across
  // this call, and models added earlier do not carry over. It precedes the base set-up, which then
  // finds the bound list.
  data = std::make_unique<DataList>(*this, true);
  ScrollListAdapter::OnStart();
}

BaseItemViewsHolder* LevelsListAdapter::CreateViewsHolder(int itemIndex) {
  return InstantiateHolder<ScrollViewItemHolder>(itemIndex);
}

void LevelsListAdapter::UpdateViewsHolder(BaseItemViewsHolder& holder) {
  auto* item = dynamic_cast<ScrollViewItemHolder*>(&holder);
  const int index = holder.ItemIndex();
  if (!item || index < 0 || index >= data->Count()) return;
  const ScrollViewItemModel& model = (*data)[index];
  if (LevelButton* button = item->levelButton.Get())
    button->Init(model.contentID, model.url, model.levelIcon.Get(), model.isAvailable);
}

void LevelsListAdapter::AddItemsAt(int index, std::vector<ScrollViewItemModel> items) {
  data->InsertItems(index, std::move(items), false);
}

void LevelsListAdapter::RemoveItemsFrom(int index, int count) { data->RemoveItems(index, count, false); }

void LevelsListAdapter::SetItems(std::vector<ScrollViewItemModel> items) { data->ResetItems(std::move(items), false); }

void LevelsListAdapter::Register(Registry& r) { r.Add<LevelsListAdapter, ScrollListAdapter>("LevelsListAdapter"); }

}  // namespace kp::app
