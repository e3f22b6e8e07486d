/*
 * Keeps the latest state received for each remote car and turns it into the pose to show.
 * StoreVehicleSample filters a record, decodes it into the slot's CarState and updates the link
 * weight; SmoothRemoteVehicle later extrapolates that state to the wanted time, blends it through
 * the slot's smoothing and sets the flags. Contacts alter the stored state and the smoothed pose
 * together. The latency queries go from slot to owning node and ask LinkStats.
 */
#include "net/session/remotesamples.h"

#include <cmath>

#include "foundation/base/trace.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "net/session/linkstats.h"

namespace {

using VSM = VehicleStateMessage;

// Past the packed position's reach no track lies: a state out there is a
// fault of its sender.
constexpr float kFarthestLevel = 32768.0f;
constexpr float kFarthestHeight = 4096.0f;
constexpr float kLargestAngle = 1000.0f;
constexpr std::int32_t kLastRaceSlot = 103;

// A record that is not a full state, or is shorter than one, has only its time checked, as the
// pose fields are read from full records alone. NaN fails each comparison and so is rejected with
// the large values: x = 40000 is dropped, as is a height of 5000.
bool PlausibleState(const VehicleMessage& record) {
  if (!std::isfinite(record.time)) return false;
  if (!VSM::IsFullState(record) || record.Length() < VSM::kFullLength) return true;
  const Vector3 p = VSM::GetPosition(record);
  const Vector3 a = VSM::GetOrientation(record);
  return std::fabs(p.x) <= kFarthestLevel && std::fabs(p.z) <= kFarthestLevel && std::fabs(p.y) <= kFarthestHeight &&
         std::fabs(a.x) <= kLargestAngle && std::fabs(a.y) <= kLargestAngle && std::fabs(a.z) <= kLargestAngle;
}

}  // namespace

// The springs are set when a slot is loaded (ResetSlot): they read the
// multiplayer options, which may not exist yet while the session object is
// made among the program's other global objects.
RemoteSamples::RemoteSamples(LinkStats& stats, LinkStatsSession& session) : stats_(stats), session_(session) {
  ResetAllSamples();
}

RemoteSamples::Entry* RemoteSamples::At(std::int32_t slot) {
  // Null for a slot outside 0 to 104; the public methods taking a slot rely on this for their
  // range check.
  return slot >= 0 && slot < kSlots ? &entries_[static_cast<std::size_t>(slot)] : nullptr;
}

const RemoteSamples::Entry* RemoteSamples::At(std::int32_t slot) const {
  return slot >= 0 && slot < kSlots ? &entries_[static_cast<std::size_t>(slot)] : nullptr;
}

void RemoteSamples::ResetAllSamples() {
  for (Entry& entry : entries_) entry.state.Reset();
}

void RemoteSamples::ResetSlot(std::int32_t slot) {
  Entry* entry = At(slot);
  if (entry == nullptr) return;
  entry->smoothing.Reset();
  entry->flags = {};
  // The statistics are kept by node, so the reset goes to whoever owns the slot at this moment.
  stats_.ResetNode(session_.OwnerOfSlot(slot));
}

bool RemoteSamples::StoreVehicleSample(std::int32_t slot, const VehicleMessage& record, float sessionTime) {
  Entry* entry = At(slot);
  if (entry == nullptr) return true;
  if (!PlausibleState(record)) {
    TRACE(1, "Slot %d: a received state out of any range is dropped", slot);
    return true;
  }
  // The old time must be taken before Decode, which may replace it; the weight update needs the
  // time of the state before this one.
  const float previous = entry->state.lastTime;
  if (entry->state.Decode(record)) stats_.UpdateSlotWeight(slot, previous, sessionTime);
  return true;
}

RemoteSamples::Flags RemoteSamples::FlagsOf(std::int32_t slot) const {
  const Entry* entry = At(slot);
  return entry != nullptr ? entry->flags : Flags{};
}

