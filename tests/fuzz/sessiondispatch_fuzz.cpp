// The network session's handling of received records, as host and as
// client: whatever class, type, length, slot, delivery, session type and
// payload a record claims, and from whichever node it comes, handling it must
// not crash, and on the host nothing a client sends may speak for another
// slot or change the slot owners it was not given.
//
// Input: byte 0 bit 0 the role (host or client), bits 1-4 the session type;
// then records of 8 header bytes (sender node, class, type, length low,
// length high bit, slot, delivery, session type) and their payload, up to the
// length or the end of the input.
#include <cstdint>
#include <cstring>
#include <vector>

#include "../net/support/sessioncars.h"
#include "foundation/messages/vehiclemessage.h"
#include "fuzzinput.h"
#include "net/session/dispatcher.h"
#include "net/session/netcomm.h"
#include "net/session/slots.h"

namespace {

constexpr std::size_t kRecordHead = 8;
constexpr int kNodes = 6;

struct Session {
  SessionCars cars;
  LinkRegistration<SessionSlots> carsLink{cars};
  ShownLines shown;
  LinkRegistration<OnScreenService> shownLink{shown};
  std::vector<VehicleMessage> queued;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static Session session;
  session.cars = SessionCars();
  session.shown.lines.clear();
  session.queued.clear();
  NetComm net;
  NetCommData& d = net.Data();
  const bool host = (data[0] & 1) != 0;
  d.state = host ? NetCommData::kHosting : NetCommData::kConnected;
  d.sessionType = (data[0] >> 1) & 0xF;
  // The listed nodes as the transport would list them (nodes 1 and 2 drive).
  for (int i = 0; i < kNodes; ++i) {
    d.nodes.ids[static_cast<std::size_t>(i)] = i;
    d.nodes.indexOfId[static_cast<std::size_t>(i)] = i;
    d.nodes.info[static_cast<std::size_t>(i)].ResetAll();
    d.nodes.info[static_cast<std::size_t>(i)].flags = i == 1 || i == 2 ? 0x06 : 0;
  }
  d.nodes.count = kNodes;
  NetDispatcher& dispatcher = *d.dispatcher;
  dispatcher.ResetForSession(host);
  dispatcher.SetReceiveQueue([](const VehicleMessage& r) { session.queued.push_back(r); });
  if (host) {
    d.slots->SetHostOwner(0, 1);
    d.slots->SetHostOwner(1, 2);
  } else {
    d.nodes.clientSlotOwner[1] = 2;
  }
  const SlotOwners::Owners before = d.hostSlotOwner;

  std::size_t at = 1;
  while (at + kRecordHead <= size) {
    const std::uint8_t* h = data + at;
    at += kRecordHead;
    const int length = h[3] | ((h[4] & 1) << 8);
    VehicleMessage record;
    record.header = VehicleMessage::MakeHeader(h[1] & 7, h[6] & 3, h[2] & 63, length, h[5], h[7] & 15);
    const std::size_t take = std::min<std::size_t>({static_cast<std::size_t>(length), size - at,
                                                    VehicleMessage::kPayloadSize});
    for (std::size_t i = 0; i < take; ++i) record.WriteU8(i, data[at + i]);
    at += take;
    record.sourceNode = h[0] % (kNodes + 2) - 1;  // -1 .. kNodes: strangers too
    if (host && record.sourceNode == 0) record.sourceNode = 3;  // the host does not hear itself
    const std::size_t queuedBefore = session.queued.size();
    dispatcher.Attribute(record);
    dispatcher.HandleMessage(record);
    if (host) {
      for (std::size_t i = queuedBefore; i < session.queued.size(); ++i) {
        const VehicleMessage& q = session.queued[i];
        const int own = d.slots->Owners().SlotOf(q.sourceNode);
        Require(q.SlotId() == own || (own == SlotOwners::kNone && q.SlotId() == NetDispatcher::kUnmappedSlot),
                "a client's record speaks for its own slot only");
      }
    }
  }
  Require(d.gridCount <= 104, "the grid order holds at most 104 slots");
  Require(d.slots->Table().Count() <= 104, "the slot table holds at most 104 entries");
  if (host) {
    // An owner given stays while its node is listed, and never changes to
    // another node.
    for (int slot = 0; slot < 104; ++slot) {
      const std::int32_t was = before[static_cast<std::size_t>(slot)];
      const std::int32_t now = d.hostSlotOwner[static_cast<std::size_t>(slot)];
      if (was != SlotOwners::kFree) Require(now == was || now == SlotOwners::kFree, "owners are not taken over");
    }
  }
  return 0;
}
