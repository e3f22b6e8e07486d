#include "racecontrol/timing/slotmessage.h"

#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "profile/session/sessionslots.h"
#include "world/events/eventbuffer.h"

VehicleMessage& RaiseSlotMessage(std::int32_t messageClass, std::int32_t type, std::int32_t length,
                                 std::int32_t slotId, std::int32_t delivery) {
  VehicleMessage& message = Linked<EventBuffer>().Alloc();
  message = VehicleMessage{};
  // Stamped with this machine's clock: the time travels with the record, and
  // a receiver (and its replay) places the record by it.
  message.time = static_cast<float>(Linked<VidManService>().SessionClock());
  message.header =
      VehicleMessage::MakeHeader(messageClass, delivery, type, length, slotId & 0xFF, game.sessionType);
  Linked<SessionSlots>().StampMessage(message);
  return message;
}
