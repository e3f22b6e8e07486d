// The dispatcher hands each record to the receipts of its kind that obey
// its sender and read its length; a full received-messages queue still
// delivers its forced records.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "world/events/eventbuffer.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"
#include "world/events/receivedmessages.h"

namespace {

// Sends hand-made records through a dispatcher and watches which receipts are called, how often
// and in what order. A fixed message source settles who is who: node 1 is the host, node 2 owns
// slot 7 and no other, and further nodes are strangers. The fixture registers that source, and
// each test adds a receipt that notes its deliveries in a vector. Records arrive by a direct call,
// from the queue of received messages or from the local event buffer.
class HostIsNodeOne : public MessageSource {
 public:
  bool IsHost(std::int32_t node) const override { return node == 1; }
  bool OwnsSlot(std::int32_t node, std::int32_t slotId) const override { return node == 2 && slotId == 7; }
};

class MessageDispatcherTest : public ::testing::Test {
 protected:
  VehicleMessage Record(std::int32_t length, std::int32_t slotId, std::int32_t node) {
    VehicleMessage record;
    // Class 3 and type 16 are what the receipts in both tests ask for, so only length, slot and
    // node decide whether a record is delivered.
    record.header = VehicleMessage::MakeHeader(3, 3, 16, length, slotId, 10);
    record.sourceNode = node;
    return record;
  }

  HostIsNodeOne peers;
  // Declared after the source it links, so it is undone before that source is destroyed.
  LinkRegistration<MessageSource> peersLink{peers};
  MessageDispatcher dispatcher;
  std::vector<std::uint32_t> delivered;  // the sender bits of each delivery
};

TEST_F(MessageDispatcherTest, AReceiptGetsOnlyItsSendersAndLengths) {
  // Both length bounds are 5, so a record of 4 is refused. The sender mask leaves out the host,
  // which is why node 1 is turned away below.
  dispatcher.Add({3, 16, MessageSource::kLocal | MessageSource::kSlotOwner, 5, 5,
                  [this](const VehicleMessage&, std::uint32_t senders) { delivered.push_back(senders); }});
  struct Case {
    const char* name;
    std::int32_t length;
    std::int32_t slotId;
    std::int32_t node;  // 0: raised on this machine
    bool received;
    bool delivered;
  };
  const Case cases[] = {
      {"local", 5, 7, 0, false, true},
      {"the slot's owner", 5, 7, 2, true, true},
      {"the owner of another slot", 5, 8, 2, true, false},
      {"the host, not obeyed here", 5, 7, 1, true, false},
      {"a stranger", 5, 7, 9, true, false},
      {"too short", 4, 7, 0, false, false},
      {"longer than the payload", 511, 7, 0, false, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    delivered.clear();
    dispatcher.Deliver(Record(test.length, test.slotId, test.node), test.received);
    EXPECT_EQ(delivered.size(), test.delivered ? 1u : 0u);
  }
}

TEST_F(MessageDispatcherTest, BothQueuesDrainIntoTheDispatcherAndAFullQueueKeepsItsForcedRecords) {
  std::vector<float> times;
  // A lower bound of 0 lets in the empty records used here.
  dispatcher.Add({3, 16, MessageSource::kLocal | MessageSource::kSlotOwner, 0, 5,
                  [&times](const VehicleMessage& record, std::uint32_t) { times.push_back(record.time); }});
  ReceivedMessages received(dispatcher);
  for (int n = 0; n < ReceivedMessages::kCapacity + 2; ++n) {
    VehicleMessage record = Record(0, 7, 2);
    record.time = static_cast<float>(n);
    received.Push(record);
  }
  // The fixture's records are forced: the two past the capacity still go.
  received.Dispatch();
  ASSERT_EQ(times.size(), static_cast<std::size_t>(ReceivedMessages::kCapacity) + 2);
  // Each time equals its place in the sequence, so this shows that records keep their order.
  EXPECT_EQ(times[1021], 1021.0f);
  EXPECT_EQ(times.back(), static_cast<float>(ReceivedMessages::kCapacity + 1));
  // The queue was emptied by the first pass, so a second one delivers nothing again.
  received.Dispatch();
  EXPECT_EQ(times.size(), static_cast<std::size_t>(ReceivedMessages::kCapacity) + 2);

  EventBuffer events;
  LocalEventsFeed feed(events, dispatcher);
  // Slot 3 belongs to nobody in the message source. The record still arrives because node 0 counts
  // as local.
  events.Alloc() = Record(0, 3, 0);
  events.Dispatch();
  EXPECT_EQ(times.size(), static_cast<std::size_t>(ReceivedMessages::kCapacity) + 3);
}

}  // namespace
