// The recycling scroll list: a viewport (this object's rectangle) over a long row or column of
// equal-sized items. Only the items in view, plus at most one on each side, have a view; views
// come from the adapter's CreateViewsHolder (usually InstantiateHolder: a copy of the item
// template under the content container) and are rebound through UpdateViewsHolder whenever they
// are given another item. Touch and mouse drags scroll with inertia and elastic edges, the mouse
// wheel scrolls, a tap that did not drag reaches the item's own button.
#pragma once
#include <climits>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/SceneObject.h"
#include "engine/input/PointerEvents.h"
#include "engine/scroll/ItemViewsHolder.h"
#include "engine/ui/LayoutGroup.h"

namespace kp {

class Prefab;
class Registry;
class RectTransform;

enum class ScrollOrientation { Vertical, Horizontal };

// ScrollListParams (the adapter's "parameters" record in scene files)
//   content: the container the item views are placed in (required); the list stretches it over the
//     viewport and places the items inside it, from its top (vertical) or its left (horizontal).
//   itemTemplate: the prefab each item view is made from (required by InstantiateHolder).
//   orientation: Vertical (first item at the top) or Horizontal (first item at the left).
//   spacing: between items; padding: before the first item and after the last along the axis
//     (top/bottom or left/right); across, the items are centred in what the padding leaves.
//   itemSize: each item's length along the axis in canvas units; 0 takes the length of the first
//     view made from the template.
//   isInertia, decelerationRate: a released drag keeps moving, its speed multiplied by
//     decelerationRate each second. elasticity: seconds to spring back from beyond an edge.
//   scrollSensitivity: canvas units per mouse wheel step.
struct ScrollListParams {
  using IsRecord = void;
  Ref<RectTransform> content;
  Ref<Prefab> itemTemplate;
  ScrollOrientation orientation = ScrollOrientation::Vertical;
  float spacing = 0;
  RectOffset padding;
  float itemSize = 0;
  bool isInertia = true;
  float decelerationRate = 0.135f;
  float elasticity = 0.1f;
  float scrollSensitivity = 120;
};

// ScrollListAdapter (abstract component on the viewport object; put a raycast-target Graphic and a
// RectMask there too, so drags between items land and items outside are clipped)
//   Fields: parameters (ScrollListParams), onInitialized (raised once, on the first frame after
//   OnStart, when the list has measured its viewport and made its first views), onFocusChanged
//   (raised at the end of a frame in which the holder nearest the viewport's centre, or its item,
//   changed: once after the first fill, as the list scrolls, and with none when it becomes empty).
//   Hooks: OnStart (the first-frame set-up; subclasses run theirs, then the base's),
//   CreateViewsHolder(itemIndex) (make a holder for that item), UpdateViewsHolder(holder) (bind a
//   new or recycled holder to holder.ItemIndex()).
//   Items: GetItemsCount; InsertItems(index, count), RemoveItems(index, count), ResetItems(count)
//   update the views (data lists call them after changing their own items). With freezeEndEdge the
//   list's end stays where it is on screen instead of its start; keepVelocity keeps a running
//   scroll going. Out-of-range calls log an error and change nothing.
//   Scrolling: ScrollTo(itemIndex, offset, pivot) puts the point at `pivot` (0 the item's leading
//   edge, 1 its trailing edge) at `offset` of the viewport (0 its start, 1 its end), clamped to the
//   list's ends; an index at or beyond the count scrolls to the last item, a negative one to the
//   first; before initialization the request waits for it. ScrollPosition is the distance in canvas
//   units from the list's start to the viewport's start (0 ... MaxScrollPosition; beyond while a
//   drag stretches an edge). Registered operations: ScrollTo (three arguments), ScrollToItem (one).
class ScrollListAdapter : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
 public:
  ScrollListParams parameters;
  NoArgsEvent onInitialized;
  ItemViewsHolderEvent onFocusChanged;

  ScrollListAdapter();
  ~ScrollListAdapter() override;

  bool IsInitialized() const { return isInitialized; }
  int GetItemsCount() const { return itemsCount; }

  void ScrollTo(int itemIndex, float normalizedOffsetFromViewportStart = 0,
                float normalizedPositionOfItemPivotToUse = 0);
  void ScrollToItem(int itemIndex) { ScrollTo(itemIndex, 0, 0); }

