#pragma once
// Where a message goes: every node (the broadcast flag), node ids, or
// addresses. Clearing keeps the lists' memory for the next use.
#include <vector>

#include "platform/socketaddress.h"

namespace Flitwire {

using NetAddress = platform::SocketAddress;

class TargetList {
 public:
  void Reset() { Clear(); }
  void Clear();
  void RemoveNode(int id);
  // Adding an id already present does nothing.
  void AddNode(int id);
  // Always true while the broadcast flag is set.
  bool ContainsNode(int id) const;
  int NodeCount() const { return static_cast<int>(nodes_.size()); }
  // -1 outside.
  int NodeAt(int index) const;
  int AddressCount() const { return static_cast<int>(addresses_.size()); }
  void CopyFrom(const TargetList& other);
  void AddAddress(NetAddress address) { addresses_.push_back(address); }
  // The last entry moves into the freed place.
  void RemoveAddressAt(int index);
  // Null outside.
  const NetAddress* AddressAt(int index) const;
  bool ContainsAddress(NetAddress address) const;
  // Removes the first `count` addresses, keeping the order of the rest.
  void DropFirstAddresses(int count);

  bool broadcast = false;

 private:
  std::vector<NetAddress> addresses_;
  std::vector<int> nodes_;
};

}  // namespace Flitwire
