#pragma once
// EventBuffer: the frame's local message queue. Cars, race control, the
// network code and the collision objects take records from it with Alloc and
// fill them; once per frame Dispatch hands the records, in order, to every
// registered receiver and empties the buffer. The queue's rules (capacity,
// forced records of a full frame, records raised during the drain, reading
// without consuming) are MessageQueue's. Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "app/services/net.h"
#include "foundation/messages/vehiclemessage.h"
#include "world/events/messagequeue.h"

class EventBuffer final : public LocalEventsService {
 public:
  static constexpr std::int32_t kCapacity = MessageQueue::kCapacity;
  using Receiver = std::function<void(const VehicleMessage&)>;

  EventBuffer();

  // The record to fill (MessageQueue::Alloc).
  VehicleMessage& Alloc() { return queue_.Alloc(); }

  // The records handed out since the last Dispatch or Reset, in order.
  std::int32_t Count() const { return queue_.Count(); }
  const VehicleMessage& Record(std::int32_t n) const { return queue_.Record(n); }
  // The Allocs of this frame that got the spare.
  std::int32_t LostCount() const { return queue_.LostCount(); }
  // Reads the frame's records without consuming them.
  void IterateRewind() override { queue_.IterateRewind(); }
  bool IterateNext(VehicleMessage& out) override { return queue_.IterateNext(out); }

  // Receivers get every delivered record; the id removes one again.
  std::int32_t AddReceiver(Receiver receiver);
  void RemoveReceiver(std::int32_t id);

  // Delivers the frame's records, traces the lost ones, empties the buffer.
  void Dispatch() override;
  // Empties the buffer without delivering.
  void Reset() { queue_.Reset(); }

 private:
  struct Registered {
    std::int32_t id;
    Receiver receiver;
  };
  MessageQueue queue_;
  std::int32_t nextId_ = 1;
  std::vector<Registered> receivers_;
};
