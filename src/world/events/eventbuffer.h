#pragma once
// EventBuffer: the frame's local message queue. Cars, race control, the
// network code and the collision objects take records from it with Alloc and
// fill them; once per frame Dispatch hands the records, in order, to every
// registered receiver and empties the buffer.
//
// At most kCapacity records are handed out per frame. Further Allocs of the
// same frame all return one spare record that is never delivered; they are
// counted, and Dispatch traces the count once. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/services/net.h"
#include "foundation/messages/vehiclemessage.h"

class EventBuffer final : public LocalEventsService {
 public:
  static constexpr std::int32_t kCapacity = 1023;
  using Receiver = std::function<void(const VehicleMessage&)>;

  EventBuffer();

  // The record to fill: the next free one, or the spare once the frame's
  // kCapacity records are out.
  VehicleMessage& Alloc();

  // The records handed out since the last Dispatch or Reset, in order.
  std::int32_t Count() const { return count_; }
  const VehicleMessage& Record(std::int32_t n) const { return (*records_)[static_cast<std::size_t>(n)]; }
  // The Allocs of this frame that got the spare.
  std::int32_t LostCount() const { return lost_; }

  // Receivers get every delivered record; the id removes one again.
  std::int32_t AddReceiver(Receiver receiver);
  void RemoveReceiver(std::int32_t id);

  // Delivers the frame's records, traces the lost ones, empties the buffer.
  void Dispatch() override;
  // Empties the buffer without delivering.
  void Reset();

 private:
  struct Registered {
    std::int32_t id;
    Receiver receiver;
  };
  // kCapacity records and the spare, on the heap (each is 431 bytes and more).
  std::unique_ptr<std::vector<VehicleMessage>> records_;
  std::int32_t count_ = 0;
  std::int32_t lost_ = 0;
  std::int32_t nextId_ = 1;
  std::vector<Registered> receivers_;
};
