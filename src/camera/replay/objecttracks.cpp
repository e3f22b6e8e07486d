/*
 * Keeps, for each recorded trackside object, the recorded states on both sides of the playback
 * time and blends them into one state to show. Prepare stores the time and empties the sides that
 * no longer bracket it, AddSample offers recorded messages to fill them, and ApplyAll interpolates
 * and hands the result out. DropStale measures a track's last use against the time last given to
 * Prepare.
 */
#include "camera/replay/objecttracks.h"

#include <algorithm>
#include <cmath>

namespace {
bool IsSet(const CarState& pair, bool later) {
  return later ? !CarState::IsEmptyAfter(pair.after) : !CarState::IsEmptyBefore(pair.before);
}
}  // namespace

void ObjectTracks::Clear() {
  tracks_.clear();
  time_ = -1e37f;
}

void ObjectTracks::Prepare(float x) {
  time_ = x;
  for (Track& track : tracks_) {
    CarState& pair = track.pair;
    const bool before = IsSet(pair, false);
    const bool after = IsSet(pair, true);
    if (before && after && pair.before.time <= x && pair.after.time >= x) continue;
    // Playback has passed the later state, so it becomes the earlier one and the later side is
    // marked empty. A pair at 10 s and 12 s asked for 13 s keeps 12 s as its earlier state.
    if (after && x > pair.after.time) {
      pair.before = pair.after;
      pair.after.time = CarState::kNoTime;
    } else if (before && x < pair.before.time) {
      pair.after = pair.before;
      pair.before.time = -CarState::kNoTime;
    } else {
      pair.Reset();
    }
  }
}

void ObjectTracks::AddSample(const VehicleMessage& message) {
  const std::uint16_t id = message.ReadU16(0);
  const std::int32_t type = message.Type();
  auto found = std::find_if(tracks_.begin(), tracks_.end(),
                            [&](const Track& track) { return track.type == type && track.id == id; });
  if (found == tracks_.end()) {
    Track& track = tracks_.emplace_back();
    track.pair.Reset();
    track.lastUse = time_;
    track.type = type;
    track.id = id;
    found = tracks_.end() - 1;
  }
  found->pair.KeepLatest(time_, message);
}

bool ObjectTracks::HasAllEarlier() const {
  return std::all_of(tracks_.begin(), tracks_.end(), [](const Track& t) { return IsSet(t.pair, false); });
}

bool ObjectTracks::HasAllLater() const {
  return std::all_of(tracks_.begin(), tracks_.end(), [](const Track& t) { return IsSet(t.pair, true); });
}

void ObjectTracks::DropStale() {
  std::erase_if(tracks_, [this](const Track& track) {
    const bool oneSide = !IsSet(track.pair, false) || !IsSet(track.pair, true);
    // The sign is ignored because playback also runs backwards.
    return oneSide && std::fabs(track.lastUse - time_) > kStaleSeconds;
  });
}

void ObjectTracks::ApplyAll(const Apply& apply) {
  for (Track& track : tracks_) {
    CarState& pair = track.pair;
    const bool before = IsSet(pair, false);
    const bool after = IsSet(pair, true);
    if (!before && !after) continue;
    // The missing side is filled in a copy, so the track's own gap stays visible to HasAllEarlier,
    // HasAllLater and DropStale.
    CarState filled = pair;
    if (!before) filled.before = filled.after;
    if (!after) filled.after = filled.before;
    VehicleMessage state;
    filled.Interpolate(time_, state, 0.0f);
    track.lastUse = state.time;
    apply(track.type, state);
  }
}
