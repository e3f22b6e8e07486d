#pragma once
// NetSlots: the session's vehicle slot table (AI and stored cars) and its
// entry list. The form here is the seam the session object calls; the slot
// code fills it.
#include <cstdint>

struct NetCommData;

class NetSlots {
 public:
  explicit NetSlots(NetCommData& data) : data_(data) {}
  // Releases every entry of the slot table.
  void ReleaseAll() {}
  std::int32_t Count() const { return 0; }
  // The slot id of table entry n.
  std::int32_t EntrySlot(std::int32_t /*index*/) const { return -1; }
  // Empties the session's entry list (stored cars).
  void ClearEntries() {}
  // Reads the session's maximum number of vehicles again.
  void ReadMaxVehicles() {}

 private:
  [[maybe_unused]] NetCommData& data_;
};
