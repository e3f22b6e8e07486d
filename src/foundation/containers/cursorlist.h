#pragma once
// CursorList: a doubly linked list of payload pointers that allocates one node
// per entry, with the shared cursor walk of LinkedListBase (First, Next,
// Current, CurrentIndex).
//
// Ownership as TypedList says.
#include <memory>
#include <type_traits>
#include <utility>

#include "foundation/containers/linkedlistbase.h"
#include "foundation/containers/typedlist.h"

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
  void TakeFrom(CursorListCore& other) { TakeChain(other); }

 private:
  struct Node : Link {
    Node* previous = nullptr;
  };
};

template <typename T, typename Deleter = std::default_delete<T>>
class CursorList : public TypedList<CursorListCore, T, Deleter> {
 public:
  // Puts the cursor on entry n (null outside 0..Count()-1) and returns its payload.
  T* SetCursorAt(std::int32_t n) { return static_cast<T*>(this->SetCursorAtIndex(n)); }
};
