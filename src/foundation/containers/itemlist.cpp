#include "foundation/containers/itemlist.h"

#include <algorithm>

namespace {

// Growth step: count / 4 more slots, never fewer than 4.
constexpr std::int32_t kMinBlock = 4;

}  // namespace

std::int32_t ItemListCore::PoolCount() const {
  std::int32_t free = 0;
  for (const Link* link = pool_; link != nullptr; link = link->next) ++free;
  return free;
}

LinkedListBase::Link* ItemListCore::AllocNode() {
  if (pool_ == nullptr) {
    const std::int32_t n = std::max(count_ / 4, kMinBlock);
    Node* block = new Node[static_cast<std::size_t>(n)];
    block[0].blockStart = true;
    for (std::int32_t i = 0; i + 1 < n; ++i) block[i].next = &block[i + 1];
    pool_ = block;
  }
  Link* node = pool_;
  pool_ = node->next;
  node->next = nullptr;
  return node;
}

bool ItemListCore::AddPayload(void* payload, bool ownsPayload) {
  if (payload == nullptr) return false;
  Link* node = AllocNode();
  node->payload = payload;
  node->ownsPayload = ownsPayload;
  AppendLink(node);
  return true;
}

bool ItemListCore::RemovePayload(void* payload, bool allowDelete, DeletePayload deletePayload) {
  if (payload == nullptr) return false;
  Link* previous = nullptr;
  Link* node = FindLink(payload, &previous);
  if (node == nullptr) return false;
  UnlinkLink(node, previous);
  if (!allowDelete) node->ownsPayload = false;
  const bool deletes = node->ownsPayload;
  node->payload = nullptr;
  node->next = pool_;
  pool_ = node;
  // The list is consistent again before the payload goes, so a payload whose
  // destruction looks at the list finds it whole.
  if (deletes) deletePayload(payload);
  return true;
}

void ItemListCore::ClearAll(DeletePayload deletePayload) {
  // Every block is freed through its first node, which sits in exactly one of
  // the two chains; the block starts are gathered first, then freed.
  Link* used = DetachChain();
  Link* pool = pool_;
  pool_ = nullptr;
  Node* blocks = nullptr;
  for (Link* chain : {used, pool}) {
    while (chain != nullptr) {
      Node* node = static_cast<Node*>(chain);
      chain = chain->next;
      if (node->ownsPayload && node->payload != nullptr) deletePayload(node->payload);
      node->payload = nullptr;
      if (node->blockStart) {
        node->next = blocks;
        blocks = node;
      }
    }
  }
  while (blocks != nullptr) {
    Node* block = blocks;
    blocks = static_cast<Node*>(blocks->next);
    delete[] block;
  }
}

void* ItemListCore::SeekIndex(std::int32_t n) {
  cursor_ = LinkAt(n);
  return CurrentPayload();
}

void ItemListCore::SortBy(LessPayload less, void* context) {
  // Recursive on halves (depth log2 of the count); the merge is a loop.
  struct Sorter {
    LessPayload less;
    void* context;

    Link* Sort(Link* chain, std::int32_t n) const {
      if (n < 2) return chain;
      const std::int32_t half = n / 2;
      Link* last = chain;
      for (std::int32_t i = 1; i < half; ++i) last = last->next;
      Link* second = last->next;
      last->next = nullptr;
      return Merge(Sort(chain, half), Sort(second, n - half));
    }

    Link* Merge(Link* a, Link* b) const {
      Link* head = nullptr;
      Link** end = &head;
      while (a != nullptr && b != nullptr) {
        Link*& taken = less(a->payload, b->payload, context) ? a : b;
        *end = taken;
        end = &taken->next;
        taken = taken->next;
      }
      *end = a != nullptr ? a : b;
      return head;
    }
  };
  const Sorter sorter{less, context};
  head_ = sorter.Sort(head_, count_);
  tail_ = head_;
  while (tail_ != nullptr && tail_->next != nullptr) tail_ = tail_->next;
  cursor_ = head_;
}

void ItemListCore::TakeFrom(ItemListCore& other) {
  TakeChain(other);
  pool_ = other.pool_;
  other.pool_ = nullptr;
}
