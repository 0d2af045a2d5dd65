// CallbackList: callbacks with ids, walked by Invoke, that may be added to or removed from while they
// run. Used by SceneEvent listeners and the engine's frame systems.
#pragma once
#include <algorithm>
#include <utility>
#include <vector>

namespace kp {

// Fields: `entries` the callbacks a raise walks; `pending` those added while a raise was under way
// (they join when the outermost raise ends, so growth never moves a callback that is running);
// `depth` how many raises are under way; `isDirty` some entry is marked removed.
// Operations: Add, Remove (a removed entry is skipped at once and freed once no raise is under way),
// RemoveAll, Invoke (allocates nothing unless a callback added another), Count (live callbacks).
template <class Fn>
class CallbackList {
 public:
  void Add(int id, Fn callback) { (depth > 0 ? pending : entries).push_back({id, false, std::move(callback)}); }
  // True when the id was found.
  bool Remove(int id) {
    bool isFound = false;
    for (auto& e : entries)
      if (e.id == id && !e.isRemoved) isFound = e.isRemoved = isDirty = true;
    auto pendingEnd = std::remove_if(pending.begin(), pending.end(), [id](const Entry& e) { return e.id == id; });
    isFound = isFound || pendingEnd != pending.end();
    pending.erase(pendingEnd, pending.end());  // never running yet: freed at once
    Settle();
    return isFound;
  }
  void RemoveAll() {
    for (auto& e : entries) e.isRemoved = true;
    isDirty = !entries.empty();
    pending.clear();
    Settle();
  }
  size_t Count() const {
    size_t live = pending.size();
    for (const auto& e : entries) live += e.isRemoved ? 0 : 1;
    return live;
  }

  // Calls each callback that is live when the raise begins; one removed meanwhile is skipped.
  template <class... Args>
  void Invoke(const Args&... args) const {
    Raise raise(*this);
    size_t count = entries.size();
    for (size_t i = 0; i < count; ++i)
      if (!entries[i].isRemoved) entries[i].callback(args...);
  }

 private:
  struct Entry {
    int id;
    bool isRemoved;
    Fn callback;
  };
  // Marks a raise under way; settles the list when the outermost one ends (also on an exception).
  struct Raise {
    explicit Raise(const CallbackList& l) : list(l) { ++list.depth; }
    ~Raise() {
      --list.depth;
      list.Settle();
    }
    Raise(const Raise&) = delete;
    Raise& operator=(const Raise&) = delete;
    const CallbackList& list;
  };
  void Settle() const {
    if (depth > 0) return;
    if (isDirty) {
      isDirty = false;
      std::erase_if(entries, [](const Entry& e) { return e.isRemoved; });
    }
    if (!pending.empty()) {
      for (auto& e : pending) entries.push_back(std::move(e));
      pending.clear();  // keeps its capacity, so a later add during a raise need not allocate
    }
  }

  mutable std::vector<Entry> entries;
  mutable std::vector<Entry> pending;
  mutable int depth = 0;
  mutable bool isDirty = false;
};

}  // namespace kp
