/*
 * Registers a receipt with the message dispatcher for an empty-bodied leave notice, and on each
 * accepted notice removes the sender's car from the line order. The dispatcher filters by class,
 * type, sender and length. The handler then checks role, slot and session before it touches the
 * lines.
 */
#include "vehicle/lineorder/lineorderreceipt.h"

#include <utility>

#include "app/game.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/lineorder/linemessages.h"
#include "vehicle/lineorder/lineorder.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"

namespace {

void Refused(const VehicleMessage& record, const char* why) {
  TRACE(1, "Line order notice of slot %d from node %d refused: %s", record.SlotId(), record.sourceNode, why);
}

}  // namespace

LineOrderReceipt::LineOrderReceipt(LineOrder& lines, DynMan& field, MessageDispatcher& dispatcher)
    : lines_(lines), field_(field), dispatcher_(dispatcher) {
  MessageDispatcher::Receipt receipt;
  receipt.messageClass = linemessages::kClass;
  receipt.type = linemessages::kLeaveType;
  receipt.senders = MessageSource::kLocal | MessageSource::kSlotOwner;
  receipt.minLength = 0;
  receipt.maxLength = 0;
  receipt.handler = [this](const VehicleMessage& record, std::uint32_t senders) { ReceiveLeave(record, senders); };
  id_ = dispatcher_.Add(std::move(receipt));
}

// The registered handler captures this, so the receipt must leave the dispatcher before the object
// is gone.
LineOrderReceipt::~LineOrderReceipt() { dispatcher_.Remove(id_); }

void LineOrderReceipt::ReceiveLeave(const VehicleMessage& record, std::uint32_t senders) {
  // The local copy ends here without a trace, since it is expected and not a refusal.
  if ((senders & MessageSource::kSlotOwner) == 0) return;
  if ((game.networkRole & 1) == 0) {
    Refused(record, "this machine does not run the session");
    return;
  }
  // Ids from kRaceSlots up are stopped before GetSlot is asked for them.
  if (record.SlotId() >= DynMan::kRaceSlots) {
    Refused(record, "no race slot");
    return;
  }
  if (record.SessionType() != game.sessionType) {
    Refused(record, "sent in another session");
    return;
  }
  lines_.RemoveVehicle(field_.GetSlot(record.SlotId()));
}
