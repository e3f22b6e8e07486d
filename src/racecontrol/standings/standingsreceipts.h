#pragma once
// StandingsReceipts: the receivers of the standings (class 3, type 5), obeyed
// from this machine or the host, and of the back-of-grid request (class 3,
// type 28), obeyed from the car's owner, the host or an administrator. A
// standings record is applied whole or not at all: every slot id it lists
// must name a car in the session, and the scored count must not exceed the
// places listed. Dropped records leave a trace line.
#include "world/events/ownedreceipts.h"

class Steward;
struct VehicleMessage;

class StandingsReceipts {
 public:
  StandingsReceipts(Steward& steward, MessageDispatcher& dispatcher);
  StandingsReceipts(const StandingsReceipts&) = delete;
  StandingsReceipts& operator=(const StandingsReceipts&) = delete;

 private:
  void ReceiveStandings(const VehicleMessage& record);
  void ReceiveBackOfGrid(const VehicleMessage& record);

  Steward& steward_;
  OwnedReceipts receipts_;
};
