/*
 * Shows a long list through a handful of views: only the items in the viewport and one on each
 * side have a view, and views that scroll out are bound to items that scroll in. Drags, the wheel,
 * inertia, ScrollTo and count changes all set position and then go through UpdateViews, which
 * finds the index range, binds and places the views and queues a focus report. Nothing is laid out
 * until the first OnFrame after OnStart runs Initialize. All items share one length, so offsets
 * are plain arithmetic.
 */
#include "engine/scroll/ScrollListAdapter.h"
#include "engine/core/RegistryBuilder.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Time.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/scroll/ScrollMotion.h"
#include "engine/ui/RectTransform.h"

namespace kp {

namespace {

// Views put aside for reuse beyond this many are destroyed.
constexpr size_t kSpareLimit = 2;

}  // namespace

ScrollListAdapter::ScrollListAdapter() = default;
ScrollListAdapter::~ScrollListAdapter() = default;

bool ScrollListAdapter::IsVertical() const { return parameters.orientation == ScrollOrientation::Vertical; }

double ScrollListAdapter::PaddingStart() const {
  return IsVertical() ? parameters.padding.top : parameters.padding.left;
}

// Worked out in double and narrowed to float in Place only after position is subtracted, so items
// far down a long list keep their precision. With padding 20, length 100 and spacing 10, item 3
// starts at 20 + 3 * 110 = 350.
double ScrollListAdapter::ItemStart(int index) const {
  return PaddingStart() + static_cast<double>(index) * (static_cast<double>(itemSize) + parameters.spacing);
}

// Spacing lies between items only: ten items of 100 with spacing 10 and padding 20 at both ends
// make 20 + 990 + 100 + 20 = 1130. An empty list is just its two paddings.
double ScrollListAdapter::ContentLength() const {
  double end = IsVertical() ? parameters.padding.bottom : parameters.padding.right;
  if (itemsCount == 0) return PaddingStart() + end;
  return ItemStart(itemsCount - 1) + itemSize + end;
}

// Never below 0, as content shorter than the viewport has nowhere to scroll and the clamp in
// ClampPosition needs its bounds in order.
double ScrollListAdapter::MaxScrollPosition() const {
  return std::max(0.0, ContentLength() - static_cast<double>(viewportSize));
}

double ScrollListAdapter::ClampPosition(double p) const { return std::clamp(p, 0.0, MaxScrollPosition()); }

// dragRaw is where the finger alone would put the list, without limits. Inside the range it is
// used as it is; beyond an edge RubberDelta turns the overshoot into the distance shown, and with
// elasticity 0 the list stops at the edge.
double ScrollListAdapter::DragPosition() const {
  double clamped = ClampPosition(dragRaw);
  double over = dragRaw - clamped;
  if (over == 0 || parameters.elasticity <= 0) return clamped;
  return clamped + scroll::RubberDelta(over, viewportSize);
}

void ScrollListAdapter::OnStart() { isStartDone = true; }

RectTransform* ScrollListAdapter::Viewport() const { return dynamic_cast<RectTransform*>(&GetTransform()); }

RectTransform* ScrollListAdapter::Container() const {
  if (RectTransform* c = parameters.content.Get()) return c;
  return Viewport();
}

// Returns true only when the size has changed, which is OnFrame's cue to clamp and update again.
bool ScrollListAdapter::MeasureViewport() {
  RectTransform* viewport = Viewport();
  if (!viewport) return false;
  Rect r = viewport->LocalRect();
  float along = IsVertical() ? r.height : r.width;
  float across = IsVertical() ? r.width : r.height;
  if (along == viewportSize && across == viewportCross) return false;
  viewportSize = along;
  viewportCross = across;
  return true;
}

void ScrollListAdapter::Initialize() {
  // Set first, because while it is false UpdateViews does nothing and ScrollTo only stores its
  // request.
  isInitialized = true;
  if (!Viewport()) Log::Error("ScrollListAdapter on '" + PathOf(GetObject()) + "': the object has no RectTransform");
  if (RectTransform* content = parameters.content.Get()) {
    // The list places its items itself; the container just covers the viewport.
    content->anchorMin = {0, 0};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 0.5f};
    content->sizeDelta = {0, 0};
    content->anchoredPosition = {0, 0};
  } else {
    Log::Error("ScrollListAdapter on '" + PathOf(GetObject()) + "': parameters.content is not set");
  }
  // Has to precede the first UpdateViews: the index range and the scroll limit both depend on
  // viewportSize.
  MeasureViewport();
  if (parameters.itemSize > 0) itemSize = parameters.itemSize;
  UpdateViews(0);
  // A stored ScrollTo is carried out before onInitialized, so handlers find the list already at
  // the requested place.
  if (hasPendingScroll) {
    hasPendingScroll = false;
    ScrollTo(pendingIndex, pendingOffset, pendingPivot);
  }
  onInitialized.Invoke();
  ReportFocus();
}

