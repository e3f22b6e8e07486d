/*
 * Registers two message receivers and passes what they accept to the Steward. The dispatcher
 * entries set the permitted senders and lengths, and the handlers then check the contents against
 * the session. A standings record is checked completely before the Steward sees it, so a bad one
 * changes nothing.
 */
#include "racecontrol/standings/standingsreceipts.h"

#include "app/services/camera.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "racecontrol/standings/placetable.h"
#include "racecontrol/standings/standingsmessage.h"
#include "racecontrol/steward.h"
#include "racecontrol/timing/activerules.h"
#include "racecontrol/rules/vehiclerules.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"

namespace {

void Dropped(const VehicleMessage& record, const char* why) {
  TRACE(1, "Message class %d type %d from node %d dropped: %s", record.Class(), record.Type(), record.sourceNode,
        why);
}

// Every listed slot id names a car of the session.
bool ListsActiveCars(const VehicleMessage& record, std::int32_t places) {
  // Marks the slot ids in use once, so each listed place needs only a lookup.
  std::vector<bool> active(PlaceTable::kPlaces, false);
  for (const VehicleRules* car : ActiveRulesRecords()) {
    const std::int32_t id = car->SlotId();
    if (id >= 0 && id < PlaceTable::kPlaces) active[static_cast<std::size_t>(id)] = true;
  }
  for (std::int32_t p = 0; p < places; ++p) {
    const std::uint8_t id = record.ReadU8(static_cast<std::size_t>(standingsmessage::kHeaderBytes + p));
    // The range test must come first because it guards the index; it also turns away the empty
    // marker 255.
    if (id >= PlaceTable::kPlaces || !active[id]) return false;
  }
  return true;
}

}  // namespace

StandingsReceipts::StandingsReceipts(Steward& steward, MessageDispatcher& dispatcher)
    : steward_(steward), receipts_(dispatcher) {
  MessageDispatcher::Receipt standings;
  standings.messageClass = standingsmessage::kClass;
  standings.type = standingsmessage::kType;
  standings.senders = MessageSource::kLocal | MessageSource::kHost;
  // The minimum is the bare header, so the count byte can be read and the number of places is
  // never negative. A record of 10 bytes lists no cars.
  standings.minLength = standingsmessage::kHeaderBytes;
  standings.maxLength = standingsmessage::kMaxLength;
  // The handlers capture this object, so it must stay where it is while they are registered;
  // copying is deleted for the same reason.
  standings.handler = [this](const VehicleMessage& record, std::uint32_t) { ReceiveStandings(record); };
  receipts_.Add(std::move(standings));

  MessageDispatcher::Receipt backOfGrid;
  backOfGrid.messageClass = standingsmessage::kClass;
  backOfGrid.type = standingsmessage::kBackOfGridType;
  // Wider than for the standings, since a car's owner or an administrator may also ask for this
  // move.
  backOfGrid.senders =
      MessageSource::kLocal | MessageSource::kHost | MessageSource::kSlotOwner | MessageSource::kAdministrator;
  backOfGrid.minLength = 0;
  backOfGrid.maxLength = 0;
  backOfGrid.handler = [this](const VehicleMessage& record, std::uint32_t) { ReceiveBackOfGrid(record); };
  receipts_.Add(std::move(backOfGrid));
}

void StandingsReceipts::ReceiveStandings(const VehicleMessage& record) {
  // During playback, incoming standings are ignored without a trace line.
  if (Linked<ReplayService>().GetState() == ReplayService::kPlaying) return;
  const std::int32_t places = record.Length() - standingsmessage::kHeaderBytes;
  // A record of 30 bytes lists 20 places, so a count of 21 is refused.
  if (record.ReadU8(0) > places) {
    Dropped(record, "more cars scored than listed");
    return;
  }
  if (!ListsActiveCars(record, places)) {
    Dropped(record, "a slot id that names no car of the session");
    return;
  }
  steward_.ApplyStandingsMessage(record);
}

void StandingsReceipts::ReceiveBackOfGrid(const VehicleMessage& record) {
  // Slot ids from 104 upward lie outside the place table.
  if (record.SlotId() >= PlaceTable::kPlaces) {
    Dropped(record, "no car's slot");
    return;
  }
  steward_.MoveToBackOfGrid(record.SlotId());
}
