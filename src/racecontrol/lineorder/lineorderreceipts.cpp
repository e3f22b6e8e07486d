/*
 * Takes line messages from the dispatcher, checks sender and payload, and passes what holds up on
 * to the code that owns the lines. The constructor registers one handler per message kind, and
 * receipts_ keeps those registrations for the life of the object. The handlers store nothing here:
 * each builds a short-lived LineOrderControl over the steward and the field, or calls the steward
 * directly. Whether a message is obeyed also depends on the machine's role, since joins to the
 * line and moves to the back are carried out by the authority, while lines and lap corrections are
 * applied by the others.
 */
#include "racecontrol/lineorder/lineorderreceipts.h"

#include <cmath>
#include <utility>

#include "app/game.h"
#include "app/services/camera.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "racecontrol/lineorder/lineordercontrol.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/steward.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/lineorder/linemessages.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"

namespace {

constexpr std::uint32_t kFromHost = MessageSource::kLocal | MessageSource::kHost;
constexpr std::uint32_t kFromCar = MessageSource::kLocal | MessageSource::kSlotOwner;

bool IsAuthority() { return (game.networkRole & 1) != 0; }

void Dropped(const VehicleMessage& record, const char* why) {
  TRACE(1, "Line message class %d type %d from node %d dropped: %s", record.Class(), record.Type(), record.sourceNode,
        why);
}

bool RaceSlot(std::int32_t id) { return id >= 0 && id < DynMan::kRaceSlots; }

// The bytes one line of `count` cars takes: each car, and whom it follows
// from the second car on.
std::int32_t LineBytes(std::int32_t count) { return count > 0 ? 2 * count - 1 : 0; }

}  // namespace

LineOrderReceipts::LineOrderReceipts(Steward& steward, DynMan& field, MessageDispatcher& dispatcher)
    : steward_(steward), field_(field), receipts_(dispatcher) {
  // Each row gives class, type, accepted senders, shortest and longest payload, and handler.
  // ReceiveJoin and ReceiveLapFix read fixed offsets without testing the length themselves, so
  // these bounds must cover the bytes they read.
  receipts_.AddMembers<LineOrderReceipts>(this, {
      {linemessages::kClass, linemessages::kLinesType, kFromHost, 1,
       static_cast<std::int32_t>(linemessages::kMaxLinesLength), &LineOrderReceipts::ReceiveLines},
      {LineOrderControl::kJoinClass, LineOrderControl::kJoinType, kFromCar, LineOrderControl::kJoinLength,
       LineOrderControl::kJoinLength, &LineOrderReceipts::ReceiveJoin},
      {LineOrderControl::kJoinClass, LineOrderControl::kBackType, kFromCar, 0, 0, &LineOrderReceipts::ReceiveBack},
      {LineOrderControl::kLapFixClass, LineOrderControl::kLapFixType, kFromHost, LineOrderControl::kLapFixLength,
       LineOrderControl::kLapFixLength, &LineOrderReceipts::ReceiveLapFix},
  });
}

bool LineOrderReceipts::LinesFit(const VehicleMessage& record) {
  const std::int32_t length = record.Length();
  if (length < 1 || length > static_cast<std::int32_t>(linemessages::kMaxLinesLength)) return false;
  const std::int32_t second = record.ReadU8(0);
  if (second > LineOrderList::kCapacity) return false;
  // The payload is the second line's count, the second line, then the first line, whose count is
  // not sent but worked out. With length 9 and a count of 3, the second line takes 5 bytes, 3
  // remain, and the first line has (3 + 1) / 2 = 2 cars.
  const std::int32_t rest = length - 1 - LineBytes(second);
  // The first line: nothing, or an odd number of bytes for its cars.
  if (rest < 0 || (rest > 0 && rest % 2 == 0)) return false;
  const std::int32_t first = rest > 0 ? (rest + 1) / 2 : 0;
  if (first > LineOrderList::kCapacity || first + second > LineOrderList::kCapacity) return false;
  // This pass lets kNoCar through at any position, as a car may follow nobody; the next pass
  // refuses it where a car itself stands.
  for (std::int32_t i = 1; i < length; ++i) {
    const std::uint8_t id = record.ReadU8(static_cast<std::size_t>(i));
    if (!RaceSlot(id) && id != linemessages::kNoCar) return false;
  }
  // The cars themselves (not whom they follow) must be race slots.
  std::int32_t at = 1;
  // With counts 3 and 2 the cars sit at bytes 1, 2, 4 and then 6, 7; bytes 3, 5 and 8 name whom
  // they follow.
  for (const std::int32_t count : {second, first}) {
    for (std::int32_t n = 0; n < count; ++n) {
      if (!RaceSlot(record.ReadU8(static_cast<std::size_t>(at)))) return false;
      at += n == 0 ? 1 : 2;
    }
  }
  return true;
}

void LineOrderReceipts::ReceiveLines(const VehicleMessage& record, std::uint32_t /*senders*/) {
  if (IsAuthority() || Linked<ReplayService>().GetState() == ReplayService::kPlaying) return;
  if (!LinesFit(record)) {
    Dropped(record, "the lines do not fit their count, length or slots");
    return;
  }
  LineOrderControl(steward_, field_).ApplyLineMessage(record);
}

void LineOrderReceipts::ReceiveJoin(const VehicleMessage& record, std::uint32_t senders) {
  if (!RaceSlot(record.SlotId())) {
    Dropped(record, "no race slot");
    return;
  }
  const float joinTime = record.ReadFloat(2);
  // Tested before anything is stored, so a refused join leaves lineLaps as it was.
  if (!std::isfinite(joinTime)) {
    Dropped(record, "the join time is no number");
    return;
  }
  VehicleRules* rules = Linked<VehicleRulesFactory>().Find(record.SlotId());
  Slot* car = field_.GetSlot(record.SlotId());
  if (rules == nullptr || car == nullptr) return;
  // The 16 bits are read back as signed, so 0xFFFF means -1 laps. Each machine that accepts the
  // message stores this; only the authority goes on to change the line.
  rules->lineLaps = static_cast<std::int16_t>(record.ReadU16(0));
  // The receipt also accepts local messages, so the owner bit is tested again here.
  if (IsAuthority() && (senders & MessageSource::kSlotOwner) != 0)
    LineOrderControl(steward_, field_).AddVehicle(*car, joinTime);
}

void LineOrderReceipts::ReceiveBack(const VehicleMessage& record, std::uint32_t senders) {
  if (!IsAuthority() || (senders & MessageSource::kSlotOwner) == 0) return;
  Slot* car = RaceSlot(record.SlotId()) ? field_.GetSlot(record.SlotId()) : nullptr;
  if (car == nullptr) {
    Dropped(record, "no race slot");
    return;
  }
  LineOrderControl(steward_, field_).SendToBack(*car);
}

void LineOrderReceipts::ReceiveLapFix(const VehicleMessage& record, std::uint32_t /*senders*/) {
  // The host applied its own correction when it made it.
  if (IsAuthority()) return;
  // 0xFF reads as -1 and passes; 0xFE reads as -2 and is dropped. AdjustLineLaps adds the delta
  // without a range test, so the limit is kept here.
  const auto delta = static_cast<std::int8_t>(record.ReadU8(1));
  if (!RaceSlot(record.ReadU8(0)) || delta < -1 || delta > 1) {
    Dropped(record, "slot or lap correction out of range");
    return;
  }
  steward_.AdjustLineLaps(record);
}
