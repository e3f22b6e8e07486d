/*
 * Measures how much is received, how old each node's messages are and how long each slot has gone
 * without a location record. Step advances the timers and closes the rate window. OnReceive takes
 * the samples, clears slot ages and limits record times. GetLatency reduces a node's samples to an
 * estimate, from which UpdateSlotWeight derives a slot's weight. Sampling depends on Step: unless
 * it runs, no probe timer passes the interval.
 */
#include "net/session/linkstats.h"

#include <algorithm>
#include <cmath>

#include "foundation/messages/vehiclemessage.h"

namespace {

constexpr float kRateWindow = 1.0f;
constexpr float kProbeInterval = 0.5f;
constexpr int kWireExtra = 6;
constexpr int kRemote = 2;
constexpr int kLocationFirst = 7;
constexpr int kLocationLast = 48;
constexpr float kSampleScale = 999.99994f;
// The middle third of the sorted samples makes the estimate.
constexpr float kMiddleShare = 0.334f;

bool IsLocation(const VehicleMessage& record) {
  return record.Class() == 0 && record.Type() >= kLocationFirst && record.Type() <= kLocationLast;
}

bool ValidNode(std::int32_t node) { return node >= 0 && node < LinkStats::kNodes; }
bool ValidSlot(std::int32_t slot) { return slot >= 0 && slot < LinkStats::kSlots; }

// A message age in milliseconds, held to the 16-bit range before it is
// narrowed (a record 40 s old would otherwise wrap to a negative age).
std::int16_t AgeSample(float seconds) {
  // The added half rounds positive ages to the nearest millisecond: 0.0426 s gives about 43.1 and
  // is stored as 43.
  const float ms = seconds * kSampleScale + 0.5f;
  // The negated comparison also catches NaN, which becomes 0 before it can reach the integer
  // conversion.
  if (!(ms > -32768.0f)) return std::isnan(ms) ? 0 : -32768;
  if (ms >= 32767.0f) return 32767;
  return static_cast<std::int16_t>(ms);
}

}  // namespace

// Calls ResetCounts and not Reset, so that the session is not called during construction.
LinkStats::LinkStats(LinkStatsSession& session) : session_(session) { ResetCounts(); }

void LinkStats::Reset() {
  ResetCounts();
  ClampExtrapolationTime();
}

void LinkStats::ResetCounts() {
  windowTime_ = 0.0f;
  windowBytes_ = 0;
  windowRecords_ = 0;
  byteRate_ = 0.0f;
  recordRate_ = 0.0f;
  slotAge_.fill(0.0f);
  slotWeight_.fill(1.0f);
  for (std::int32_t node = 0; node < kNodes; ++node) ResetNode(node);
}

void LinkStats::ResetNode(std::int32_t node) {
  if (!ValidNode(node)) return;
  const auto n = static_cast<std::size_t>(node);
  // Sampling starts over half a second after a reset, because the timer has to pass the interval
  // first.
  probeTimer_[n] = 0.0f;
  sampleCount_[n] = 0;
  ringPosition_[n] = 0;
  samples_[n].fill(0);
  // A value that is not above 0 means that no estimate is cached.
  cached_[n] = -1.0f;
}

void LinkStats::ClampExtrapolationTime() {
  const float fade = session_.CollisionFadeThreshold();
  if (session_.ExtrapolationTime() < fade) session_.SetExtrapolationTime(fade);
}

void LinkStats::Step(float frameTime) {
  windowTime_ += frameTime;
  if (windowTime_ > kRateWindow) {
    // Divides by the real length of the window, which overshoots one second: 30000 bytes in 1.2 s
    // give 25000 per second. Between windows the last rates stand.
    byteRate_ = static_cast<float>(windowBytes_) / windowTime_;
    recordRate_ = static_cast<float>(windowRecords_) / windowTime_;
    windowBytes_ = 0;
    windowRecords_ = 0;
    windowTime_ = 0.0f;
  }
  for (std::int32_t slot = 0; slot < kSlots; ++slot) {
    if (session_.ControlKind(slot) == kRemote) slotAge_[static_cast<std::size_t>(slot)] += frameTime;
  }
  for (float& timer : probeTimer_) timer += frameTime;
}

