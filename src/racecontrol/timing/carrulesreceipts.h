#pragma once
// CarRulesReceipts: the receivers of the per-car penalty, serve and
// timing-line records, for as long as this object lives. A penalty (class 2,
// type 8) or serve (type 10) record is obeyed from this machine, the host or
// the machine that drives the car; the live steward's forms (types 9 and 11)
// from this machine, the host or an administrator; a timing-line record
// (class 3, type 6) only from the machine that drives the car (this
// machine's own crossings were counted when they were detected). Nothing is
// obeyed during replay playback; a record for a slot of 104 or more, a
// penalty of kind 3 or a timing line out of range is dropped with a trace.
// Every timing-line record, this machine's own and those played back too,
// also steps the cameras and feeds the replay's lap timing.
#include <cstdint>

#include "world/events/ownedreceipts.h"

class VehicleRules;
struct TimingLine;
class VehicleRulesFactory;
struct VehicleMessage;

class CarRulesReceipts {
 public:
  CarRulesReceipts(const VehicleRulesFactory& rules, MessageDispatcher& dispatcher);
  CarRulesReceipts(const CarRulesReceipts&) = delete;
  CarRulesReceipts& operator=(const CarRulesReceipts&) = delete;

 private:
  // The record's car; null (traced) when it cannot be obeyed.
  VehicleRules* CarOf(const VehicleMessage& record) const;
  void ReceivePenalty(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveServe(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveTimingLine(const VehicleMessage& record, std::uint32_t senders);
  // What follows any car's timing-line record, its own machine's too: the
  // cameras move on when the viewed car starts a lap, and the replay keeps
  // the lap timing of the cars it does not drive.
  static void FollowTimingLine(const VehicleMessage& record, const TimingLine& line, const VehicleRules& car);

  const VehicleRulesFactory& rules_;
  OwnedReceipts receipts_;
};
