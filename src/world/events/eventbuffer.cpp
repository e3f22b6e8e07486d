#include "world/events/eventbuffer.h"

#include <algorithm>

#include "foundation/base/trace.h"

EventBuffer::EventBuffer()
    : records_(std::make_unique<std::vector<VehicleMessage>>(static_cast<std::size_t>(kCapacity) + 1)) {}

VehicleMessage& EventBuffer::Alloc() {
  if (count_ < kCapacity) return (*records_)[static_cast<std::size_t>(count_++)];
  ++lost_;
  return (*records_)[static_cast<std::size_t>(kCapacity)];
}

std::int32_t EventBuffer::AddReceiver(Receiver receiver) {
  const std::int32_t id = nextId_++;
  receivers_.push_back({id, std::move(receiver)});
  return id;
}

void EventBuffer::RemoveReceiver(std::int32_t id) {
  std::erase_if(receivers_, [id](const Registered& r) { return r.id == id; });
}

void EventBuffer::Dispatch() {
  if (lost_ > 0) TRACE(1, "Event buffer full: %d records of this frame were lost", lost_);
  for (std::int32_t n = 0; n < count_; ++n) {
    const VehicleMessage& record = Record(n);
    // A length beyond the payload would make receivers read past it.
    if (static_cast<std::size_t>(record.Length()) > VehicleMessage::kPayloadSize) {
      TRACE(1, "Event record %d (class %d type %d) claims %d payload bytes; dropped", n, record.Class(),
            record.Type(), record.Length());
      continue;
    }
    for (const Registered& r : receivers_) r.receiver(record);
  }
  Reset();
}

void EventBuffer::Reset() {
  count_ = 0;
  lost_ = 0;
}
