#pragma once
// PitStopReceipts: the receivers of the pit records, for as long as this
// object lives. A pit-state record is obeyed only from the machine that
// drives its car, and only for a car driven elsewhere (this machine applied
// its own at once); a repair record from this machine, the host or the
// car's machine. A record for a slot without a pit record, or with a state
// outside 0..4, is dropped with a trace line.
#include <cstdint>

#include "world/events/ownedreceipts.h"

class PitStopStateFactory;
struct VehicleMessage;

class PitStopReceipts {
 public:
  PitStopReceipts(const PitStopStateFactory& records, MessageDispatcher& dispatcher);
  PitStopReceipts(const PitStopReceipts&) = delete;
  PitStopReceipts& operator=(const PitStopReceipts&) = delete;

 private:
  void ReceiveState(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveRepair(const VehicleMessage& record, std::uint32_t senders);

  const PitStopStateFactory& records_;
  OwnedReceipts receipts_;
};
