#pragma once
// LinkStats: how late each node's records arrive and how much is received.
// Per node a ring of 16 message ages (one sample at most every 0.5 s) gives
// a latency estimate; per slot the time since its last location record and
// the smoothing weight its remote car's springs are scaled by. Received
// record times are held to a window round the game clock. Main thread only.
#include <array>
#include <cstdint>

#include "net/session/sessionparts.h"

struct VehicleMessage;

// What the statistics read of the session; NetComm answers, tests fake it.
class LinkStatsSession {
 public:
  virtual ~LinkStatsSession() = default;
  // The slot the node owns; -1 when none.
  virtual std::int32_t SlotOfNode(std::int32_t node) = 0;
  // The node owning the slot (host's or client's owner table); -1 when none.
  virtual std::int32_t OwnerOfSlot(std::int32_t slot) = 0;
  // Who drives the slot's car: -1 no car, 0 this machine's player, 1 the
  // computer, 2 a driver on another machine.
  virtual std::int32_t ControlKind(std::int32_t slot) = 0;
  virtual std::int32_t LocalNode() = 0;
  // The game clock (seconds).
  virtual double GameClock() = 0;
  // "Extrapolation Time" and the session's collision fade threshold.
  virtual float ExtrapolationTime() = 0;
  virtual float CollisionFadeThreshold() = 0;
  virtual void SetExtrapolationTime(float seconds) = 0;
};

class LinkStats final : public NetLinkSteps {
 public:
  static constexpr int kNodes = 208;
  static constexpr int kSlots = 105;
  static constexpr int kRing = 16;
  // The estimate of a node nothing is known about.
  static constexpr float kUnknownLatency = 9.999f;

  explicit LinkStats(LinkStatsSession& session);

  void Reset() override;
  void ResetNode(std::int32_t node);
  // "Extrapolation Time" raised to the collision fade threshold.
  void ClampExtrapolationTime();
  void Step(float frameTime) override;
  // A received record at the session time of its receipt: counted, maybe
  // a latency sample, its time held to the window round the game clock.
  void OnReceive(VehicleMessage& record, float receiveTime);
  // Seconds; true when the value is measured (with requireFull only when
  // the ring is full).
  bool GetLatency(std::int32_t node, float& estimate, bool requireFull);
  // After a slot's accepted state: its weight from its owner's latency and
  // the gap since the previous state (previousTime), at sessionTime.
  void UpdateSlotWeight(std::int32_t slot, float previousTime, float sessionTime);

  float SlotWeight(std::int32_t slot) const;
  float SlotAge(std::int32_t slot) const override;
  void ResetSlotAge(std::int32_t slot) override;
  float ByteRate() const { return byteRate_; }
  float RecordRate() const { return recordRate_; }
  int SampleCount(std::int32_t node) const;

 private:
  void ResetCounts();

  LinkStatsSession& session_;
  float windowTime_ = 0.0f;
  std::uint32_t windowBytes_ = 0;
  std::uint32_t windowRecords_ = 0;
  float byteRate_ = 0.0f;
  float recordRate_ = 0.0f;
  std::array<float, kSlots> slotAge_{};
  std::array<float, kSlots> slotWeight_{};
  std::array<float, kNodes> probeTimer_{};
  std::array<std::uint8_t, kNodes> sampleCount_{};
  std::array<std::uint8_t, kNodes> ringPosition_{};
  std::array<std::array<std::int16_t, kRing>, kNodes> samples_{};
  std::array<float, kNodes> cached_{};
};
