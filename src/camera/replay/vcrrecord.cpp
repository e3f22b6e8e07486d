// The recording side of the Vcr: opening, sampling, the bucket ring and thinning.
#include <algorithm>
#include <cmath>

#include "camera/replay/vcr.h"
#include "foundation/base/trace.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/math/matrix3.h"
#include "foundation/math/quaternion.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "vehicle/slots/slot.h"

using VSM = VehicleStateMessage;

namespace {

// Each level tightens all three figures, so a higher level samples cars more often and lets fewer
// samples be thinned out. The table is indexed by level, 0 to 4.
constexpr std::array<Vcr::Fidelity, 5> kFidelities = {{
    {1.0f / 6.0f, 0.26f, 0.078f},
    {1.0f / 8.0f, 0.19f, 0.057f},
    {1.0f / 10.0f, 0.13f, 0.039f},
    {1.0f / 12.0f, 0.08f, 0.024f},
    {1.0f / 24.0f, 0.04f, 0.012f},
}};

// Records the queues carry that the recording keeps: car states come from
// the samples instead.
bool IsRecorded(const VehicleMessage& message) {
  // In class 0 the types 7 to 48 are left out. Class 4 and unknown classes are dropped whole. Car
  // samples reach AddEvent directly from Record and do not pass this test.
  switch (message.Class()) {
    case 0:
      return message.Type() <= 6 || message.Type() >= 49;
    case 1:
    case 2:
    case 3:
    case 5:
      return true;
    default:
      return false;
  }
}

}  // namespace

Vcr::Fidelity Vcr::FidelityOf(std::int32_t level) {
  // A level outside the table gets the tolerances of level 0, while SetFidelity leaves the
  // interval as it was for such a level.
  return level >= 0 && level < static_cast<std::int32_t>(kFidelities.size()) ? kFidelities[static_cast<std::size_t>(level)]
                                                                          : kFidelities[0];
}

Vcr::Vcr() {
  // The buckets are made once and reused for the life of the recorder; NextBucket resets them in
  // turn.
  for (auto& bucket : buckets_) bucket = std::make_unique<FrameBucket>();
}

Vcr::~Vcr() {
  // The stream lets go of the file first, because some platforms refuse to delete a file that is
  // open. A recording still running here is dropped, not saved.
  stream_.Reset();
  if (!tempName_.empty()) DeleteTempFile();
}

void Vcr::SetFidelity(std::int32_t level) {
  fidelity_ = level;
  if (level >= 0 && level < static_cast<std::int32_t>(kFidelities.size()))
    sampleInterval_ = kFidelities[static_cast<std::size_t>(level)].interval;
}

bool Vcr::OpenRecording(const std::string& outputName, const std::string& tempName) {
  // Saves a recording still in progress. This must come before the driver lists, index and output
  // name are replaced, since the save uses the old ones.
  Close(true);
  for (auto& list : drivers_) list.clear();
  index_.clear();
  cursor_ = -1;
  outputName_ = outputName;
  DeleteTempFile();
  tempName_ = tempName;
  // True when the name begins with the memory prefix; DeleteTempFile makes the same test to find
  // the file again.
  const bool memory = tempName.rfind(FileStream::kMemoryPrefix, 0) == 0;
  if (!stream_.OpenWrite(tempName, memory ? FileStream::kBackEndMemory : FileStream::kBackEndStandard, 0, true,
                         false)) {
    TRACE(1, "Replay: the recording file %s cannot be made", tempName.c_str());
    // With no name set, neither the destructor nor DeleteTempFile will try to remove a file that
    // was not made here.
    tempName_.clear();
    streamMode_ = kNone;
    return false;
  }
  streamMode_ = kRecordingMode;
  blockCount_ = 0;
  eventCount_ = 0;
  pruneRotation_ = 0;
  suspended_ = false;
  header_ = recordingHeader;
  // The driver list stays empty during recording; WriteHeader fills a copy from drivers_ when a
  // file is saved.
  header_.drivers.clear();
  const std::int32_t player = session.playerSlot ? session.playerSlot() : 0;
  // The clamp turns a missing player (-1) into slot 0 and keeps the value within the slots before
  // it is narrowed to a byte.
  header_.playerSlot = static_cast<std::uint8_t>(std::clamp(player, 0, kSlots - 1));
  return true;
}

