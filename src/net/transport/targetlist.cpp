/*
 * Keeps a message's targets in two plain lists, searched from front to back, next to a broadcast
 * flag. Node ids are kept unique on adding, addresses are not.
 */
#include "net/transport/targetlist.h"

#include <algorithm>

namespace Flitwire {

void TargetList::Clear() {
  broadcast = false;
  addresses_.clear();
  nodes_.clear();
}

void TargetList::RemoveNode(int id) { std::erase(nodes_, id); }

void TargetList::AddNode(int id) {
  if (std::find(nodes_.begin(), nodes_.end(), id) == nodes_.end()) nodes_.push_back(id);
}

bool TargetList::ContainsNode(int id) const {
  return broadcast || std::find(nodes_.begin(), nodes_.end(), id) != nodes_.end();
}

int TargetList::NodeAt(int index) const {
  return index >= 0 && index < NodeCount() ? nodes_[static_cast<std::size_t>(index)] : -1;
}

void TargetList::CopyFrom(const TargetList& other) {
  broadcast = other.broadcast;
  // Assigning into the existing vectors lets the target reuse the memory it already has.
  addresses_.assign(other.addresses_.begin(), other.addresses_.end());
  nodes_.assign(other.nodes_.begin(), other.nodes_.end());
}

void TargetList::RemoveAddressAt(int index) {
  if (index < 0 || index >= AddressCount()) return;
  // Removing index 0 of A, B, C leaves C, B, so a caller that removes while walking forward must
  // look at the same index again.
  addresses_[static_cast<std::size_t>(index)] = addresses_.back();
  addresses_.pop_back();
}

const NetAddress* TargetList::AddressAt(int index) const {
  return index >= 0 && index < AddressCount() ? &addresses_[static_cast<std::size_t>(index)] : nullptr;
}

bool TargetList::ContainsAddress(NetAddress address) const {
  return std::find(addresses_.begin(), addresses_.end(), address) != addresses_.end();
}

void TargetList::DropFirstAddresses(int count) {
  // Keeps the erase in range: a negative count removes nothing, one above the size empties the
  // list.
  count = std::clamp(count, 0, AddressCount());
  addresses_.erase(addresses_.begin(), addresses_.begin() + count);
}

}  // namespace Flitwire