SceneObject* ScrollListAdapter::InstantiateItemTemplate() {
  const Prefab* prefab = parameters.itemTemplate.Get();
  if (!prefab) {
    // Logged once per list, since later updates ask for the missing view again and would repeat
    // the message.
    if (!isTemplateErrorLogged)
      Log::Error("ScrollListAdapter on '" + PathOf(GetObject()) + "': parameters.itemTemplate is not set");
    isTemplateErrorLogged = true;
    return nullptr;
  }
  SceneObject* root = SceneFile::Instantiate(*prefab, Container());
  if (!root && !isTemplateErrorLogged) {
    Log::Error("ScrollListAdapter on '" + PathOf(GetObject()) + "': cannot make a view from '" + prefab->path + "'");
    isTemplateErrorLogged = true;
  }
  return root;
}

// Makes what CreateViewsHolder returns fit for Place: root set, under the container, active, of
// the common length and anchored to the leading edge. Callers must check for null, which means
// that no view was made or that it had no RectTransform.
BaseItemViewsHolder* ScrollListAdapter::MakeHolder(int itemIndex) {
  BaseItemViewsHolder* holder = CreateViewsHolder(itemIndex);
  if (!holder) return nullptr;
  if (!holder->root) holder->root = dynamic_cast<RectTransform*>(&holder->GetTransform());
  RectTransform* rt = holder->root;
  if (!rt) {
    Log::Error("ScrollListAdapter on '" + PathOf(GetObject()) + "': the item view '" + PathOf(holder->GetObject()) +
               "' has no RectTransform");
    SceneObject::Destroy(&holder->GetObject());
    return nullptr;
  }
  if (rt->Parent() != Container()) rt->SetParent(Container(), false);
  if (!rt->GetObject().IsActiveSelf()) rt->GetObject().SetActive(true);
  // Keep the size the view has now, with its anchors collapsed to the list's leading edge.
  Rect r = rt->LocalRect();
  // The size is taken before the anchors change because sizeDelta is relative to them; once they
  // meet in one point it is the size itself and has to be written back.
  Vec2 size{r.width, r.height};
  // Without a configured length the first view made sets it for all items. The fallback keeps it
  // above zero, as ViewRange finds no items otherwise.
  if (itemSize <= 0) {
    itemSize = IsVertical() ? size.y : size.x;
    if (itemSize <= 0) {
      Log::Error("ScrollListAdapter on '" + PathOf(GetObject()) + "': the item view has no length; using 100");
      itemSize = 100;
    }
  }
  (IsVertical() ? size.y : size.x) = itemSize;
  Vec2 anchor = IsVertical() ? Vec2{0.5f, 1} : Vec2{0, 0.5f};
  rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
  rt->sizeDelta = size;
  return holder;
}

void ScrollListAdapter::Bind(BaseItemViewsHolder& holder, int itemIndex) {
  holder.itemIndex = itemIndex;
  UpdateViewsHolder(holder);
}

void ScrollListAdapter::Place(BaseItemViewsHolder& holder) {
  RectTransform* rt = holder.root;
  if (!rt) return;
  // y points up, so vertical lists negate the start: at position 250 an item starting at 220 gets
  // start -30 and lands at y = 30, partly above the top edge. Across the axis, unequal paddings
  // shift the view by half their difference.
  float start = static_cast<float>(ItemStart(holder.itemIndex) - position);
  const RectOffset& pad = parameters.padding;
  if (IsVertical())
    rt->anchoredPosition = {static_cast<float>(pad.left - pad.right) * 0.5f, -start};
  else
    rt->anchoredPosition = {start, static_cast<float>(pad.bottom - pad.top) * 0.5f};
}

