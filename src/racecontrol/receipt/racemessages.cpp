/*
 * Takes a record from the event buffer, stamps it with the kind's header, the session clock and
 * source node 0, and returns it by reference with the payload still to be filled.
 */
#include "racecontrol/receipt/racemessages.h"

#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "world/events/eventbuffer.h"

VehicleMessage& RaiseRaceMessage(const RaceMessageKind& kind, std::int32_t delivery) {
  VehicleMessage& record = Linked<EventBuffer>().Alloc();
  record.header = VehicleMessage::MakeHeader(kind.messageClass, delivery, kind.type, kind.length,
                                             VehicleMessage::kNoSlot, game.sessionType);
  record.time = static_cast<float>(Linked<VidManService>().SessionClock());
  record.sourceNode = 0;
  return record;
}