void Vcr::ResetRecording() {
  index_.clear();
  cursor_ = -1;
  for (auto& list : drivers_) list.clear();
  // A time far in the past, so that Record refreshes the driver records at its next chance.
  lastDriverRefresh_ = -999.99f;
  objects_.Clear();
  currentTime = 0.0;
  previousTime = 0.0;
  currentBucket_ = -1;
  oldestBucket_ = -1;
  for (auto& bucket : buckets_) bucket->Empty();
  accumulated_.fill(0.0f);
  lastSamplePass_ = 0.0f;
}

// Takes one frame into the recording: driver records first, then car samples and their thinning,
// then the queued messages. While suspended or not recording it returns at once and leaves the
// queue undrained.
void Vcr::Record(const std::function<bool(VehicleMessage&)>& next, bool withSlots, float t, bool withSamples) {
  if (suspended_ || streamMode_ != kRecordingMode) return;
  if (withSlots && std::fabs(t - lastDriverRefresh_) > kDriverRefresh) {
    lastDriverRefresh_ = t;
    UpdateDriverRecords(t);
  }
  // The absolute difference lets a pass run also when the clock has jumped back.
  if (withSamples && session.activeSlots && std::fabs(t - lastSamplePass_) > kSamplePassGap) {
    const float d = std::fabs(t - lastSamplePass_);
    VehicleMessage sample;
    session.activeSlots(activeIds_);
    for (std::int32_t id : activeIds_) {
      Slot* slot = session.slot(id);
      if (slot == nullptr || id < 0 || id >= kSlots) continue;
      float& accumulated = accumulated_[static_cast<std::size_t>(id)];
      accumulated += d;
      // Time adds up per car until it exceeds the interval, then restarts from zero without
      // carrying the excess. At level 0 (1/6 s) with passes 0.05 s apart, the sums are 0.05, 0.10,
      // 0.15 and 0.20, so the fourth pass takes a sample.
      if (accumulated <= sampleInterval_) continue;
      accumulated = 0.0f;
      slot->PackStateMessage(sample, t);
      sample.time = t;
      // A remote car that has sent no state for longer than kRemoteStaleAge is still sampled, but
      // at kStalePosition on all three axes instead of its outdated place.
      if (slot->ControlKind() == SessionCar::kRemote && t - slot->lastStateTime > kRemoteStaleAge)
        VSM::SetPosition(sample, Vector3{kStalePosition, kStalePosition, kStalePosition});
      AddEvent(sample, t);
    }
    const std::int32_t player = session.playerSlot ? session.playerSlot() : -1;
    // Each pass thins only every kPruneRotation-th slot, starting one slot further on than the
    // pass before, so the work is spread and each slot has its turn after kPruneRotation passes.
    for (std::int32_t s = pruneRotation_; s < kSlots; s += kPruneRotation) {
      const Slot* slot = session.slot(s);
      if (slot != nullptr) PruneSamples(s, slot->ControlKind(), s == player);
    }
    pruneRotation_ = (pruneRotation_ + 1) % kPruneRotation;
    lastSamplePass_ = t;
  }
  bool any = false;
  VehicleMessage message;
  while (next && next(message)) {
    any = true;
    // Most records raised on this machine carry no time of their own: they
    // happened in this frame.
    if (message.time == 0.0f) message.time = t;
    if (IsRecorded(message)) AddEvent(message, t);
  }
  // A record taken from the queue, even one that is not kept, allows a new bucket once the current
  // one is at least a sample interval old. Samples alone do not get here with the flag set.
  if (any && PendingCount() > 0 && t >= Bucket(currentBucket_).Time() + sampleInterval_) NextBucket(t);
}

