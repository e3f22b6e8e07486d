/*
 * Collects the messages of one sample interval and turns them into time-ordered blocks. AddEvent
 * and RemoveSample work while the bucket is open; the first WriteBlock sorts the queues and closes
 * it, and further calls continue from the written_ positions until one returns 0. Reset makes the
 * bucket ready for another interval.
 */
#include "camera/replay/framebucket.h"

#include <algorithm>

#include "camera/replay/replaybytes.h"
#include "camera/replay/replayformat.h"
#include "foundation/messages/vehiclestatemessage.h"

std::int32_t FrameBucket::QueueOf(const VehicleMessage& message) {
  switch (message.Class()) {
    case 0:
      return 0;
    case 1:
    case 2:
      return 1;
    case 3:
      return 2;
    case 5:
      return 3;
    default:
      return -1;
  }
}

bool FrameBucket::IsCarSample(const VehicleMessage& message) {
  return message.Class() == 0 && message.Type() >= VehicleStateMessage::kFirstFullType &&
         message.Type() <= VehicleStateMessage::kLastFullType && message.SlotId() < replayformat::kSlotCount;
}

void FrameBucket::Reset(float t) {
  for (std::vector<VehicleMessage>& queue : queues_) queue.clear();
  written_.fill(0);
  for (std::bitset<kSlotBits>& bits : present_) bits.reset();
  for (std::bitset<kSlotBits>& bits : kept_) bits.reset();
  open_ = true;
  time_ = t;
}

bool FrameBucket::AddEvent(const VehicleMessage& message) {
  if (!open_) return false;
  const std::int32_t queue = QueueOf(message);
  if (queue < 0) return false;
  const auto q = static_cast<std::size_t>(queue);
  if (IsCarSample(message) && present_[q].test(static_cast<std::size_t>(message.SlotId()))) return false;
  // The message is built in the queue's own storage, so the caller keeps its original.
  CopyMessage(queues_[q].emplace_back(), message);
  // Setting a bit beyond the bitset's size throws, so messages with slot ids from 112 up are
  // queued without a mark.
  if (message.SlotId() < kSlotBits) present_[q].set(static_cast<std::size_t>(message.SlotId()));
  return true;
}

void FrameBucket::SortQueues() {
  // Equal times come out newest first: reverse, then a stable sort by time.
  for (std::vector<VehicleMessage>& queue : queues_) {
    // Arrivals A at 1.0, B at 1.0 and C at 0.5 become C, B, A after the reverse, and the stable
    // sort keeps B before A.
    std::reverse(queue.begin(), queue.end());
    std::stable_sort(queue.begin(), queue.end(),
                     [](const VehicleMessage& a, const VehicleMessage& b) { return a.time < b.time; });
  }
}

std::int32_t FrameBucket::WriteBlock(ReplayBytes& out, float& blockTime) {
  if (open_) {
    SortQueues();
    open_ = false;
  }
  // Each queue is sorted, so its first unwritten message is its earliest, and comparing the four
  // heads is enough.
  float earliest = 1e38f;
  bool any = false;
  for (std::size_t q = 0; q < queues_.size(); ++q) {
    if (written_[q] < queues_[q].size()) {
      earliest = std::min(earliest, queues_[q][written_[q]].time);
      any = true;
    }
  }
  if (!any) return 0;
  // Count first: the block header comes before its events.
  std::array<std::size_t, kQueueCount> ends{};
  std::size_t count = 0;
  for (std::size_t q = 0; q < queues_.size(); ++q) {
    // With messages at 10.000, 10.015 and 10.025 the block takes the first two; the third opens
    // the next block with its own time as the base.
    std::size_t end = written_[q];
    while (end < queues_[q].size() && queues_[q][end].time - earliest < kBlockSpan) ++end;
    ends[q] = end;
    count += end - written_[q];
  }
  // A block holds at most 65535 events; the rest start the next block.
  std::size_t room = 0xFFFF;
  for (std::size_t q = 0; q < queues_.size(); ++q) {
    // Earlier queues get the room first. With 40000 and 30000 events waiting, the second queue
    // gives 25535 and keeps 4465 for the next block.
    const std::size_t take = std::min(ends[q] - written_[q], room);
    ends[q] = written_[q] + take;
    room -= take;
  }
  count = std::min<std::size_t>(count, 0xFFFF);
  blockTime = earliest;
  WriteBlockHeader(out, earliest, static_cast<std::uint16_t>(count));
  for (std::size_t q = 0; q < queues_.size(); ++q) {
    // Events go out queue by queue, so times rise within a queue but may step back between queues.
    for (; written_[q] < ends[q]; ++written_[q]) WriteEvent(out, queues_[q][written_[q]], earliest);
  }
  return static_cast<std::int32_t>(count);
}

const VehicleMessage* FrameBucket::Sample(std::int32_t slot) const {
  if (slot < 0 || slot >= kSlotBits || !present_[0].test(static_cast<std::size_t>(slot))) return nullptr;
  for (const VehicleMessage& message : queues_[0])
    if (IsCarSample(message) && message.SlotId() == slot) return &message;
  return nullptr;
}

void FrameBucket::RemoveSample(std::int32_t slot) {
  // Once writing has begun, written_ counts positions in the queue, and erasing an entry would
  // shift them.
  if (!open_) return;
  std::vector<VehicleMessage>& queue = queues_[0];
  const auto found = std::find_if(queue.begin(), queue.end(), [slot](const VehicleMessage& message) {
    return IsCarSample(message) && message.SlotId() == slot;
  });
  if (found == queue.end()) return;
  queue.erase(found);
  // Clearing the mark lets AddEvent accept a new sample for this car.
  present_[0].reset(static_cast<std::size_t>(slot));
}