// rebindFrom is the first index whose data may have changed: Refresh passes 0, an insertion its
// own index, and a plain scroll INT_MAX, so that only views given another item are bound.
void ScrollListAdapter::UpdateViews(int rebindFrom) {
  if (!isInitialized) return;
  if (updateDepth > 0) {  // a binding hook changed the list: run again once it returns
    isUpdatePending = true;
    // The nested call cannot run now, as UpdateViewsOnce may be walking active. The lowest index
    // asked for wins, so no changed item misses its rebind.
    pendingRebindFrom = std::min(pendingRebindFrom, rebindFrom);
    return;
  }
  ++updateDepth;
  // The cap keeps a hook that changes the list at every bind from looping for ever.
  for (int pass = 0; pass < 4; ++pass) {
    UpdateViewsOnce(rebindFrom);
    if (!isUpdatePending) break;
    isUpdatePending = false;
    rebindFrom = std::exchange(pendingRebindFrom, INT_MAX);
  }
  --updateDepth;
  ReportFocus();
}

// Views whose item is still in range keep it; empty slots then take views that left the range,
// then spare ones, then new ones. Going from items 1..5 to 2..6 hands the view of item 1 to item 6
// and creates nothing.
void ScrollListAdapter::UpdateViewsOnce(int rebindFrom) {
  // Holders destroyed elsewhere leave null references, dropped first because the code below uses
  // the entries unchecked.
  std::erase_if(active, [](const Ref<BaseItemViewsHolder>& h) { return !h; });
  std::erase_if(spare, [](const Ref<BaseItemViewsHolder>& h) { return !h; });
  if (itemsCount > 0 && itemSize <= 0) {
    // The first view gives the items' length.
    BaseItemViewsHolder* first = MakeHolder(0);
    if (!first) {
      for (auto& h : active) Retire(*h);
      active.clear();
      return;
    }
    Bind(*first, 0);
    // Treated like any other view from here on: it stays if item 0 is in range and is freed for
    // another item if not.
    active.insert(active.begin(), first);
  }
  int lo = 0, hi = -1;
  // active is kept in index order, so comparing its size and its first and last index is enough to
  // prove that the range is already covered.
  ViewRange(lo, hi);
  // Nothing to do when the same items keep the same views at the same place (an item added
  // beyond the views, as when a long list is built one item at a time).
  if (rebindFrom > hi && position == placedPosition && static_cast<int>(active.size()) == hi - lo + 1 &&
      (active.empty() || (active.front()->itemIndex == lo && active.back()->itemIndex == hi)))
    return;
  size_t slots = hi >= lo ? static_cast<size_t>(hi - lo + 1) : 0;
  std::vector<Ref<BaseItemViewsHolder>> placed(slots);
  std::vector<BaseItemViewsHolder*> free;
  for (auto& ref : active) {
    BaseItemViewsHolder* h = ref.Get();
    int i = h->itemIndex;
    if (i >= lo && i <= hi && !placed[static_cast<size_t>(i - lo)]) {
      placed[static_cast<size_t>(i - lo)] = h;
      // After an insertion at 3 with items 1..5 in view, views 1 and 2 are left alone while 3, 4
      // and 5 are bound again, as those indices now stand for other data.
      if (i >= rebindFrom) Bind(*h, i);
    } else {
      free.push_back(h);
    }
  }
  for (size_t s = 0; s < slots; ++s) {
    if (placed[s]) continue;
    int i = lo + static_cast<int>(s);
    BaseItemViewsHolder* h = nullptr;
    if (!free.empty()) {
      h = free.back();
      free.pop_back();
    } else if (!spare.empty()) {
      h = spare.back().Get();
      spare.pop_back();
      h->GetObject().SetActive(true);
    } else {
      h = MakeHolder(i);
      // The remaining slots stay empty; active then falls short of the range, so the next update
      // does not return early and tries again.
      if (!h) break;
    }
    Bind(*h, i);
    placed[s] = h;
  }
  for (BaseItemViewsHolder* h : free) Retire(*h);
  // Rebuilt from the slots to restore index order. Placing waits until all binding is done,
  // because a hook may have moved position meanwhile.
  active.clear();
  for (auto& ref : placed)
    if (BaseItemViewsHolder* h = ref.Get()) {
      active.push_back(h);
      Place(*h);
    }
  placedPosition = position;
}