void LinkStats::OnReceive(VehicleMessage& record, float receiveTime) {
  if (IsLocation(record) && ValidSlot(record.SlotId())) slotAge_[static_cast<std::size_t>(record.SlotId())] = 0.0f;
  const std::int32_t node = record.sourceNode;
  if (ValidNode(node)) {
    const auto n = static_cast<std::size_t>(node);
    // The age must be taken before the time is limited below, or it would measure the limited
    // time. Records sent as kForced give no sample.
    if (record.Delivery() != VehicleMessage::kForced && probeTimer_[n] > kProbeInterval) {
      // The new sample makes the cached estimate stale.
      cached_[n] = -1.0f;
      samples_[n][ringPosition_[n]] = AgeSample(receiveTime - record.time);
      sampleCount_[n] = static_cast<std::uint8_t>(std::min(sampleCount_[n] + 1, kRing));
      // Points at the next place to write, which is the oldest sample once the ring is full.
      ringPosition_[n] = static_cast<std::uint8_t>((ringPosition_[n] + 1) % kRing);
      probeTimer_[n] = 0.0f;
    }
    const auto clock = static_cast<float>(session_.GameClock());
    const float e = session_.ExtrapolationTime();
    // The window reaches further back than ahead. With the clock at 10 s and an extrapolation time
    // of 0.4 s, times are held between 9.4 and 10.2.
    if (record.time > clock + 0.5f * e) {
      record.time = clock + 0.5f * e;
    } else if (record.time < clock - 1.5f * e) {
      record.time = clock - 1.5f * e;
    }
  }
  // Counts each record with 6 bytes on top of its length, whether or not its source node is valid.
  windowBytes_ += static_cast<std::uint32_t>(record.Length() + kWireExtra);
  ++windowRecords_;
}

bool LinkStats::GetLatency(std::int32_t node, float& estimate, bool requireFull) {
  estimate = kUnknownLatency;
  if (!ValidNode(node)) return false;
  const std::int32_t slot = session_.SlotOfNode(node);
  if (slot >= 0) {
    // A slot that is not driven remotely counts as local, including one with no car, and needs no
    // samples.
    if (session_.ControlKind(slot) != kRemote) {
      estimate = 0.0f;
      return true;
    }
  } else if (node == session_.LocalNode()) {
    estimate = 0.0f;
    return true;
  }
  const auto n = static_cast<std::size_t>(node);
  const int count = sampleCount_[n];
  if (count == 0) return false;
  if (cached_[n] > 0.0f) {
    estimate = cached_[n];
    return true;
  }
  if (requireFull && count < kRing) return false;
  // Sorts a copy, because ringPosition_ relies on the ring staying in arrival order. The ring
  // fills from index 0, so the first count entries are the real samples.
  std::array<std::int16_t, kRing> sorted = samples_[n];
  std::sort(sorted.begin(), sorted.begin() + count);
  // With 16 samples k is 5 and first is 5, so sorted entries 5 to 9 are averaged and outliers at
  // both ends drop out. A single sample still gives k = 1.
  const int k = std::max(1, static_cast<int>(static_cast<float>(count) * kMiddleShare));
  const int first = (count - k) / 2;
  float sum = 0.0f;
  for (int i = first; i < first + k; ++i) sum += static_cast<float>(sorted[static_cast<std::size_t>(i)]) * 0.001f;
  estimate = sum / static_cast<float>(k);
  // A partly filled ring still sets the estimate but returns false and caches nothing. A result of
  // 0 or less is computed again on the next call.
  if (count == kRing) cached_[n] = estimate;
  return count == kRing;
}

void LinkStats::UpdateSlotWeight(std::int32_t slot, float previousTime, float sessionTime) {
  if (!ValidSlot(slot)) return;
  const std::int32_t owner = session_.OwnerOfSlot(slot);
  float latency = 0.0f;
  if (owner >= 0) {
    // The result is ignored on purpose of the clamp: an unknown latency of 9.999 becomes 1 s and
    // lowers the weight. A slot without an owner keeps latency 0.
    GetLatency(owner, latency, true);
    latency = std::clamp(latency, 0.0f, 1.0f);
  }
  float gap = std::fabs(sessionTime - previousTime);
  // A gap of a second or more, or NaN, counts as 1 s.
  if (!(gap < 1.0f)) gap = 1.0f;
  const float sum = latency + gap;
  // Latency 0.1 and gap 0.1 give a weight of 10; 1 s each gives 1. A sum of 0 would divide by
  // zero, so it takes the neutral 1.
  slotWeight_[static_cast<std::size_t>(slot)] = sum > 0.0f ? 2.0f / sum : 1.0f;
}

float LinkStats::SlotWeight(std::int32_t slot) const {
  return ValidSlot(slot) ? slotWeight_[static_cast<std::size_t>(slot)] : 1.0f;
}

float LinkStats::SlotAge(std::int32_t slot) const {
  return ValidSlot(slot) ? slotAge_[static_cast<std::size_t>(slot)] : 0.0f;
}

void LinkStats::ResetSlotAge(std::int32_t slot) {
  if (ValidSlot(slot)) slotAge_[static_cast<std::size_t>(slot)] = 0.0f;
}

int LinkStats::SampleCount(std::int32_t node) const {
  return ValidNode(node) ? sampleCount_[static_cast<std::size_t>(node)] : 0;
}
