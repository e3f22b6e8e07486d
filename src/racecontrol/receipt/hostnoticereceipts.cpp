/*
 * Registers its receivers with the dispatcher when constructed, and applies what arrives straight
 * to a car's rules record, its vehicle or the safety car. Notices about a single car find it
 * through CarInPayload first and stop when that returns null. A playing replay blocks all of them
 * except the line shares.
 */
#include "racecontrol/receipt/hostnoticereceipts.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/game.h"
#include "app/services/camera.h"
#include "app/services/net.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "foundation/text/texttable.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/safetycar/safetycarcontrol.h"
#include "vehicle/slots/slot.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"

namespace {

constexpr std::uint32_t kFromHost = MessageSource::kLocal | MessageSource::kHost;
constexpr std::int32_t kRaceSlots = 104;
constexpr std::int32_t kImperial = 1;

void Dropped(const VehicleMessage& record, const char* why) {
  TRACE(1, "Message class %d type %d from node %d dropped: %s", record.Class(), record.Type(), record.sourceNode,
        why);
}

bool Playback() { return Linked<ReplayService>().GetState() == ReplayService::kPlaying; }
bool Authority() { return (game.networkRole & 1) != 0; }

}  // namespace

HostNoticeReceipts::HostNoticeReceipts(const VehicleRulesFactory& rules, DynMan& field,
                                       MessageDispatcher& dispatcher)
    : rules_(rules), field_(field), receipts_(dispatcher) {
  // Each row gives the class, type, accepted senders, shortest and longest payload, and receiver.
  // Line shares may take up to 104 bytes, one for each car.
  receipts_.AddMembers<HostNoticeReceipts>(this, {
      {2, 6, kFromHost, 2, 2, &HostNoticeReceipts::ReceivePenaltyMass},
      {2, 7, kFromHost, 2, 2, &HostNoticeReceipts::ReceiveLapAdjustment},
      {3, 7, kFromHost, 0, kRaceSlots, &HostNoticeReceipts::ReceiveLineShares},
      {3, SafetyCarControl::kAutoDriveOn, kFromHost, 0, 0, &HostNoticeReceipts::ReceiveSafetyCarRun},
      {3, SafetyCarControl::kAutoDriveOff, kFromHost, 0, 0, &HostNoticeReceipts::ReceiveSafetyCarRun},
  });
}

VehicleRules* HostNoticeReceipts::CarInPayload(const VehicleMessage& record) const {
  const std::int32_t slotId = record.ReadU8(0);
  if (slotId >= kRaceSlots) {
    Dropped(record, "a payload slot id out of range");
    return nullptr;
  }
  VehicleRules* car = rules_.Find(slotId);
  // A car without a record, a slot or a control kind of 0 or more is passed over without a trace,
  // since the payload itself is well formed.
  if (car == nullptr || car->slot == nullptr || car->slot->ControlKind() < 0) return nullptr;
  return car;
}

void HostNoticeReceipts::ReceivePenaltyMass(const VehicleMessage& record, std::uint32_t /*senders*/) {
  if (Playback()) return;
  VehicleRules* car = CarInPayload(record);
  if (car == nullptr) return;
  const float mass = record.ReadU8(1);
  // A new penalty mass replaces the old one on the car. The old one may have
  // come with a scoring record that did not add it to the car: the car is
  // never lighter than its own mass.
  float& added = car->slot->vehicle.addedMass;
  // Only the difference is added, so other added mass stays. With 30 on the car, 20 of it the old
  // penalty, a new penalty of 50 gives 60; with 0 on the car, old 20 and new 10, the sum of -10 is
  // held at 0.
  added = std::max(0.0f, added + mass - car->penaltyMass);
  car->penaltyMass = mass;
  const bool imperial = Linked<PlayerFileItems>().measurementUnits.value == kImperial;
  // Only the shown figure is converted; the car keeps kilograms. 10 kg shows as 22.1 lb.
  const double shown = imperial ? mass * kPoundsPerKilogram : mass;
  // The text table answers in one buffer: each text is kept before the next.
  const std::string unit = textTable.Translate(imperial ? "lb" : "kg");
  const std::string applied = textTable.Translate("penalty mass applied to");
  char text[192];
  std::snprintf(text, sizeof text, "%.1f %s %s %s", shown, unit.c_str(), applied.c_str(),
                car->slot->entry.CurrentDriverName().c_str());
  Linked<NetCommService>().ShowMessage(text);
}

void HostNoticeReceipts::ReceiveLapAdjustment(const VehicleMessage& record, std::uint32_t /*senders*/) {
  if (Playback()) return;
  VehicleRules* car = CarInPayload(record);
  if (car == nullptr) return;
  // The byte carries a signed change: 254 means two laps fewer.
  const std::int32_t change = static_cast<std::int8_t>(record.ReadU8(1));
  const std::int32_t before = car->lapsCompleted;
  const std::int32_t last = std::max(0, car->LapCapacity() - 1);
  // The message reports the change really made, not the one asked for. With 1 lap completed, a
  // change of -3 stops at 0 and shows -1.
  car->lapsCompleted = std::clamp(before + change, 0, last);
  const std::int32_t applied = car->lapsCompleted - before;
  char text[192];
  std::snprintf(text, sizeof text, "%s%d %s %s", applied > 0 ? "+" : "", applied,
                textTable.Translate("lap adjustment applied to"), car->slot->entry.CurrentDriverName().c_str());
  Linked<NetCommService>().ShowMessage(text);
}

void HostNoticeReceipts::ReceiveLineShares(const VehicleMessage& record, std::uint32_t /*senders*/) {
  const std::int32_t count = field_.ActiveSlotCount();
  // The shares carry no slot ids: byte i belongs to the i-th active car, so a payload of another
  // length cannot be matched to the field.
  if (record.Length() != count) {
    Dropped(record, "not one share for each active car");
    return;
  }
  // A byte of 255 becomes a share of 1.0, and 51 becomes 0.2.
  for (std::int32_t i = 0; i < count; ++i)
    if (Slot* car = field_.Active(i))
      car->lineShare = static_cast<float>(record.ReadU8(static_cast<std::size_t>(i))) / 255.0f;
}

void HostNoticeReceipts::ReceiveSafetyCarRun(const VehicleMessage& record, std::uint32_t /*senders*/) {
  // The host switched its own run as it sent this.
  if (Authority() || Playback()) return;
  // Both message types arrive here, and the type alone says on or off.
  Linked<SafetyCarControl>().active = record.Type() == SafetyCarControl::kAutoDriveOn;
}
