#pragma once
// ReceivedMessages: the queue of vehicle messages that arrived from the
// network session, drained once per frame into the dispatcher in arrival
// order. It holds kCapacity records; when it is full a new record replaces
// the last one. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/services/net.h"
#include "foundation/messages/vehiclemessage.h"

class MessageDispatcher;

class ReceivedMessages final : public ReceivedMessagesService {
 public:
  static constexpr std::int32_t kCapacity = 1023;

  explicit ReceivedMessages(MessageDispatcher& dispatcher);

  // Queues a copy; its source node names the sender.
  void Push(const VehicleMessage& record);
  std::int32_t Count() const { return count_; }

  // Delivers the queued records as received ones and empties the queue.
  void Dispatch() override;

 private:
  MessageDispatcher& dispatcher_;
  std::unique_ptr<std::vector<VehicleMessage>> records_;
  std::int32_t count_ = 0;
};
