/*
 * Answers where a car stands in the two lines, takes cars out, and queues the lines as messages on
 * the frame's event buffer. Lookups of a car's position, neighbour or followed car search second
 * before first, so a car in both is treated as standing in second. SendLines packs both lines,
 * queues them and compares them with the payload kept from the last send, which is how changeTime
 * comes to date the latest change.
 */
#include "vehicle/lineorder/lineorder.h"

#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/netlink.h"
#include "vehicle/slots/slot.h"
#include "world/events/eventbuffer.h"

namespace {

constexpr std::int32_t kNone = LineOrderList::kNone;
constexpr std::int32_t kEmptySlot = -1;
constexpr std::int32_t kRemote = 2;

// Tests only the lowest bit, so a role of 0 counts as a client too.
bool IsNetworkClient() { return (game.networkRole & 1) == 0; }

float SessionTime() { return static_cast<float>(Linked<VidManService>().SessionClock()); }

std::int32_t IdOf(const Slot* slot) { return slot != nullptr ? slot->Id() : kNone; }

// A record of the line order's class on the frame's events, stamped.
VehicleMessage& QueueMessage(int delivery, int type, int length, int slotId) {
  VehicleMessage& message = Linked<EventBuffer>().Alloc();
  // The whole record is overwritten before its fields are set, so nothing it held earlier goes out
  // with the message.
  message = VehicleMessage{};
  message.time = SessionTime();
  message.header =
      VehicleMessage::MakeHeader(linemessages::kClass, delivery, type, length, slotId, game.sessionType);
  Linked<VehicleNet>().StampMessageTime(message);
  return message;
}

}  // namespace

std::array<std::uint8_t, linemessages::kMaxLinesLength> LineOrder::EmptyPayload() {
  std::array<std::uint8_t, linemessages::kMaxLinesLength> bytes;
  bytes.fill(0xFF);
  return bytes;
}

void LineOrder::Reset() {
  flag = 0;
  first.Clear();
  second.Clear();
  changeTime = 0.0f;
  // No packed payload has length -1, so the next send sets changeTime even if its bytes happen to
  // match the filler.
  lastLength = -1;
  lastPayload = EmptyPayload();
}

bool LineOrder::RemoveVehicle(Slot* slot) {
  if (slot == nullptr) return false;
  const std::int32_t id = slot->Id();
  if (IsNetworkClient() && slot->IsPlayerVehicle())
    QueueMessage(linemessages::kLeaveDelivery, linemessages::kLeaveType, 0, id & 0xFF);
  // First is searched only when second did not hold the car, so one call removes at most one
  // entry.
  return second.Remove(id) || first.Remove(id);
}

std::int32_t LineOrder::GetFollowedId(const Slot* slot) const {
  const std::int32_t id = IdOf(slot);
  if (second.FindIndex(id) >= 0) return second.GetFollowed(id);
  return first.GetFollowed(id);
}

std::int32_t LineOrder::GetAlongside(const Slot* slot) const {
  const std::int32_t id = IdOf(slot);
  // Position 3 in one line pairs with position 3 in the other; when the other line is too short
  // for that, GetSlotId gives kNone.
  if (const std::int32_t n = second.FindIndex(id); n >= 0) return first.GetSlotId(n);
  if (const std::int32_t n = first.FindIndex(id); n >= 0) return second.GetSlotId(n);
  return kNone;
}

std::int32_t LineOrder::GetPosition(const Slot* slot) const {
  const std::int32_t id = IdOf(slot);
  const std::int32_t n = second.FindIndex(id);
  return n >= 0 ? n : first.FindIndex(id);
}

bool LineOrder::InSecondLine(const Slot* slot) const { return second.FindIndex(IdOf(slot)) >= 0; }

std::int32_t LineOrder::GetSlotAt(std::int32_t n) const {
  const std::int32_t id = second.GetSlotId(n);
  return id != kNone ? id : first.GetSlotId(n);
}

bool LineOrder::Contains(const Slot* slot) const {
  const std::int32_t id = IdOf(slot);
  return second.FindIndex(id) >= 0 || first.FindIndex(id) >= 0;
}

bool LineOrder::IsLast(const Slot* slot) const {
  const std::int32_t id = IdOf(slot);
  // An empty line's last position is -1, for which GetSlotId gives kNone; without this test a null
  // slot would match it and count as last.
  if (id == kNone) return false;
  return id == first.GetSlotId(first.Used() - 1) || id == second.GetSlotId(second.Used() - 1);
}

void LineOrder::SendLines(DynMan& field) {
  LinesPayload payload;
  if (!PackLines(second, first, payload)) {
    TRACE(1, "Line order not sent: %d and %d cars do not fit one field", second.Used(), first.Used());
    return;
  }
  VehicleMessage& message =
      QueueMessage(linemessages::kLinesDelivery, linemessages::kLinesType, payload.length, VehicleMessage::kNoSlot);
  for (std::int32_t i = 0; i < payload.length; ++i)
    message.WriteU8(static_cast<std::size_t>(i), payload.bytes[static_cast<std::size_t>(i)]);
  // Takes the time from the queued record after stamping, so changeTime agrees with the message
  // that carried the change.
  KeepPayload(payload, message.time);

  Slot* player = field.PlayerSlot();
  if (player == nullptr || !player->IsPlayerVehicle()) return;
  const std::int32_t kind = player->ControlKind();
  if (kind == kEmptySlot || kind == kRemote || !Contains(player)) return;
  player->Rules().LineMessage(GetFollowedId(player));
}

void LineOrder::KeepPayload(const LinesPayload& payload, float now) {
  for (std::int32_t i = 0; i < payload.length; ++i) {
    std::uint8_t& kept = lastPayload[static_cast<std::size_t>(i)];
    if (kept == payload.bytes[static_cast<std::size_t>(i)]) continue;
    kept = payload.bytes[static_cast<std::size_t>(i)];
    changeTime = now;
  }
  // The bytes alone can miss a line that only lost its tail: with 2 cars in second, first going
  // from 3 cars to 2 shortens the payload from 9 bytes to 7, and those 7 may all match.
  if (lastLength != payload.length) {
    lastLength = payload.length;
    changeTime = now;
  }
}
