#pragma once
// The part that CursorList and ItemList share: a chain of links from head to
// tail, an entry count, and one iteration cursor inside the list.
//
// A list is walked with First and then Next until a null payload comes back.
// Past the end the cursor stays null and Next keeps answering null until
// First is called again. Payloads are compared by identity (pointer
// equality); a null payload is never stored. Lists are not copyable: each
// owns its nodes.
#include <cstdint>

class LinkedListBase {
 public:
  LinkedListBase(const LinkedListBase&) = delete;
  LinkedListBase& operator=(const LinkedListBase&) = delete;

  std::int32_t Count() const { return count_; }
  // The number of entries before the cursor; -1 when there is no cursor.
  std::int32_t CurrentIndex() const;

 protected:
  // The fields every node begins with. ownsPayload: the list deletes the
  // payload when the entry goes.
  struct Link {
    void* payload = nullptr;
    Link* next = nullptr;
    bool ownsPayload = true;
  };

  LinkedListBase() = default;
  ~LinkedListBase() = default;

  void* FirstPayload();
  void* NextPayload();
  void* CurrentPayload() const { return cursor_ != nullptr ? cursor_->payload : nullptr; }

  // The n-th link from the head (0-based); null if n is out of range.
  Link* LinkAt(std::int32_t n) const;
  // The first link holding payload (null when none); *previous receives the
  // link before it (null for the head).
  Link* FindLink(const void* payload, Link** previous) const;
  // Appends at the tail; an empty list gets its cursor on the new link.
  void AppendLink(Link* link);
  // Takes link out of the chain (previous is the link before it, null for the
  // head). A cursor on it moves to the following link.
  void UnlinkLink(Link* link, Link* previous);
  // Empties the chain fields and returns the former head (the caller frees).
  Link* DetachChain();
  // Moves other's chain into this list, which must be empty.
  void TakeChain(LinkedListBase& other);

  Link* head_ = nullptr;
  Link* tail_ = nullptr;
  Link* cursor_ = nullptr;
  std::int32_t count_ = 0;
};