// Keeps a history for each slot: a change of driver or vehicle ends the last record at t and opens
// a new one, and an emptied slot only ends its last record.
void Vcr::UpdateDriverRecords(float t) {
  if (!session.slot) return;
  if (session.playerSlot) {
    const std::int32_t player = session.playerSlot();
    if (player >= 0 && player < kSlots) header_.playerSlot = static_cast<std::uint8_t>(player);
  }
  for (std::int32_t s = 0; s < kSlots; ++s) {
    Slot* slot = session.slot(s);
    if (slot == nullptr) continue;
    std::vector<Driver>& list = drivers_[static_cast<std::size_t>(s)];
    const std::string vehicleFile = PathFileName(slot->VehicleFileName());
    const std::string& driverName = slot->entry.CurrentDriverName();
    const bool empty = slot->ControlKind() == SessionCar::kEmpty;
    if (!list.empty()) {
      ReplayDriverRecord& last = list.back().record;
      // The names are compared in their shortened form, as stored. Otherwise a name longer than
      // kMaxDriverName would never match and would open a new record at each refresh.
      if (!empty && last.vehicleFile == vehicleFile.substr(0, replayformat::kMaxDriverName) &&
          last.driverName == driverName.substr(0, replayformat::kMaxDriverName))
        continue;
      // Only an open record gets an end, so a slot that stays empty keeps the time at which it was
      // first seen empty.
      if (last.end == replayformat::kOpenTime) last.end = t;
    }
    if (empty) continue;
    Driver& added = list.emplace_back();
    ReplayDriverRecord& record = added.record;
    record.slotId = static_cast<std::uint8_t>(s);
    record.driverName = driverName.substr(0, replayformat::kMaxDriverName);
    record.vehicleFile = vehicleFile.substr(0, replayformat::kMaxDriverName);
    const std::string& skin = slot->skin;
    // A skin too long for the text field is reduced to its file name, and either form is then cut
    // to kMaxDriverName.
    record.skin = std::string(skin.size() < replayformat::kTextField ? std::string_view(skin) : PathFileName(skin))
                      .substr(0, replayformat::kMaxDriverName);
    slot->PackUpgrades(record.upgradeCode.data(), static_cast<std::int32_t>(record.upgradeCode.size()));
    record.start = t;
    record.end = replayformat::kOpenTime;
    added.pair.Reset();
  }
}

std::int32_t Vcr::PendingCount() {
  if (currentBucket_ < 0 || oldestBucket_ < 0) return 0;
  // Counts both ends and wraps around the ring. In a ring of 8 with the oldest at 6 and the
  // current at 1, (1 - 6 + 8) % 8 + 1 gives 4. An index of -1 means an empty ring.
  return (currentBucket_ - oldestBucket_ + kBucketCount) % kBucketCount + 1;
}

void Vcr::AddEvent(const VehicleMessage& message, float t) {
  if (PendingCount() == 0) NextBucket(t);
  const float tm = message.time;
  const std::int32_t pending = PendingCount();
  // Walks from the newest bucket back to the first that began at or before the message. If none
  // did, the oldest bucket stands in with qualified left false.
  std::int32_t searched = oldestBucket_;
  bool qualified = false;
  for (std::int32_t n = 0; n < pending; ++n) {
    const std::int32_t b = (currentBucket_ - n + kBucketCount) % kBucketCount;
    if (Bucket(b).Time() <= tm) {
      searched = b;
      qualified = true;
      break;
    }
  }
  FrameBucket& found = *buckets_[static_cast<std::size_t>(searched)];
  if (qualified && tm - found.Time() < kBucketReach && found.AddEvent(message)) return;
  FrameBucket& current = *buckets_[static_cast<std::size_t>(currentBucket_)];
  // Reached when the message is older than the pending buckets, lies beyond the reach of the
  // bucket found, or was refused by it. On a tie the bucket found is taken.
  FrameBucket& nearer =
      std::fabs(tm - current.Time()) < std::fabs(tm - found.Time()) ? current : found;
  // A lap's timing record is what the replay's timing read-outs are made
  // of: one that comes from another machine well before or after the
  // pending buckets (a clock a little behind the sender's, a late relay) is
  // kept at the nearer bucket's edge rather than lost.
  const bool kept = message.Delivery() == VehicleMessage::kLocalOnly || replayformat::IsLapTiming(message);
  if (std::fabs(tm - nearer.Time()) >= kBucketReach && !kept) return;
  VehicleMessage moved;
  CopyMessage(moved, message);
  // Moves the time into the bucket's span: a message at 9.98 s that goes into a bucket begun at
  // 10.0 s is stored as 10.0 s. The work is done on a copy, as the caller's message is const.
  moved.time = std::clamp(tm, nearer.Time(), nearer.Time() + kBucketReach);
  nearer.AddEvent(moved);
}

