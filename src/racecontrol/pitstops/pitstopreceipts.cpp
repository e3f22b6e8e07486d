/*
 * Registers handlers for pit-state and repair records and applies the accepted ones to the car's
 * pit record or vehicle. Each handler checks the slot id, then looks up the pit record, and drops
 * the message with a trace line if either fails. State records are also checked for range and
 * applied only to remotely driven cars, while repairs reach the vehicle whoever drives it.
 */
#include "racecontrol/pitstops/pitstopreceipts.h"

#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "profile/session/sessioncar.h"
#include "racecontrol/pitstops/pitstopstate.h"
#include "racecontrol/pitstops/pitstopstatefactory.h"
#include "vehicle/slots/slot.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"

namespace {

// The race's 104 cars and the safety car behind them have pit records.
constexpr std::int32_t kHighestSlotId = 104;

// Returns void so that a handler can trace and leave in a single return statement.
void Dropped(const VehicleMessage& record, const char* why) {
  TRACE(1, "Pit record %d/%d for slot %d from node %d dropped: %s", record.Class(), record.Type(), record.SlotId(),
        record.sourceNode, why);
}

}  // namespace

PitStopReceipts::PitStopReceipts(const PitStopStateFactory& records, MessageDispatcher& dispatcher)
    : records_(records), receipts_(dispatcher) {
  using Handler = void (PitStopReceipts::*)(const VehicleMessage&, std::uint32_t);
  struct Entry {
    std::int32_t type;
    std::uint32_t senders;
    std::int32_t length;
    Handler handler;
  };
  constexpr std::uint32_t kFromCar = MessageSource::kLocal | MessageSource::kSlotOwner;
  // The host may order repairs but not set a car's pit state, which is why the two kinds of record
  // have different sender masks.
  constexpr std::uint32_t kFromCarOrHost = kFromCar | MessageSource::kHost;
  const Entry entries[] = {
      {PitStopState::kStateType, kFromCar, PitStopState::kStateLength, &PitStopReceipts::ReceiveState},
      {PitStopState::kRepairBodyType, kFromCarOrHost, 0, &PitStopReceipts::ReceiveRepair},
      {PitStopState::kRepairAllType, kFromCarOrHost, 0, &PitStopReceipts::ReceiveRepair},
  };
  for (const Entry& entry : entries) {
    // The handlers are bound to this object, which is one reason it cannot be copied.
    receipts_.AddMember<PitStopReceipts>(
        this, {PitStopState::kPitClass, entry.type, entry.senders, entry.length, entry.length, entry.handler});
  }
}

void PitStopReceipts::ReceiveState(const VehicleMessage& record, std::uint32_t /*senders*/) {
  if (record.SlotId() > kHighestSlotId) return Dropped(record, "slot id out of range");
  PitStopState* pit = records_.Find(record.SlotId());
  if (pit == nullptr) return Dropped(record, "no pit record");
  // The state is the first payload byte; it is checked before ApplyState can use it, and kWaiting
  // is the highest value accepted.
  if (record.ReadU8(0) > PitStopState::kWaiting) return Dropped(record, "state out of range");
  // A car driven here took its state when it was set.
  if (pit->Owner().ControlKind() != SessionCar::kRemote) return;
  pit->ApplyState(record);
}

void PitStopReceipts::ReceiveRepair(const VehicleMessage& record, std::uint32_t /*senders*/) {
  if (record.SlotId() > kHighestSlotId) return Dropped(record, "slot id out of range");
  PitStopState* pit = records_.Find(record.SlotId());
  if (pit == nullptr) return Dropped(record, "no pit record");
  // The flag is true for a repair of everything and false for a body repair.
  pit->Owner().vehicle.Repair(record.Type() == PitStopState::kRepairAllType);
}