// first is the first item ending past the viewport's start, last the last one starting before its
// end. With length 100, spacing 10, no padding, viewport 300 and position 250 they are floor(150 /
// 110) + 1 = 2 and ceil(550 / 110) - 1 = 4, widened to 1..5. An empty list or unknown length gives
// 0..-1, which is no slots.
void ScrollListAdapter::ViewRange(int& lo, int& hi) const {
  lo = 0;
  hi = -1;
  if (itemsCount <= 0 || itemSize <= 0) return;
  double stride = static_cast<double>(itemSize) + parameters.spacing;
  // A negative spacing can cancel the item length, and dividing by zero or a negative stride would
  // give a meaningless range.
  if (stride <= 0) stride = 1;
  double from = position - PaddingStart();
  // Clamped while still a double, since converting a value that does not fit an int is undefined.
  int first = static_cast<int>(std::clamp(std::floor((from - itemSize) / stride) + 1, 0.0, itemsCount - 1.0));
  int last = static_cast<int>(std::clamp(std::ceil((from + viewportSize) / stride) - 1, 0.0, itemsCount - 1.0));
  // Items in view, and one on each side (also when the viewport shows only a gap).
  lo = std::max(0, std::min(first, last + 1) - 1);
  hi = std::min(itemsCount - 1, std::max(last, first - 1) + 1);
}

void ScrollListAdapter::Retire(BaseItemViewsHolder& holder) {
  holder.itemIndex = -1;
  // The number of items in range changes as edges cross the gaps, so a few inactive views are kept
  // to save destroying and making them over and over.
  if (spare.size() < kSpareLimit) {
    holder.GetObject().SetActive(false);
    spare.push_back(&holder);
  } else {
    holder.GetObject().SetActive(false);  // gone from the screen now, destroyed at the end of the frame
    SceneObject::Destroy(&holder.GetObject());
  }
}

int ScrollListAdapter::FocusIndex() const {
  if (itemsCount == 0) return -1;
  double stride = static_cast<double>(itemSize) + parameters.spacing;
  if (stride <= 0) return 0;
  // Half the spacing is added so that each item owns half of the gap on either side. With length
  // 100, spacing 10, no padding, viewport 300 and position 250 this is 405, and 405 / 110 gives
  // item 3, which spans 330 to 430.
  double centre = position + viewportSize * 0.5 - PaddingStart() + parameters.spacing * 0.5;
  return std::clamp(static_cast<int>(std::floor(centre / stride)), 0, itemsCount - 1);
}

void ScrollListAdapter::ReportFocus() {
  if (!isInitialized || isFocusReportQueued) return;
  // Reported once at the end of the frame, so a list filled item by item, or scrolled several
  // times in one frame, reports only where the focus ends up.
  isFocusReportQueued = true;
  // Held as a Ref because the list may be destroyed before the frame ends.
  Ref<ScrollListAdapter> self(this);
  Engine::Current().AtEndOfFrame([self] {
    if (ScrollListAdapter* list = self.Get()) list->FlushFocus();
  });
}

void ScrollListAdapter::FlushFocus() {
  // Lowered before the handlers run, so that a change they make can queue a report of its own.
  isFocusReportQueued = false;
  // focused and focusedIndex stay as they were, so the report queued by OnEnable still sees the
  // difference.
  if (!IsActiveAndEnabled()) return;
  // A handler may scroll the list; the focus it leaves is reported in turn (a few rounds at most).
  for (int round = 0; round < 4; ++round) {
    int index = FocusIndex();
    BaseItemViewsHolder* best = nullptr;
    for (const auto& ref : active) {
      BaseItemViewsHolder* h = ref.Get();
      if (h && (!best || std::abs(h->itemIndex - index) < std::abs(best->itemIndex - index))) best = h;
    }
    int bestIndex = best ? best->itemIndex : -1;
    // Both are compared because recycling can give the same holder another item, or the same item
    // another holder. When the last view goes, handlers receive null.
    if (Ref<BaseItemViewsHolder>(best) == focused && bestIndex == focusedIndex) break;
    focused = best;
    focusedIndex = bestIndex;
    onFocusChanged.Invoke(best);
  }
}