// Starts a bucket at t, first writing out the oldest one if the ring is full.
void Vcr::NextBucket(float t) {
  if (PendingCount() == kBucketCount) WriteOldestBucket(false);
  if (currentBucket_ < 0) {
    currentBucket_ = 0;
    oldestBucket_ = 0;
  } else {
    // After a flush oldestBucket_ is -1 but currentBucket_ still points at the last bucket used,
    // so the new one follows it and becomes the oldest as well. This must be read before
    // currentBucket_ moves.
    const bool empty = PendingCount() == 0;
    currentBucket_ = (currentBucket_ + 1) % kBucketCount;
    if (empty) oldestBucket_ = currentBucket_;
    // A ring that could not be written loses its oldest bucket.
    else if (currentBucket_ == oldestBucket_) oldestBucket_ = (oldestBucket_ + 1) % kBucketCount;
  }
  buckets_[static_cast<std::size_t>(currentBucket_)]->Reset(t);
}

bool Vcr::WriteOldestBucket(bool force) {
  const std::int32_t pending = PendingCount();
  if (!(pending == kBucketCount || (force && pending > 0))) return false;
  FrameBucket& bucket = *buckets_[static_cast<std::size_t>(oldestBucket_)];
  // One bucket may give several blocks; WriteBlock is called until it returns 0, and each block
  // gets its own index entry.
  for (;;) {
    BlockIndexEntry entry;
    scratch_.bytes.clear();
    const std::int32_t count = bucket.WriteBlock(scratch_, entry.time);
    if (count == 0) break;
    // The offset is taken before the write, so that it marks the start of the block; CopyBlocks
    // seeks to it later.
    entry.offset = stream_.Tell();
    entry.count = static_cast<std::uint16_t>(count);
    if (!scratch_.WriteTo(stream_)) {
      TRACE(1, "Replay: a block could not be written to %s", tempName_.c_str());
      continue;
    }
    index_.push_back(entry);
    ++blockCount_;
    eventCount_ += static_cast<std::uint32_t>(count);
  }
  // The bucket leaves the ring whatever happened to its blocks, which is what lets the loop in
  // Flush come to an end.
  if (oldestBucket_ == currentBucket_) {
    // The ring is empty again; the next bucket follows the current one.
    oldestBucket_ = -1;
  } else {
    oldestBucket_ = (oldestBucket_ + 1) % kBucketCount;
  }
  return true;
}

