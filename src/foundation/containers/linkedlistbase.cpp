/*
 * Keeps a forward-only chain together with its tail, cursor and count, so appending needs no walk
 * while a search by position or payload starts at the head. No link is allocated or freed here:
 * the caller supplies the link to append and takes charge of one it unlinks or detaches. FindLink
 * yields the predecessor that UnlinkLink needs to close the gap.
 */
#include "foundation/containers/linkedlistbase.h"

std::int32_t LinkedListBase::CurrentIndex() const {
  if (cursor_ == nullptr) return -1;
  std::int32_t index = 0;
  for (const Link* link = head_; link != nullptr && link != cursor_; link = link->next) ++index;
  return index;
}

void* LinkedListBase::FirstPayload() {
  cursor_ = head_;
  return CurrentPayload();
}

void* LinkedListBase::NextPayload() {
  if (cursor_ != nullptr) cursor_ = cursor_->next;
  return CurrentPayload();
}

LinkedListBase::Link* LinkedListBase::LinkAt(std::int32_t n) const {
  if (n < 0 || n >= count_) return nullptr;
  Link* link = head_;
  for (; n > 0 && link != nullptr; --n) link = link->next;
  return link;
}

LinkedListBase::Link* LinkedListBase::FindLink(const void* payload, Link** previous) const {
  Link* before = nullptr;
  for (Link* link = head_; link != nullptr; before = link, link = link->next) {
    if (link->payload == payload) {
      if (previous != nullptr) *previous = before;
      return link;
    }
  }
  return nullptr;
}

void LinkedListBase::AppendLink(Link* link) {
  link->next = nullptr;
  if (head_ == nullptr) {
    head_ = tail_ = cursor_ = link;
  } else {
    tail_->next = link;
    tail_ = link;
  }
  ++count_;
}

void LinkedListBase::UnlinkLink(Link* link, Link* previous) {
  // Must run before link->next is cleared below, or the cursor walk would end here.
  if (cursor_ == link) cursor_ = link->next;
  if (previous != nullptr) {
    previous->next = link->next;
  } else {
    head_ = link->next;
  }
  // For a sole entry previous is null, so head and tail both end up null.
  if (tail_ == link) tail_ = previous;
  link->next = nullptr;
  --count_;
}

LinkedListBase::Link* LinkedListBase::DetachChain() {
  Link* chain = head_;
  head_ = tail_ = cursor_ = nullptr;
  count_ = 0;
  return chain;
}

void LinkedListBase::TakeChain(LinkedListBase& other) {
  head_ = other.head_;
  tail_ = other.tail_;
  cursor_ = other.cursor_;
  count_ = other.count_;
  other.head_ = other.tail_ = other.cursor_ = nullptr;
  other.count_ = 0;
}