  void InsertItems(int index, int count, bool freezeEndEdge = false, bool keepVelocity = false);
  void RemoveItems(int index, int count, bool freezeEndEdge = false, bool keepVelocity = false);
  void ResetItems(int count, bool freezeEndEdge = false, bool keepVelocity = false);
  // Rebinds every view (the items' data changed in place).
  void Refresh();

  // Item views that exist now (each shows an item in view or next to the view).
  int VisibleItemsCount() const;
  BaseItemViewsHolder* GetItemViewsHolderIfVisible(int itemIndex) const;
  // The holder last reported through onFocusChanged.
  BaseItemViewsHolder* GetFocusedItemViewsHolder() const { return focused.Get(); }
  double ScrollPosition() const { return position; }
  // Moves the viewport (clamped to the list's ends) and stops a running scroll.
  void SetScrollPosition(double newPosition);
  double MaxScrollPosition() const;
  // Scroll speed in canvas units per second (positive towards the end).
  double Velocity() const { return velocity; }
  bool IsDragging() const { return isDragging; }
  // The items' and the viewport's length along the axis (0 until known).
  float ItemSize() const { return itemSize; }
  float ViewportSize() const { return viewportSize; }

  void OnStart() override;
  void OnFrame() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  static void Register(Registry& r);

 protected:
  virtual BaseItemViewsHolder* CreateViewsHolder(int itemIndex) = 0;
  virtual void UpdateViewsHolder(BaseItemViewsHolder& holder) = 0;

  // A new holder of type H on a copy of the item template under the content container, for the
  // item: its root active and its views collected. Null (the error logged) without a template.
  template <class H>
  H* InstantiateHolder(int itemIndex) {
    static_assert(std::is_base_of_v<BaseItemViewsHolder, H>);
    SceneObject* rootObject = InstantiateItemTemplate();
    if (!rootObject) return nullptr;
    H* holder = rootObject->AddComponent<H>();
    holder->Init(itemIndex);
    return holder;
  }

 private:
  SceneObject* InstantiateItemTemplate();
  bool IsVertical() const;
  RectTransform* Viewport() const;
  RectTransform* Container() const;
  void Initialize();
  bool MeasureViewport();
  double PaddingStart() const;
  double ItemStart(int index) const;
  double ContentLength() const;
  double ClampPosition(double p) const;
  double DragPosition() const;
  void ApplyCountChange(int newCount, double lengthBefore, int rebindFrom, bool freezeEndEdge, bool keepVelocity);
  void UpdateViews(int rebindFrom);
  void UpdateViewsOnce(int rebindFrom);
  void ViewRange(int& lo, int& hi) const;
  BaseItemViewsHolder* MakeHolder(int itemIndex);
  void Bind(BaseItemViewsHolder& holder, int itemIndex);
  void Place(BaseItemViewsHolder& holder);
  void Retire(BaseItemViewsHolder& holder);
  int FocusIndex() const;
  void ReportFocus();
  void FlushFocus();
  void StopOnPress();
  void ApplyWheel();
  void Animate(float dt);

  bool isStartDone = false;
  bool isInitialized = false;
  bool isTemplateErrorLogged = false;
  int itemsCount = 0;
  float itemSize = 0;
  float viewportSize = 0, viewportCross = 0;
  double position = 0;
  double velocity = 0;
  double previousPosition = 0;
  double placedPosition = -1;  // where the views were last placed for
  bool isDragging = false;
  int dragPointer = -1;
  double dragRaw = 0;  // where the pointer would put the viewport, edges not applied
  bool hasPendingScroll = false;
  int pendingIndex = 0;
  float pendingOffset = 0, pendingPivot = 0;
  std::vector<Ref<BaseItemViewsHolder>> active;  // sorted by item index
  std::vector<Ref<BaseItemViewsHolder>> spare;   // put aside, inactive
  Ref<BaseItemViewsHolder> focused;
  int focusedIndex = -1;
  bool isFocusReportQueued = false;
  int updateDepth = 0;
  bool isUpdatePending = false;
  int pendingRebindFrom = INT_MAX;
};

}  // namespace kp