// Thins one car's samples in the pending buckets by dropping those that interpolation between
// their neighbours reproduces closely enough. Buckets already written to the stream are out of its
// reach.
void Vcr::PruneSamples(std::int32_t slot, std::int32_t controlKind, bool isPlayer) {
  if (controlKind == SessionCar::kEmpty || slot < 0 || slot >= kSlots) return;
  std::array<std::int32_t, kPruneWindow> found{};
  std::int32_t k = 0;
  const std::int32_t pending = PendingCount();
  for (std::int32_t n = 0; n < pending && k < kPruneWindow; ++n) {
    const std::int32_t b = (currentBucket_ - n + kBucketCount) % kBucketCount;
    const FrameBucket& bucket = Bucket(b);
    if (bucket.Sample(slot) == nullptr) continue;
    // A kept mark shows how far an earlier call got, so only newer samples are gathered. In found,
    // index 0 is the newest and k - 1 the oldest.
    if (bucket.IsKept(slot)) break;
    found[static_cast<std::size_t>(k++)] = b;
  }
  if (k < kPruneMinimum) return;
  // Marks all but the two oldest samples found, so the next call stops at the newest of them.
  for (std::int32_t i = 0; i <= k - 3; ++i) buckets_[static_cast<std::size_t>(found[static_cast<std::size_t>(i)])]->SetKept(slot);
  const bool playerKeepsAll = settings.superPlayer && isPlayer && controlKind == SessionCar::kLocalPlayer;
  auto sample = [&](std::int32_t i) { return Bucket(found[static_cast<std::size_t>(i)]).Sample(slot); };
  std::int32_t anchor = k - 1;
  // Starting from the oldest, each anchor reaches for the newest sample that still allows
  // everything between to go. With k = 6 and anchor 5, if ends 3 and 2 pass but 1 fails, samples 4
  // and 3 are removed and 2 becomes the anchor. The oldest sample and the two newest are never
  // removed.
  while (anchor > 1) {
    std::int32_t good = -1;
    for (std::int32_t e = anchor - 2; e >= 1; --e) {
      bool all = true;
      for (std::int32_t i = anchor - 1; i > e && all; --i)
        all = CanDropSample(*sample(anchor), *sample(i), *sample(e), playerKeepsAll);
      if (!all) break;
      good = e;
    }
    // Nothing could be dropped, so the anchor moves one sample on.
    if (good < 0) good = anchor - 1;
    for (std::int32_t i = anchor - 1; i > good; --i)
      buckets_[static_cast<std::size_t>(found[static_cast<std::size_t>(i)])]->RemoveSample(slot);
    anchor = good;
  }
}

bool Vcr::CanDropSample(const VehicleMessage& earlier, const VehicleMessage& middle, const VehicleMessage& later,
                        bool playerKeepsAll) const {
  if (!FrameBucket::IsCarSample(earlier)) return false;
  // For the protected player, samples go only where the remaining gap is at most 0.02 s.
  if (playerKeepsAll && std::fabs(later.time - earlier.time) > 0.02f) return false;
  // From level 3 up, a change of part flags between the two ends keeps the samples between them.
  if (fidelity_ >= 3 && VSM::GetPartFlags(later.ReadU32(VSM::kStatusWord)) !=
                            VSM::GetPartFlags(earlier.ReadU32(VSM::kStatusWord)))
    return false;
  VehicleMessage interpolated;
  CarState::InterpolateFull(middle.time, earlier, later, interpolated);
  const Vector3 m = VSM::GetPosition(middle);
  const Vector3 i = VSM::GetPosition(interpolated);
  // Height errors weigh 2.5 times as much as sideways ones: 0.04 off in height counts as 0.10.
  const float dy = 2.5f * (m.y - i.y);
  const float e = (m.x - i.x) * (m.x - i.x) + dy * dy + (m.z - i.z) * (m.z - i.z);
  Matrix3 mm;
  Matrix3 im;
  Matrix3::FromAngles(VSM::GetOrientation(middle), mm);
  Matrix3::FromAngles(VSM::GetOrientation(interpolated), im);
  Matrix3 r;
  // The transpose of a rotation matrix is its inverse, so r is the turn that separates the two
  // orientations, and the length of its rotation vector is the angle between them.
  r.Multiply(mm.Transposed(), im);
  Quaternion q;
  Quaternion::FromMatrix(r, q);
  Vector3 rotation;
  q.ToRotationVector(rotation);
  const float a = rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z;
  const Fidelity tolerance = FidelityOf(fidelity_);
  // Both errors are squared sums, so the tolerances are squared too and no root is needed.
  return e <= tolerance.position * tolerance.position && a <= tolerance.rotation * tolerance.rotation;
}
