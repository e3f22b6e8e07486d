// A client's notice that its car left the lines comes from peers and replay
// files: whatever a record claims (kind, length, slot, session, sender),
// receiving it must neither crash nor take any car out of the lines but the
// one the notice names, sent by the machine that drives it, on the machine
// that runs the session.
//
// Input: the first byte chooses this machine's network role (bit 0 set: it
// runs the session); then stored records of 431 bytes, each handed to the
// dispatcher: one whose node is 0 as raised here, any other as received
// from that node. Node n drives slot n.
#include <cstdint>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "fuzzinput.h"
#include "messagerecords.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/lineorder/linemessages.h"
#include "vehicle/lineorder/lineorder.h"
#include "vehicle/lineorder/lineorderreceipt.h"
#include "vehicle/slots/slot.h"
#include "world/events/eventbuffer.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"

namespace {

class NodePerSlot : public MessageSource {
 public:
  bool OwnsSlot(std::int32_t node, std::int32_t slotId) const override { return node == slotId; }
};

struct Session {
  Session() {
    for (std::int32_t id = 0; id < DynMan::kSlots; ++id) dynMan.GetSlot(id)->SetId(id);
  }
  // Every race car in a line: even slots in the second, odd in the first.
  void FillLines() {
    lines.Reset();
    for (std::int16_t id = 0; id < DynMan::kRaceSlots; ++id) {
      LineOrderList& line = id % 2 == 0 ? lines.second : lines.first;
      line.entries[static_cast<std::size_t>(line.count++)] = {id, LineOrderList::kNone, 0.0f};
    }
  }
  NodePerSlot peers;
  EventBuffer events;
  MessageDispatcher dispatcher;
  LinkRegistration<MessageSource> peersLink{peers};
  LinkRegistration<EventBuffer> eventsLink{events};
  DynMan dynMan;
  LineOrder lines;
  LineOrderReceipt receipt{lines, dynMan, dispatcher};
};

bool MayRemove(const VehicleMessage& record, std::int32_t slotId) {
  return (game.networkRole & 1) != 0 && record.sourceNode != 0 && record.Class() == linemessages::kClass &&
         record.Type() == linemessages::kLeaveType && record.Length() == 0 && record.SlotId() == slotId &&
         record.sourceNode == slotId && record.SessionType() == game.sessionType;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session* session = new Session;
  if (size == 0) return 0;
  game.sessionType = Game::kRace1;
  game.networkRole = (data[0] & 1) != 0 ? 3 : 2;
  session->FillLines();
  session->events.Reset();
  for (std::size_t n = 0; 1 + n * VehicleMessage::kRecordSize < size; ++n) {
    const VehicleMessage record = RecordAt(data + 1, size - 1, n);
    session->dispatcher.Deliver(record, record.sourceNode != 0);
    for (std::int32_t id = 0; id < DynMan::kRaceSlots; ++id) {
      const Slot* car = session->dynMan.GetSlot(id);
      if (!session->lines.Contains(car)) Require(MayRemove(record, id), "only the notice's own car leaves");
    }
    session->FillLines();
  }
  return 0;
}
