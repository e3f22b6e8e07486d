#pragma once
// HostNoticeReceipts: the receivers of what the session's host tells every
// machine about the field, for as long as this object lives: a car's
// penalty mass and a correction of its laps (shown to the player), the
// cars' shares in the line order, and the safety car's run switched on or
// off. They are obeyed from this machine or the host only; a record naming a
// car outside the field is dropped with a trace, one naming a car not in use
// is ignored.
#include <cstdint>

#include "world/events/ownedreceipts.h"

class DynMan;
class VehicleRulesFactory;
class VehicleRules;
struct VehicleMessage;

class HostNoticeReceipts {
 public:
  HostNoticeReceipts(const VehicleRulesFactory& rules, DynMan& field, MessageDispatcher& dispatcher);
  HostNoticeReceipts(const HostNoticeReceipts&) = delete;
  HostNoticeReceipts& operator=(const HostNoticeReceipts&) = delete;

  // The pound per kilogram used to show a penalty mass in imperial units.
  static constexpr double kPoundsPerKilogram = 2.205375731937313;

 private:
  // The rules of the car named by payload byte 0, when it is in use.
  VehicleRules* CarInPayload(const VehicleMessage& record) const;
  void ReceivePenaltyMass(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveLapAdjustment(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveLineShares(const VehicleMessage& record, std::uint32_t senders);
  void ReceiveSafetyCarRun(const VehicleMessage& record, std::uint32_t senders);

  const VehicleRulesFactory& rules_;
  DynMan& field_;
  OwnedReceipts receipts_;
};