bool RemoteSamples::SmoothRemoteVehicle(std::int32_t slot, VehicleMessage& out, float t, std::int32_t sessionType) {
  Entry* entry = At(slot);
  if (entry == nullptr) return false;
  const VehicleMessage& stored = entry->state.after;
  const bool empty = CarState::IsEmptyAfter(stored);
  // The absolute value treats a state stamped ahead of t like one equally far behind.
  const float age = std::fabs(t - stored.time);
  const bool sameSession = !empty && stored.SessionType() == sessionType;
  // Clearing first means that an empty slot, a different session type or an old state leaves the
  // car neither shown nor collidable.
  entry->flags = {};
  // With a fade threshold of 0.5 and an extrapolation time of 1.0, an age of 0.3 sets both flags,
  // 0.7 sets shown only and 1.2 sets neither. A pose is still produced in the last case, so
  // callers must look at the flags as well as the return value.
  if (sameSession && age <= session_.CollisionFadeThreshold()) {
    entry->flags = {true, true};
  } else if (sameSession && age <= session_.ExtrapolationTime()) {
    entry->flags.shown = true;
  }
  if (empty) return false;
  VehicleMessage earlier;
  // The stored state is extrapolated to two moments one smoothing step apart, giving Follow both
  // the target and where it was a step earlier. The ground clamp comes last because smoothing
  // could move the pose again.
  CarState::Correct(t - RemoteSmoothing::kStep, stored, earlier, true, 0.0f);
  CarState::Correct(t, stored, out, true, 0.0f);
  entry->smoothing.Follow(earlier, out, stats_.SlotWeight(slot), out);
  ClampCarStateToGround(out, 0.0f);
  return true;
}

const VehicleMessage* RemoteSamples::GetRemoteSampleState(std::int32_t slot) const {
  const Entry* entry = At(slot);
  if (entry == nullptr || CarState::IsEmptyAfter(entry->state.after)) return nullptr;
  // The pointer leads into the slot's entry, so later stores, moves and resets change what it
  // shows.
  return &entry->state.after;
}

bool RemoteSamples::LatestStateTime(std::int32_t slot, double& time) const {
  const VehicleMessage* state = GetRemoteSampleState(slot);
  if (state == nullptr) return false;
  time = state->time;
  return true;
}

void RemoteSamples::MoveSample(std::int32_t slot, const Vector3& offset) {
  Entry* entry = At(slot);
  // A single non-finite offset would spoil the shown pose for later frames, so it is refused.
  if (entry == nullptr || !IsFinite(offset)) return;
  if (!CarState::IsEmptyAfter(entry->state.after) && VSM::IsFullState(entry->state.after))
    VSM::SetPosition(entry->state.after, VSM::GetPosition(entry->state.after) + offset);
  // The shown position moves by the same offset, even with no full state stored; otherwise
  // smoothing would see a gap between the two and pull the car back.
  entry->smoothing.shownPosition += offset;
}

void RemoteSamples::AddSampleVelocity(std::int32_t slot, const Vector3& change) {
  Entry* entry = At(slot);
  if (entry == nullptr || !IsFinite(change)) return;
  if (!CarState::IsEmptyAfter(entry->state.after) && VSM::IsFullState(entry->state.after))
    VSM::PackLinearVelocity(entry->state.after, VSM::UnpackLinearVelocity(entry->state.after) + change);
  // As with the position, the shown velocity takes the same change so that smoothing does not work
  // against the knock.
  entry->smoothing.shownVelocity += change;
}

RemoteSmoothing* RemoteSamples::Smoothing(std::int32_t slot) {
  Entry* entry = At(slot);
  return entry != nullptr ? &entry->smoothing : nullptr;
}

std::int32_t RemoteSamples::OwnerForLatency(std::int32_t slot) {
  // Slots above 103 are charged to node 0 without asking for an owner.
  return slot > kLastRaceSlot ? 0 : session_.OwnerOfSlot(slot);
}

float RemoteSamples::GetSlotLatency(std::int32_t slot) {
  const std::int32_t owner = OwnerForLatency(slot);
  if (owner < 0) return 0.0f;
  // The estimate starts as unknown, so that value is returned if GetLatency writes nothing.
  float estimate = LinkStats::kUnknownLatency;
  stats_.GetLatency(owner, estimate, false);
  return estimate;
}

bool RemoteSamples::IsLaggy(std::int32_t slot, float threshold) {
  // A negative threshold selects the limit that also ends collisions in SmoothRemoteVehicle. An
  // estimate exactly at the threshold is not laggy.
  if (threshold < 0.0f) threshold = session_.CollisionFadeThreshold();
  float estimate = LinkStats::kUnknownLatency;
  stats_.GetLatency(OwnerForLatency(slot), estimate, false);
  return std::fabs(estimate) > threshold;
}
