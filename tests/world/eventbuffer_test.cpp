// The frame's event buffer: records handed out, delivered in order once per
// frame, and the excess of a full frame lost and counted.
#include <gtest/gtest.h>

#include <vector>

#include "world/events/eventbuffer.h"

namespace {

TEST(EventBufferTest, FullFrameDeliversItsCapacityAndCountsTheRest) {
  EventBuffer buffer;
  std::vector<float> delivered;
  buffer.AddReceiver([&](const VehicleMessage& m) { delivered.push_back(m.time); });

  VehicleMessage* spare = nullptr;
  for (int i = 0; i < 1025; ++i) {
    VehicleMessage& record = buffer.Alloc();
    if (i >= EventBuffer::kCapacity) {
      // The 1024th and 1025th appends share one record that is never sent.
      if (spare == nullptr) spare = &record;
      EXPECT_EQ(&record, spare);
    }
    record.time = static_cast<float>(i);
    record.header = VehicleMessage::MakeHeader(2, 0, 1, 4, i % 104, 1);
  }
  EXPECT_EQ(buffer.Count(), 1023);
  EXPECT_EQ(buffer.LostCount(), 2);

  buffer.Dispatch();
  ASSERT_EQ(delivered.size(), 1023u);
  for (std::size_t i = 0; i < delivered.size(); ++i) ASSERT_EQ(delivered[i], static_cast<float>(i));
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
  buffer.Alloc().header = VehicleMessage::MakeHeader(2, 0, 1, 420, 3, 1);
  buffer.Alloc().header = VehicleMessage::MakeHeader(2, 0, 1, 419, 3, 1);
  buffer.Dispatch();
  EXPECT_EQ(delivered, 1);
}

}  // namespace
