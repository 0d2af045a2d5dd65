// The items of a recycling scroll list: an ordered list of models bound to the list's adapter, so
// that every insertion and removal also updates the list on screen.
#pragma once
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scroll/ScrollListAdapter.h"

namespace kp {

// ScrollDataList<T>
//   Made with the adapter it is bound to and whether a running scroll keeps its speed when the
//   count changes. Count(), [i] and List() read the models. InsertOneAtEnd / InsertItemsAtEnd /
//   InsertItems(index, items) / RemoveItems(index, count) / ResetItems(items) change them and
//   then tell the adapter (freezeEndEdge as there). A call out of range logs an error naming the
//   index and count and changes nothing. The adapter should change its count through this list
//   only, so the two agree.
template <class T>
class ScrollDataList {
 public:
  ScrollDataList() = default;
  explicit ScrollDataList(ScrollListAdapter& boundAdapter, bool keepVelocityOnCountChange = false)
      : adapter(&boundAdapter), isKeepingVelocity(keepVelocityOnCountChange) {}

  int Count() const { return static_cast<int>(items.size()); }
  const T& operator[](int index) const { return items.at(static_cast<size_t>(index)); }
  T& operator[](int index) { return items.at(static_cast<size_t>(index)); }
  const std::vector<T>& List() const { return items; }
  bool IsKeepingVelocity() const { return isKeepingVelocity; }

  void InsertOneAtEnd(T item, bool freezeEndEdge = false) {
    items.push_back(std::move(item));
    if (auto* a = adapter.Get()) a->InsertItems(Count() - 1, 1, freezeEndEdge, isKeepingVelocity);
  }
  void InsertItemsAtEnd(std::vector<T> newItems, bool freezeEndEdge = false) {
    InsertItems(Count(), std::move(newItems), freezeEndEdge);
  }
  void InsertItems(int index, std::vector<T> newItems, bool freezeEndEdge = false) {
    if (index < 0 || index > Count()) {
      Log::Error("ScrollDataList: cannot insert at index " + std::to_string(index) + " of " + std::to_string(Count()) +
                 " items");
      return;
    }
    if (newItems.empty()) return;
    int count = static_cast<int>(newItems.size());
    items.insert(items.begin() + index, std::make_move_iterator(newItems.begin()),
                 std::make_move_iterator(newItems.end()));
    if (auto* a = adapter.Get()) a->InsertItems(index, count, freezeEndEdge, isKeepingVelocity);
  }
  void RemoveItems(int index, int count, bool freezeEndEdge = false) {
    if (index < 0 || count < 0 || index > Count() - count) {
      Log::Error("ScrollDataList: cannot remove " + std::to_string(count) + " items at index " + std::to_string(index) +
                 " of " + std::to_string(Count()) + " items");
      return;
    }
    if (count == 0) return;
    items.erase(items.begin() + index, items.begin() + index + count);
    if (auto* a = adapter.Get()) a->RemoveItems(index, count, freezeEndEdge, isKeepingVelocity);
  }
  void ResetItems(std::vector<T> newItems, bool freezeEndEdge = false) {
    items = std::move(newItems);
    if (auto* a = adapter.Get()) a->ResetItems(Count(), freezeEndEdge, isKeepingVelocity);
  }

 private:
  Ref<ScrollListAdapter> adapter;
  bool isKeepingVelocity = false;
  std::vector<T> items;
};

}  // namespace kp
