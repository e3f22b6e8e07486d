/*
 * Takes penalty, serve and timing-line records from the dispatcher, checks them and hands them to
 * the VehicleRules of the slot they name. Penalties and serves go through CarOf, which refuses
 * playback and unknown cars, and then straight to the car. A timing line is first decoded, then
 * shown to the cameras and the replay, and only after that put through CarOf, so playback still
 * drives the followers but never the lap counting.
 */
#include "racecontrol/timing/carrulesreceipts.h"

#include "app/game.h"
#include "app/services/camera.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "racecontrol/penalties/penaltybyte.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/timing/timinglinemessage.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"

namespace {

constexpr std::int32_t kRaceSlots = 104;
constexpr std::int32_t kReplayDriven = 3;
constexpr std::uint32_t kFromCar = MessageSource::kLocal | MessageSource::kHost | MessageSource::kSlotOwner;
constexpr std::uint32_t kFromSteward = MessageSource::kLocal | MessageSource::kHost | MessageSource::kAdministrator;
constexpr std::uint32_t kFromDriver = MessageSource::kLocal | MessageSource::kSlotOwner;

void Dropped(const VehicleMessage& record, const char* why) {
  TRACE(1, "Message class %d type %d for slot %d from node %d dropped: %s", record.Class(), record.Type(),
        record.SlotId(), record.sourceNode, why);
}

bool Live(const VehicleMessage& record) {
  return record.Type() == VehicleRules::kLivePenaltyType || record.Type() == VehicleRules::kLiveServeType;
}

}  // namespace

CarRulesReceipts::CarRulesReceipts(const VehicleRulesFactory& rules, MessageDispatcher& dispatcher)
    : rules_(rules), receipts_(dispatcher) {
  // Ordinary and live types share a receiver and differ only in the senders they accept; the
  // receiver tells them apart again with Live(). The rows hold this object's address, which is why
  // it cannot be copied.
  receipts_.AddMembers<CarRulesReceipts>(this, {
      {VehicleRules::kPenaltyClass, VehicleRules::kPenaltyType, kFromCar, 1, 4, &CarRulesReceipts::ReceivePenalty},
      {VehicleRules::kPenaltyClass, VehicleRules::kLivePenaltyType, kFromSteward, 1, 4,
       &CarRulesReceipts::ReceivePenalty},
      {VehicleRules::kPenaltyClass, VehicleRules::kServeType, kFromCar, 1, 1, &CarRulesReceipts::ReceiveServe},
      {VehicleRules::kPenaltyClass, VehicleRules::kLiveServeType, kFromSteward, 1, 1, &CarRulesReceipts::ReceiveServe},
      {VehicleRules::kRulesClass, VehicleRules::kTimingLineType, kFromDriver, TimingLine::kShortLength,
       TimingLine::kLongLength, &CarRulesReceipts::ReceiveTimingLine},
  });
}

VehicleRules* CarRulesReceipts::CarOf(const VehicleMessage& record) const {
  // Tested first and left without a trace, unlike the two refusals below: records arriving during
  // playback are expected, not errors.
  if (Linked<ReplayService>().GetState() == ReplayService::kPlaying) return nullptr;
  if (record.SlotId() >= kRaceSlots) {
    Dropped(record, "slot id out of range");
    return nullptr;
  }
  VehicleRules* car = rules_.Find(record.SlotId());
  if (car == nullptr) Dropped(record, "no such car");
  return car;
}

void CarRulesReceipts::ReceivePenalty(const VehicleMessage& record, std::uint32_t /*senders*/) {
  // Lengths 2 and 3 must stop here, because the place of the penalty byte is known only for the
  // other two forms: offset 0 in the one-byte form, offset 2 in the four-byte form.
  if (record.Length() != 1 && record.Length() != 4) {
    Dropped(record, "wrong length");
    return;
  }
  // The kind is checked before the car is looked up, so AssignPenalty only meets kinds up to
  // kLongestLine.
  if (PenaltyByteKind(record.ReadU8(record.Length() == 4 ? 2 : 0)) > PenaltyEntry::kLongestLine) {
    Dropped(record, "penalty kind out of range");
    return;
  }
  if (VehicleRules* car = CarOf(record)) car->AssignPenalty(record, Live(record));
}

void CarRulesReceipts::ReceiveServe(const VehicleMessage& record, std::uint32_t /*senders*/) {
  if (VehicleRules* car = CarOf(record)) car->ServePenalty(record, Live(record));
}

void CarRulesReceipts::FollowTimingLine(const VehicleMessage& record, const TimingLine& line,
                                        const VehicleRules& car) {
  if (car.slot == nullptr) return;
  if (line.line == 0 && car.slot == Linked<DynMan>().ViewedSlot()) Linked<CamManService>().StepCameraChoice();
  // A car the replay itself drives would otherwise feed its old timing back into the replay, and a
  // record from another session type does not belong to this one's timing.
  if (car.slot->ControlKind() != kReplayDriven && record.SessionType() == game.sessionType)
    Linked<ReplayService>().AddTiming(record);
}

void CarRulesReceipts::ReceiveTimingLine(const VehicleMessage& record, std::uint32_t senders) {
  const bool local = (senders & MessageSource::kLocal) != 0;
  // This test comes before decoding and applies to local records too, so slot 103 is the last
  // whose line is followed or counted.
  if (record.SlotId() >= kRaceSlots) {
    // This machine's own records of the safety car's lines are its own business.
    if (!local) Dropped(record, "slot id out of range");
    return;
  }
  TimingLine line;
  const char* why = nullptr;
  // Decoding fills the line piece by piece, so after a failure its contents are incomplete and
  // must not be used.
  if (!ReadTimingLine(record, line, why)) {
    Dropped(record, why);
    return;
  }
  // Must stay ahead of both returns below: this machine's own records stop at the first, and
  // played-back ones at CarOf.
  if (const VehicleRules* followed = rules_.Find(record.SlotId())) FollowTimingLine(record, line, *followed);
  if (local) return;  // counted when it was detected
  VehicleRules* car = CarOf(record);
  if (car == nullptr) return;
  // The short form carries no flags, so the car keeps those it already had instead of having them
  // overwritten with zeros.
  if (line.withFlags) {
    car->lineControlFlags = line.controlFlags;
    car->lineControlExtra = line.controlExtra;
  }
  // Flags and fuel are stored before the crossing is reported, so they are already on the car when
  // CrossTimingLine runs. The lap count passed there may be -1, meaning unknown.
  car->NoteLapFuel(line.fuel);
  car->CrossTimingLine(line.lineTime, line.sessionTime, line.line, line.lapsCompleted);
}
