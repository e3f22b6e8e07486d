#pragma once
// MessageQueue: one fixed block holding the vehicle messages of a frame.
// Both the queue of this machine's own events (EventBuffer) and the one of
// records that arrived from the session (ReceivedMessages) are this class.
//
// Alloc hands out up to kCapacity entries between two drains; after that
// every further Alloc gets one spare entry that is never delivered. Forced
// records (delivery 3: phase, pit and scoring events) must not be lost that
// way: a full queue hands out up to kOverflow more entries, and the drain
// delivers those among them that were filled as forced records. Everything
// past that is counted and traced once per drain.
//
// The cursors only move forward and all go back to the first entry when the
// queue is drained or reset. Records a handler queues while the queue is
// drained are delivered in the same drain, after the earlier ones. The
// iterate cursor reads the queue without consuming it (the replay recorder,
// the network send). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/messages/vehiclemessage.h"

class MessageQueue {
 public:
  static constexpr std::int32_t kCapacity = 1023;
  static constexpr std::int32_t kOverflow = 64;

  MessageQueue();

  // The entry to fill (see above).
  VehicleMessage& Alloc();
  // Queues a copy (CopyMessage) under the same rule.
  void Push(const VehicleMessage& record);
  // Empties the queue without delivering.
  void Reset();

  // Entries taken and not yet delivered (not counting overflow entries).
  std::int32_t Count() const { return write_ - read_; }
  const VehicleMessage& Record(std::int32_t n) const { return (*entries_)[static_cast<std::size_t>(read_ + n)]; }
  // Allocs since the last drain that got the spare, or an overflow entry
  // whose record was not forced (counted at the drain).
  std::int32_t LostCount() const;

  // Sets the iterate cursor to the read cursor.
  void IterateRewind() { iterate_ = read_; }
  // Copies the next entry into out; false (and rewound) once the iterate
  // cursor reaches the write cursor.
  bool IterateNext(VehicleMessage& out);

  // Hands every entry, in order, to deliver, with the forced overflow
  // records after them; traces the lost ones once; then empties the queue.
  // name: how the trace names the queue.
  void Drain(const std::function<void(const VehicleMessage&)>& deliver, const char* name);

 private:
  // kCapacity entries, the spare, then the overflow entries.
  std::unique_ptr<std::vector<VehicleMessage>> entries_;
  std::int32_t write_ = 0;
  std::int32_t read_ = 0;
  std::int32_t iterate_ = 0;
  std::int32_t overflowWrite_ = 0;
  std::int32_t lost_ = 0;
};
