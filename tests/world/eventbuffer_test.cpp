// The frame's event buffer and the receive queue: records handed out,
// delivered in order once per frame, the excess of a full frame lost and
// counted except forced records, records queued during the drain delivered in
// it, and reading without consuming.
#include <gtest/gtest.h>

#include <vector>

#include "world/events/eventbuffer.h"
#include "foundation/base/link.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"
#include "world/events/receivedmessages.h"

namespace {

// Runs records through the event buffer, the message queue and the receive queue, then compares
// what receivers and handlers were given. The float in `time` serves as a serial number, so order,
// loss and repeats show directly in the collected vectors. The event buffer hands its records to
// plain receivers or, through a feed, to a dispatcher, while the receive queue is built on the
// dispatcher itself. Records pushed to the receive queue carry source node 9, the one node the
// test's message source reports as host.
class NodeNineIsHost : public MessageSource {
 public:
  bool IsHost(std::int32_t node) const override { return node == 9; }
};

TEST(EventBufferTest, FullFrameDeliversItsCapacityAndCountsTheRest) {
  EventBuffer buffer;
  std::vector<float> delivered;
  buffer.AddReceiver([&](const VehicleMessage& m) { delivered.push_back(m.time); });

  // Past the capacity: a forced record still goes out (after the others);
  // ordinary ones are lost, and past the overflow all share the spare.
  const int total = EventBuffer::kCapacity + MessageQueue::kOverflow + 2;
  VehicleMessage* spare = nullptr;
  for (int i = 0; i < total; ++i) {
    // Alloc returns a reference even when nothing is left, so a caller writes its record without a
    // check. Past the overflow the same spare comes back, and each write there replaces the one
    // before.
    VehicleMessage& record = buffer.Alloc();
    if (i >= EventBuffer::kCapacity + MessageQueue::kOverflow) {
      if (spare == nullptr) spare = &record;
      EXPECT_EQ(&record, spare);
    }
    record.time = static_cast<float>(i);
    const int delivery = i == EventBuffer::kCapacity + 1 ? VehicleMessage::kForced : 0;
    record.header = VehicleMessage::MakeHeader(3, delivery, 1, 4, i % 104, 1);
  }
  // With 1023 slots, records 0 to 1022 are kept. Record 1023 is lost, 1024 is forced and survives,
  // the rest of the overflow is lost, and so are the two written to the spare. Count() leaves the
  // forced record out, although Dispatch delivers it as the 1024th.
  EXPECT_EQ(buffer.Count(), 1023);
  EXPECT_EQ(buffer.LostCount(), MessageQueue::kOverflow - 1 + 2);

  buffer.Dispatch();
  ASSERT_EQ(delivered.size(), 1024u);
  for (std::size_t i = 0; i < 1023; ++i) ASSERT_EQ(delivered[i], static_cast<float>(i));
  EXPECT_EQ(delivered[1023], static_cast<float>(EventBuffer::kCapacity + 1));
  // Takes the forced record off again, so that the one record of the next frame brings the size
  // back to 1023 + 1 = 1024.
  delivered.pop_back();
  EXPECT_EQ(buffer.Count(), 0);
  EXPECT_EQ(buffer.LostCount(), 0);

  // The next frame starts empty and delivers again.
  buffer.Alloc().time = 7.0f;
  buffer.Dispatch();
  EXPECT_EQ(delivered.back(), 7.0f);
  EXPECT_EQ(delivered.size(), 1024u);
}

TEST(EventBufferTest, EveryReceiverGetsTheRecordsUntilRemoved) {
  EventBuffer buffer;
  int first = 0;
  int second = 0;
  const std::int32_t id = buffer.AddReceiver([&](const VehicleMessage&) { ++first; });
  buffer.AddReceiver([&](const VehicleMessage&) { ++second; });
  buffer.Alloc();
  buffer.Alloc();
  buffer.Dispatch();
  // The id from AddReceiver removes that receiver alone: it saw the two records of the first
  // frame, the other one 2 + 1 = 3.
  buffer.RemoveReceiver(id);
  buffer.Alloc();
  buffer.Dispatch();
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 3);
}

