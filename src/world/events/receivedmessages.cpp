#include "world/events/receivedmessages.h"

#include "world/events/messagedispatcher.h"

ReceivedMessages::ReceivedMessages(MessageDispatcher& dispatcher)
    : dispatcher_(dispatcher),
      records_(std::make_unique<std::vector<VehicleMessage>>(static_cast<std::size_t>(kCapacity))) {}

void ReceivedMessages::Push(const VehicleMessage& record) {
  if (count_ < kCapacity) ++count_;
  (*records_)[static_cast<std::size_t>(count_ - 1)] = record;
}

void ReceivedMessages::Dispatch() {
  // A receiver may queue more; those wait for the next frame.
  const std::int32_t count = count_;
  count_ = 0;
  std::vector<VehicleMessage> batch(records_->begin(), records_->begin() + count);
  for (const VehicleMessage& record : batch) dispatcher_.Deliver(record, true);
}
