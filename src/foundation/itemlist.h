#pragma once
// ItemList: a singly linked list of payload pointers whose nodes come from a
// pool of its own, with the shared cursor walk of LinkedListBase (First, Next,
// Current, CurrentIndex).
//
// Nodes are allocated in blocks of max(Count() / 4, 4) when the pool is empty;
// a removed entry's node goes back to the pool and its memory stays with the
// list until Clear (or destruction) frees every block.
//
// Ownership: the list owns its nodes; it owns a payload only where the entry
// was added with ownsPayload true, and then deletes it with Deleter when the
// entry is removed (unless the removal forbids it) or the list is cleared or
// destroyed. A list can be moved, never copied.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "foundation/linkedlistbase.h"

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
class ItemList : private ItemListCore {
  static_assert(!std::is_const_v<T>, "payloads are deleted through the list");

 public:
  ItemList() = default;
  ~ItemList() { Clear(); }
  ItemList(ItemList&& other) noexcept { TakeFrom(other); }
  ItemList& operator=(ItemList&& other) noexcept {
    if (this != &other) {
      Clear();
      TakeFrom(other);
    }
    return *this;
  }

  // Appends an entry; false (nothing changes) for a null payload. The first
  // entry of an empty list becomes the cursor; otherwise the cursor stays.
  bool Add(T* payload, bool ownsPayload) { return AddPayload(payload, ownsPayload); }
  // Appends an owned entry.
  bool Add(std::unique_ptr<T, Deleter> payload) {
    if (!Add(payload.get(), true)) return false;
    payload.release();
    return true;
  }
  // Removes the first entry holding payload; false when there is none. A
  // cursor on it moves to the following entry. With allowDelete false an owned
  // payload is left alive, owned by nobody.
  bool Remove(T* payload, bool allowDelete) { return RemovePayload(payload, allowDelete, &Delete); }
  // Removes every entry, deleting the owned payloads, and frees every block:
  // afterwards the list owns no memory.
  void Clear() { ClearAll(&Delete); }

  T* First() { return static_cast<T*>(FirstPayload()); }
  T* Next() { return static_cast<T*>(NextPayload()); }
  T* Current() const { return static_cast<T*>(CurrentPayload()); }
  using LinkedListBase::Count;
  using LinkedListBase::CurrentIndex;
  using ItemListCore::PoolCount;

  // Payload of entry n (from 0); null outside 0..Count()-1. The cursor stays.
  T* GetItemAt(std::int32_t n) const {
    const Link* link = LinkAt(n);
    return link != nullptr ? static_cast<T*>(link->payload) : nullptr;
  }
  // Puts the cursor on entry n (null outside 0..Count()-1) and returns its payload.
  T* SeekItem(std::int32_t n) { return static_cast<T*>(SeekIndex(n)); }
  // payload itself when some entry holds that very pointer, else null.
  T* Find(const T* payload) const {
    return payload != nullptr && FindLink(payload, nullptr) != nullptr ? const_cast<T*>(payload) : nullptr;
  }

  // Merge sort by less(a, b) (strictly less): an entry of the first half is
  // taken only when it is strictly less than the second half's, so equal
  // entries are not kept in order. Afterwards the cursor is on the first entry.
  template <typename Less>
  void Sort(Less less) {
    SortBy(
        [](const void* a, const void* b, void* context) {
          return static_cast<bool>((*static_cast<Less*>(context))(*static_cast<const T*>(a), *static_cast<const T*>(b)));
        },
        &less);
  }
  // Sort by the payload type's own order (operator<).
  void Sort() { Sort(std::less<T>()); }

 private:
  static void Delete(void* payload) { Deleter()(static_cast<T*>(payload)); }
};