TEST(EventBufferTest, RecordClaimingMoreThanThePayloadIsNotDelivered) {
  EventBuffer buffer;
  int delivered = 0;
  buffer.AddReceiver([&](const VehicleMessage&) { ++delivered; });
  // The fourth argument is the payload size the header claims. 419 is the largest accepted, so 420
  // is refused, and the refusal does not stop the record queued behind it.
  buffer.Alloc().header = VehicleMessage::MakeHeader(2, 0, 1, 420, 3, 1);
  buffer.Alloc().header = VehicleMessage::MakeHeader(2, 0, 1, 419, 3, 1);
  buffer.Dispatch();
  EXPECT_EQ(delivered, 1);
}

TEST(EventBufferTest, BothQueuesDeliverWhatIsQueuedDuringTheDrain) {
  NodeNineIsHost peers;
  LinkRegistration<MessageSource> peersLink(peers);
  MessageDispatcher dispatcher;
  std::vector<float> times;
  EventBuffer events;
  ReceivedMessages received(dispatcher);
  dispatcher.Add({3, 7, ~0u, 0, 419, [&](const VehicleMessage& m, std::uint32_t) {
                    times.push_back(m.time);
                    // The first record of each queue raises one more into the same queue.
                    if (m.time != 1.0f) return;
                    // m is const, so the follow-up is made from a copy. Its time of 2.0 fails the
                    // test above, which ends the chain; without that the drain would go on feeding
                    // itself.
                    VehicleMessage next = m;
                    next.time = 2.0f;
                    if (m.sourceNode == 9) {
                      received.Push(next);
                    } else {
                      CopyMessage(events.Alloc(), next);
                    }
                  }});
  // Joins the event buffer to the dispatcher; the receive queue got the dispatcher when it was
  // built and needs no feed.
  LocalEventsFeed feed(events, dispatcher);
  VehicleMessage record;
  record.header = VehicleMessage::MakeHeader(3, 0, 7, 0, 255, 0);
  record.time = 1.0f;
  CopyMessage(events.Alloc(), record);
  events.Dispatch();
  EXPECT_EQ(times, (std::vector<float>{1.0f, 2.0f}));
  record.sourceNode = 9;
  received.Push(record);
  received.Dispatch();
  EXPECT_EQ(times, (std::vector<float>{1.0f, 2.0f, 1.0f, 2.0f}));
  EXPECT_EQ(received.Count(), 0);
}

TEST(EventBufferTest, IterateReadsWithoutConsuming) {
  MessageQueue queue;
  VehicleMessage out;
  queue.IterateRewind();
  // An empty queue ends the pass at once with false.
  EXPECT_FALSE(queue.IterateNext(out));
  for (int i = 0; i < 3; ++i) queue.Alloc().time = static_cast<float>(i);
  // The second pass starts without IterateRewind, so the false that ends a pass must also put the
  // read position back to the first record.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<float> seen;
    while (queue.IterateNext(out)) seen.push_back(out.time);
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 1.0f, 2.0f})) << pass;
  }
  EXPECT_EQ(queue.Count(), 3);
  int delivered = 0;
  queue.Drain([&](const VehicleMessage&) { ++delivered; }, "test queue");
  EXPECT_EQ(delivered, 3);
  EXPECT_FALSE(queue.IterateNext(out));
}

TEST(EventBufferTest, FullReceiveQueueKeepsForcedRecordsOnly) {
  NodeNineIsHost peers;
  LinkRegistration<MessageSource> peersLink(peers);
  MessageDispatcher dispatcher;
  std::vector<float> times;
  dispatcher.Add({3, 7, ~0u, 0, 419, [&](const VehicleMessage& m, std::uint32_t) { times.push_back(m.time); }});
  ReceivedMessages received(dispatcher);
  VehicleMessage record;
  for (int n = 0; n < ReceivedMessages::kCapacity + 3; ++n) {
    // Three records arrive after the queue is full. The middle one is forced and kept, its two
    // neighbours are lost, hence a loss count of 2 and kCapacity + 1 deliveries with the forced
    // record last.
    const int delivery = n == ReceivedMessages::kCapacity + 1 ? VehicleMessage::kForced : 0;
    record.header = VehicleMessage::MakeHeader(3, delivery, 7, 0, 255, 0);
    record.time = static_cast<float>(n);
    record.sourceNode = 9;
    received.Push(record);
  }
  EXPECT_EQ(received.LostCount(), 2);
  received.Dispatch();
  ASSERT_EQ(times.size(), static_cast<std::size_t>(ReceivedMessages::kCapacity) + 1);
  EXPECT_EQ(times[1022], 1022.0f);
  EXPECT_EQ(times.back(), static_cast<float>(ReceivedMessages::kCapacity + 1));
}

}  // namespace