int ScrollListAdapter::VisibleItemsCount() const {
  return static_cast<int>(
      std::count_if(active.begin(), active.end(), [](const auto& h) { return static_cast<bool>(h); }));
}

BaseItemViewsHolder* ScrollListAdapter::GetItemViewsHolderIfVisible(int itemIndex) const {
  for (const auto& ref : active)
    if (BaseItemViewsHolder* h = ref.Get(); h && h->itemIndex == itemIndex) return h;
  return nullptr;
}

// dragRaw and previousPosition move along, so a drag in progress continues from here and Animate
// does not take the jump for speed.
void ScrollListAdapter::SetScrollPosition(double newPosition) {
  position = ClampPosition(newPosition);
  velocity = 0;
  dragRaw = position;
  previousPosition = position;
  UpdateViews(INT_MAX);
}

void ScrollListAdapter::ScrollTo(int itemIndex, float normalizedOffsetFromViewportStart,
                                 float normalizedPositionOfItemPivotToUse) {
  if (!isInitialized) {
    // Only the latest early request is kept; a further call overwrites it.
    hasPendingScroll = true;
    pendingIndex = itemIndex;
    pendingOffset = normalizedOffsetFromViewportStart;
    pendingPivot = normalizedPositionOfItemPivotToUse;
    return;
  }
  if (itemsCount == 0) return;
  int index = std::clamp(itemIndex, 0, itemsCount - 1);
  if (itemSize <= 0) UpdateViews(INT_MAX);  // the first view gives the items' length
  // Puts a point of the item on a point of the viewport. To centre item 5 (length 100, spacing 10,
  // no padding, viewport 300) with 0.5 and 0.5: 550 + 50 - 150 = 450. SetScrollPosition clamps it,
  // so items near the ends may not reach the requested spot.
  double target = ItemStart(index) + static_cast<double>(normalizedPositionOfItemPivotToUse) * itemSize -
                  static_cast<double>(normalizedOffsetFromViewportStart) * viewportSize;
  SetScrollPosition(target);
}

void ScrollListAdapter::ApplyCountChange(int newCount, double lengthBefore, int rebindFrom, bool freezeEndEdge,
                                         bool keepVelocity) {
  itemsCount = newCount;
  if (!keepVelocity) velocity = 0;
  if (freezeEndEdge && itemSize > 0) {
    // Shifting by the growth keeps the distance to the content's end: adding three items of 100
    // with spacing 10 to a filled list moves all three values by 330, and removing them moves
    // back. previousPosition is included so that the shift does not count as drag speed.
    double grown = ContentLength() - lengthBefore;
    position += grown;
    dragRaw += grown;
    previousPosition += grown;
  }
  // During a drag the finger's raw position decides, so an overshoot is kept. Before Initialize
  // the viewport is not measured and there is no limit to clamp to.
  if (isDragging)
    position = DragPosition();
  else if (isInitialized)
    position = ClampPosition(position);
  UpdateViews(rebindFrom);
}

void ScrollListAdapter::InsertItems(int index, int count, bool freezeEndEdge, bool keepVelocity) {
  if (index < 0 || index > itemsCount || count < 0) {
    Log::Error("ScrollListAdapter on '" + PathOf(GetObject()) + "': cannot insert " + std::to_string(count) +
               " items at index " + std::to_string(index) + " of " + std::to_string(itemsCount));
    return;
  }
  if (count == 0) return;
  // ContentLength() is evaluated with the old count, before ApplyCountChange stores the new one;
  // freezeEndEdge relies on that.
  ApplyCountChange(itemsCount + count, ContentLength(), index, freezeEndEdge, keepVelocity);
}

void ScrollListAdapter::RemoveItems(int index, int count, bool freezeEndEdge, bool keepVelocity) {
  // Compared by subtraction so that index + count cannot overflow. Of 10 items, removing 3 at
  // index 8 is refused because 8 > 7.
  if (index < 0 || count < 0 || index > itemsCount - count) {
    Log::Error("ScrollListAdapter on '" + PathOf(GetObject()) + "': cannot remove " + std::to_string(count) +
               " items at index " + std::to_string(index) + " of " + std::to_string(itemsCount));
    return;
  }
  if (count == 0) return;
  ApplyCountChange(itemsCount - count, ContentLength(), index, freezeEndEdge, keepVelocity);
}

