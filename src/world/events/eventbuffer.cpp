/*
 * Passes the queue's records to the registered receivers, in registration order, after dropping
 * those whose length exceeds the payload.
 */
#include "world/events/eventbuffer.h"

#include <algorithm>

#include "foundation/base/trace.h"

EventBuffer::EventBuffer() = default;

std::int32_t EventBuffer::AddReceiver(Receiver receiver) {
  const std::int32_t id = nextId_++;
  receivers_.push_back({id, std::move(receiver)});
  return id;
}

void EventBuffer::RemoveReceiver(std::int32_t id) {
  std::erase_if(receivers_, [id](const Registered& r) { return r.id == id; });
}

void EventBuffer::Dispatch() {
  queue_.Drain(
      [this](const VehicleMessage& record) {
        // A length beyond the payload would make receivers read past it.
        if (static_cast<std::size_t>(record.Length()) > VehicleMessage::kPayloadSize) {
          TRACE(1, "Event record (class %d type %d) claims %d payload bytes; dropped", record.Class(), record.Type(),
                record.Length());
          // Leaves only this callback, so the drain goes on with the next record.
          return;
        }
        // The list is walked in place, so a receiver must not add or remove receivers from here.
        for (const Registered& r : receivers_) r.receiver(record);
      },
      "Event buffer");
}
