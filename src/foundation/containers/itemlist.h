#pragma once
// ItemList: a singly linked list of payload pointers whose nodes come from a
// pool of its own, with the shared cursor walk of LinkedListBase (First, Next,
// Current, CurrentIndex).
//
// Nodes are allocated in blocks of max(Count() / 4, 4) when the pool is empty;
// a removed entry's node goes back to the pool and its memory stays with the
// list until Clear (or destruction) frees every block.
//
// Ownership as TypedList says.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "foundation/containers/linkedlistbase.h"
#include "foundation/containers/typedlist.h"

// The untyped part of every ItemList.
class ItemListCore : public LinkedListBase {
 public:
  // Free nodes waiting in the pool.
  std::int32_t PoolCount() const;

 protected:
  using DeletePayload = void (*)(void*);
  using LessPayload = bool (*)(const void* a, const void* b, void* context);

  ItemListCore() = default;
  ~ItemListCore() = default;

  bool AddPayload(void* payload, bool ownsPayload);
  bool RemovePayload(void* payload, bool allowDelete, DeletePayload deletePayload);
  void ClearAll(DeletePayload deletePayload);
  void* SeekIndex(std::int32_t n);
  void SortBy(LessPayload less, void* context);
  void TakeFrom(ItemListCore& other);

 private:
  struct Node : Link {
    bool blockStart = false;
  };

  Link* AllocNode();

  Link* pool_ = nullptr;
};

template <typename T, typename Deleter = std::default_delete<T>>
class ItemList : public TypedList<ItemListCore, T, Deleter> {
 public:
  using ItemListCore::PoolCount;

  // Puts the cursor on entry n (null outside 0..Count()-1) and returns its payload.
  T* SeekItem(std::int32_t n) { return static_cast<T*>(this->SeekIndex(n)); }
  // payload itself when some entry holds that very pointer, else null.
  T* Find(const T* payload) const {
    return payload != nullptr && this->FindLink(payload, nullptr) != nullptr ? const_cast<T*>(payload) : nullptr;
  }

  // Merge sort by less(a, b) (strictly less): an entry of the first half is
  // taken only when it is strictly less than the second half's, so equal
  // entries are not kept in order. Leaves the cursor at the first entry.
  template <typename Less>
  void Sort(Less less) {
    this->SortBy(
        [](const void* a, const void* b, void* context) {
          return static_cast<bool>((*static_cast<Less*>(context))(*static_cast<const T*>(a), *static_cast<const T*>(b)));
        },
        &less);
  }
  // Sort by the payload type's own order (operator<).
  void Sort() { Sort(std::less<T>()); }
};