void ScrollListAdapter::ResetItems(int count, bool freezeEndEdge, bool keepVelocity) {
  if (count < 0) {
    Log::Error("ScrollListAdapter on '" + PathOf(GetObject()) + "': cannot hold " + std::to_string(count) + " items");
    return;
  }
  ApplyCountChange(count, ContentLength(), 0, freezeEndEdge, keepVelocity);
}

void ScrollListAdapter::Refresh() { UpdateViews(0); }

void ScrollListAdapter::OnFrame() {
  if (!isStartDone) return;
  if (!isInitialized) {
    Initialize();
    return;
  }
  if (MeasureViewport()) {
    // A list held by a finger may be beyond its edge on purpose, so it is not clamped here.
    if (!isDragging) position = ClampPosition(position);
    UpdateViews(INT_MAX);
  }
  // Comes before Animate so that a press stops the glide in the same frame.
  StopOnPress();
  ApplyWheel();
  Animate(Time::UnscaledDeltaTime());
}

// OnBeginDrag clears the speed too, but only once a drag starts; this reacts to the press itself.
// Only the speed goes: a list beyond its edge still springs back.
void ScrollListAdapter::StopOnPress() {
  if (velocity == 0 || isDragging) return;
  RectTransform* viewport = Viewport();
  if (!viewport) return;
  for (int i = 0; i < Input::TouchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    if (t.phase == TouchPhase::Began && viewport->ContainsScreenPoint(t.position)) velocity = 0;
  }
}

void ScrollListAdapter::ApplyWheel() {
  Vec2 wheel = Input::MouseScrollDelta();
  if (wheel.x == 0 && wheel.y == 0) return;
  // Only when this list is what the pointer is over (a popup above it takes the wheel away).
  std::vector<RaycastHit> hits;
  EventSystem::RaycastAll(Input::MousePosition(), hits);
  if (hits.empty() || !hits.front().object->GetTransform().IsChildOf(&GetTransform())) return;
  // Turning away from the user goes towards the start; a sideways wheel counts on horizontal lists.
  double steps = IsVertical() ? (std::fabs(wheel.y) >= std::fabs(wheel.x) ? -wheel.y : wheel.x)
                              : (std::fabs(wheel.x) > std::fabs(wheel.y) ? wheel.x : -wheel.y);
  // With wheel.y = 1 and scrollSensitivity 40 a vertical list moves 40 units towards its start.
  // Clamping below means that the wheel cannot overshoot an edge.
  double target = position + steps * parameters.scrollSensitivity;
  if (isDragging) return;
  position = ClampPosition(target);
  velocity = 0;
  previousPosition = position;
  UpdateViews(INT_MAX);
}

void ScrollListAdapter::Animate(float dt) {
  // Also guards the division by dt below.
  if (dt <= 0) return;
  if (isDragging) {
    if (parameters.isInertia) {
      double moved = (position - previousPosition) / dt;
      // Blends in the newest speed instead of taking it whole, which evens out jerky frames.
      // Moving 10 units in 0.02 s is 500 per second, and a share of 0.02 * 10 = 0.2 lifts the
      // speed from 0 to 100. A finger resting before release lets it fade.
      velocity += (moved - velocity) * std::min(1.0, static_cast<double>(dt) * 10);
    }
    previousPosition = position;
    return;
  }
  double before = position;
  double max = MaxScrollPosition();
  if (position < 0 || position > max) {
    double target = position < 0 ? 0 : max;
    if (parameters.elasticity <= 0) {
      position = target;
      velocity = 0;
    } else {
      position = scroll::SmoothDamp(position, target, velocity, parameters.elasticity, dt);
      // The last half unit is snapped so that the spring comes to an end and the views stop being
      // placed every frame.
      if (std::fabs(position - target) < 0.5) {
        position = target;
        velocity = 0;
      }
    }
  } else if (velocity != 0) {
    if (parameters.isInertia) {
      // The power of dt makes the slowdown independent of the frame rate: at a rate of 0.25, two
      // frames of 0.5 s each keep half, and one of 1 s keeps a quarter.
      velocity *= std::pow(static_cast<double>(parameters.decelerationRate), static_cast<double>(dt));
      if (std::fabs(velocity) < 1) velocity = 0;
      position += velocity * dt;
      // With elasticity the glide may run past the edge, and the spring branch above takes over
      // from the next frame.
      if (parameters.elasticity <= 0) position = ClampPosition(position);
    } else {
      velocity = 0;
    }
  }
  previousPosition = position;
  if (position != before) UpdateViews(INT_MAX);
}

