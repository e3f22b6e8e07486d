#pragma once
// ReceivedMessages: the queue of vehicle messages that arrived from the
// network session, drained once per frame into the dispatcher in arrival
// order, under MessageQueue's rules: kCapacity records, forced ones beyond
// that in a small overflow, the rest lost and traced. Main thread only.
#include <cstdint>

#include "app/services/net.h"
#include "foundation/messages/vehiclemessage.h"
#include "world/events/messagequeue.h"

class MessageDispatcher;

class ReceivedMessages final : public ReceivedMessagesService {
 public:
  static constexpr std::int32_t kCapacity = MessageQueue::kCapacity;

  explicit ReceivedMessages(MessageDispatcher& dispatcher);

  // Queues a copy; its source node names the sender.
  void Push(const VehicleMessage& record) override { queue_.Push(record); }
  std::int32_t Count() const { return queue_.Count(); }
  std::int32_t LostCount() const { return queue_.LostCount(); }
  // Reads the queued records without consuming them.
  void IterateRewind() override { queue_.IterateRewind(); }
  bool IterateNext(VehicleMessage& out) override { return queue_.IterateNext(out); }

  // Delivers the queued records as received ones and empties the queue.
  void Dispatch() override;

 private:
  MessageDispatcher& dispatcher_;
  MessageQueue queue_;
};
