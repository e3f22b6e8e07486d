/*
 * Keeps one vector in three zones: entries 0 to 1022 for ordinary use, 1023 as the spare and 1024
 * to 1087 for overflow. Alloc uses up the ordinary zone, then the overflow, then falls back on the
 * spare. Drain delivers the ordinary entries and the forced overflow ones, then resets the
 * cursors.
 */
#include "world/events/messagequeue.h"

#include "foundation/base/trace.h"

namespace {
constexpr std::size_t kSpare = static_cast<std::size_t>(MessageQueue::kCapacity);
constexpr std::size_t kFirstOverflow = kSpare + 1;
}  // namespace

MessageQueue::MessageQueue()
    : entries_(std::make_unique<std::vector<VehicleMessage>>(kFirstOverflow + static_cast<std::size_t>(kOverflow))) {}

VehicleMessage& MessageQueue::Alloc() {
  if (write_ < kCapacity) return (*entries_)[static_cast<std::size_t>(write_++)];
  if (overflowWrite_ < kOverflow) {
    VehicleMessage& entry = (*entries_)[kFirstOverflow + static_cast<std::size_t>(overflowWrite_++)];
    // Not forced until its producer says so.
    entry.header = 0;
    return entry;
  }
  ++lost_;
  // Callers past the overflow all share this entry and overwrite one another.
  return (*entries_)[kSpare];
}

void MessageQueue::Push(const VehicleMessage& record) {
  // Checked before Alloc so that an unforced record does not use up an overflow entry.
  if (write_ >= kCapacity && record.Delivery() != VehicleMessage::kForced) {
    ++lost_;
    return;
  }
  CopyMessage(Alloc(), record);
}

void MessageQueue::Reset() {
  write_ = read_ = iterate_ = 0;
  overflowWrite_ = 0;
  lost_ = 0;
}

std::int32_t MessageQueue::LostCount() const {
  std::int32_t lost = lost_;
  // Whether an overflow entry is forced is known only once it is filled: three taken with two
  // forced add one loss.
  for (std::int32_t n = 0; n < overflowWrite_; ++n) {
    if ((*entries_)[kFirstOverflow + static_cast<std::size_t>(n)].Delivery() != VehicleMessage::kForced) ++lost;
  }
  return lost;
}

bool MessageQueue::IterateNext(VehicleMessage& out) {
  if (iterate_ >= write_) {
    iterate_ = read_;
    return false;
  }
  CopyMessage(out, (*entries_)[static_cast<std::size_t>(iterate_++)]);
  return true;
}

void MessageQueue::Drain(const std::function<void(const VehicleMessage&)>& deliver, const char* name) {
  // The write cursors are read on every round: a handler may queue more.
  while (read_ < write_) deliver((*entries_)[static_cast<std::size_t>(read_++)]);
  for (std::int32_t n = 0; n < overflowWrite_; ++n) {
    const VehicleMessage& entry = (*entries_)[kFirstOverflow + static_cast<std::size_t>(n)];
    if (entry.Delivery() == VehicleMessage::kForced) deliver(entry);
  }
  // Counted before Reset, which clears the overflow cursor and lost_.
  const std::int32_t lost = LostCount();
  if (lost > 0) TRACE(1, "%s full: %d records of this frame were lost", name, lost);
  Reset();
}
