/*
 * Passes the registry to the holder's registration first, then to the list adapter's.
 */
#include "engine/scroll/ScrollTypes.h"

#include "engine/core/Registry.h"
#include "engine/scroll/ItemViewsHolder.h"
#include "engine/scroll/ScrollListAdapter.h"

namespace kp {

void RegisterScrollTypes(Registry& r) {
  BaseItemViewsHolder::Register(r);
  ScrollListAdapter::Register(r);
}

}  // namespace kp
