#pragma once
// CursorList: a doubly linked list of payload pointers that allocates one node
// per entry, with the shared cursor walk of LinkedListBase (First, Next,
// Current, CurrentIndex).
//
// Ownership: the list owns its nodes; it owns a payload only where the entry
// was added with ownsPayload true, and then deletes it with Deleter when the
// entry is removed (unless the removal forbids it) or the list is cleared or
// destroyed. A list can be moved, never copied.
#include <memory>
#include <type_traits>
#include <utility>

#include "foundation/linkedlistbase.h"

// The untyped part of every CursorList.
class CursorListCore : public LinkedListBase {
 protected:
  using DeletePayload = void (*)(void*);

  CursorListCore() = default;
  ~CursorListCore() = default;

  bool AddPayload(void* payload, bool ownsPayload);
  bool RemovePayload(void* payload, bool allowDelete, DeletePayload deletePayload);
  void ClearAll(DeletePayload deletePayload);
  void* SetCursorAtIndex(std::int32_t n);

 private:
  struct Node : Link {
    Node* previous = nullptr;
  };
};

template <typename T, typename Deleter = std::default_delete<T>>
class CursorList : private CursorListCore {
  static_assert(!std::is_const_v<T>, "payloads are deleted through the list");

 public:
  CursorList() = default;
  ~CursorList() { Clear(); }
  CursorList(CursorList&& other) noexcept { TakeChain(other); }
  CursorList& operator=(CursorList&& other) noexcept {
    if (this != &other) {
      Clear();
      TakeChain(other);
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
  // Removes every entry, deleting the owned payloads.
  void Clear() { ClearAll(&Delete); }

  T* First() { return static_cast<T*>(FirstPayload()); }
  T* Next() { return static_cast<T*>(NextPayload()); }
  T* Current() const { return static_cast<T*>(CurrentPayload()); }
  using LinkedListBase::Count;
  using LinkedListBase::CurrentIndex;

  // Payload of entry n (from 0); null outside 0..Count()-1. The cursor stays.
  T* GetItemAt(std::int32_t n) const {
    const Link* link = LinkAt(n);
    return link != nullptr ? static_cast<T*>(link->payload) : nullptr;
  }
  // Puts the cursor on entry n (null outside 0..Count()-1) and returns its payload.
  T* SetCursorAt(std::int32_t n) { return static_cast<T*>(SetCursorAtIndex(n)); }

 private:
  static void Delete(void* payload) { Deleter()(static_cast<T*>(payload)); }
};