// A focus that changed while the list was off is reported once it is on again.
void ScrollListAdapter::OnEnable() { ReportFocus(); }

// Ends the drag here, since a list left dragging would ignore the wheel, skip its spring and
// refuse a new drag.
void ScrollListAdapter::OnDisable() {
  isDragging = false;
  dragPointer = -1;
  velocity = 0;
}

void ScrollListAdapter::OnBeginDrag(const PointerEventData& e) {
  // The first pointer owns the drag until it ends; OnDrag and OnEndDrag ignore others by comparing
  // dragPointer.
  if (isDragging || !isInitialized) return;
  isDragging = true;
  dragPointer = e.pointerId;
  dragRaw = position;
  previousPosition = position;
  velocity = 0;
}

void ScrollListAdapter::OnDrag(const PointerEventData& e) {
  if (!isDragging || e.pointerId != dragPointer) return;
  RectTransform* viewport = Viewport();
  Vec2 now, before;
  if (!viewport || !viewport->ScreenToLocal(e.position, now) || !viewport->ScreenToLocal(e.position - e.delta, before))
    return;
  // Both points are in the viewport's local space, so the content follows the finger at any canvas
  // scale. Moving it up by 30 adds 30 on a vertical list; on a horizontal one moving left adds.
  dragRaw += IsVertical() ? now.y - before.y : before.x - now.x;
  position = DragPosition();
  UpdateViews(INT_MAX);
}

void ScrollListAdapter::OnEndDrag(const PointerEventData& e) {
  if (!isDragging || e.pointerId != dragPointer) return;
  isDragging = false;
  dragPointer = -1;
  // With inertia the speed averaged by Animate during the drag is left in place and carries the
  // glide on.
  if (!parameters.isInertia) velocity = 0;
}

void ScrollListAdapter::Register(Registry& r) {
  r.AddEnum<ScrollOrientation>(
      "ScrollOrientation", {{"Vertical", ScrollOrientation::Vertical}, {"Horizontal", ScrollOrientation::Horizontal}});
  r.AddRecord<ScrollListParams>("ScrollListParams")
      .Field("content", &ScrollListParams::content, "the container the item views are placed in; required")
      .Field("itemTemplate", &ScrollListParams::itemTemplate, "the prefab each item view is made from")
      .Field("orientation", &ScrollListParams::orientation,
             "Vertical (first item at the top) or Horizontal (first at the left)")
      .Field("spacing", &ScrollListParams::spacing, "between items, canvas units")
      .Field("padding", &ScrollListParams::padding, "before the first item and after the last along the axis")
      .Field("itemSize", &ScrollListParams::itemSize,
             "each item's length along the axis, canvas units; 0: the first view's length")
      .Field("isInertia", &ScrollListParams::isInertia, "a released drag keeps moving")
      .Field("decelerationRate", &ScrollListParams::decelerationRate,
             "share of the speed a released drag keeps each second")
      .Field("elasticity", &ScrollListParams::elasticity, "seconds to spring back from beyond an edge")
      .Field("scrollSensitivity", &ScrollListParams::scrollSensitivity, "canvas units per mouse wheel step");
  // Only settings, events and operations are exposed; position, speed and count are left out
  // because the methods must change them together with the views.
  r.Add<ScrollListAdapter, Component>("ScrollListAdapter")
      .Field("parameters", &ScrollListAdapter::parameters, "the list's layout and scrolling settings")
      .Field("onInitialized", &ScrollListAdapter::onInitialized,
             "raised once, when the list has measured its viewport and made its first views")
      .Field("onFocusChanged", &ScrollListAdapter::onFocusChanged,
             "raised with the holder nearest the viewport's centre when it changes")
      .Operation("ScrollTo", &ScrollListAdapter::ScrollTo,
                 "puts the item's pivot point (0..1) at the offset (0..1) of the viewport")
      .Operation("ScrollToItem", &ScrollListAdapter::ScrollToItem, "brings the item to the viewport's start")
      .Operation("Refresh", &ScrollListAdapter::Refresh, "rebinds every view (the items' data changed in place)");
}

}  // namespace kp
