#pragma once
// FrameBucket: one sample interval of a recording waiting in memory before it
// is written. Its messages sit in four queues by class (car samples and other
// class-0 records; classes 1 and 2; class 3; class 5); each car has at most
// one sample per bucket. Once its first block is written the bucket takes no
// more messages; it is written out as blocks in time order, each block holding
// the messages that lie less than kBlockSpan after its earliest one. Queues keep
// their storage when the bucket is reused, so a recording that has warmed up
// allocates nothing per frame.
#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "foundation/messages/vehiclemessage.h"

class ReplayBytes;

class FrameBucket {
 public:
  static constexpr std::int32_t kQueueCount = 4;
  static constexpr float kBlockSpan = 0.02f;
  static constexpr std::int32_t kSlotBits = 112;

  // The queue of a message class; -1 for the classes never recorded.
  static std::int32_t QueueOf(const VehicleMessage& message);
  // Class 0, types 7-15, a slot id below 105.
  static bool IsCarSample(const VehicleMessage& message);

  // Empties the bucket and opens it at time t.
  void Reset(float t);
  // Empties the bucket and closes it (a ring that starts afresh).
  void Empty() {
    Reset(0.0f);
    open_ = false;
  }
  bool IsOpen() const { return open_; }
  float Time() const { return time_; }
  // False when the bucket is closed, the class is never recorded, or the car
  // already has a sample here.
  bool AddEvent(const VehicleMessage& message);

  // One block: the block's time and its events in the order written. Returns
  // the number of events (0 once the bucket is empty). The first call closes
  // the bucket and puts each queue in time order (equal times newest first).
  std::int32_t WriteBlock(ReplayBytes& out, float& blockTime);

  // Thinning: the car's sample here (null when none), whether a thinning pass
  // has seen it, and its removal.
  const VehicleMessage* Sample(std::int32_t slot) const;
  bool IsKept(std::int32_t slot) const { return kept_[0].test(static_cast<std::size_t>(slot)); }
  void SetKept(std::int32_t slot) { kept_[0].set(static_cast<std::size_t>(slot)); }
  void RemoveSample(std::int32_t slot);

 private:
  void SortQueues();

  bool open_ = false;
  float time_ = 0.0f;
  std::array<std::vector<VehicleMessage>, kQueueCount> queues_;
  // How far each queue has been written.
  std::array<std::size_t, kQueueCount> written_{};
  std::array<std::bitset<kSlotBits>, kQueueCount> present_;
  std::array<std::bitset<kSlotBits>, kQueueCount> kept_;
};
