#pragma once
// RaceControlReceipts: race control's receivers of its messages, for as long
// as this object lives. Each obeys only its senders: the phase, start-time,
// skip and pit-exit traffic messages and the scoring settings this machine or
// the host; the retire, un-retire and disqualify records also the machine
// that drives the car, and a car's locked compounds only the host or that
// machine; the lights only this machine, during replay playback. The
// caution's records (yellow state, lucky dog, counted lap, segment flags)
// come only from this machine or the host; the authority has applied its own
// yellow state and lucky dog as it sent them. A record whose
// values lie outside their ranges is dropped with a trace line.
#include <cstdint>

#include "world/events/ownedreceipts.h"

class Steward;
class VehicleRulesFactory;
struct VehicleMessage;

class RaceControlReceipts {
 public:
  RaceControlReceipts(Steward& steward, const VehicleRulesFactory& rules, MessageDispatcher& dispatcher);
  RaceControlReceipts(const RaceControlReceipts&) = delete;
  RaceControlReceipts& operator=(const RaceControlReceipts&) = delete;

 private:
  void ReceiveLights(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveStartTimes(const VehicleMessage& record, std::uint32_t senders);
  void ReceivePhase(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveSkipTime(const VehicleMessage& record, std::uint32_t senders);
  void ReceivePitExitTraffic(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveScoringSettings(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveScoring(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveRulesRecord(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveLockedCompounds(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveYellowState(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveLuckyDog(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveCautionLap(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveSegmentFlags(const VehicleMessage& record, std::uint32_t senders);

  Steward& steward_;
  const VehicleRulesFactory& rules_;
  OwnedReceipts receipts_;
};
