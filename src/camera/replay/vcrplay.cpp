// The playing side of the Vcr: reading a replay, placing the cars and the
// trackside objects at the playback time, and replaying the recorded records.
#include <algorithm>
#include <cmath>

#include "app/services/ai.h"
#include "camera/replay/replaybytes.h"
#include "camera/replay/vcr.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "vehicle/slots/slot.h"

using VSM = VehicleStateMessage;

namespace {

// Only the first float of the position is tested. A value of kStalePosition or more is a marker
// and not a place, so such a sample must not be shown or interpolated.
bool IsStale(const VehicleMessage& sample) { return sample.ReadFloat(VSM::kPosition) >= Vcr::kStalePosition; }

// Both ends count as inside: samples at 10.0 and 10.125 bracket 10.0, 10.05 and 10.125. A pair
// that brackets x needs no new samples from the file.
bool Brackets(const CarState& pair, float x) {
  return !CarState::IsEmptyBefore(pair.before) && pair.before.time <= x && !CarState::IsEmptyAfter(pair.after) &&
         pair.after.time >= x;
}

}  // namespace

// Whatever is still open is closed first, since it uses the same stream_. The mode changes only
// after the header has been read, so a refused file leaves a closed stream and a reason in error_.
bool Vcr::OpenPlayback(const std::string& fileName) {
  Close(true);
  error_.clear();
  if (!stream_.OpenRead(fileName, 0)) {
    error_ = "the file cannot be opened";
    return false;
  }
  if (!ReadHeader()) {
    TRACE(1, "Replay: %s is refused: %s", fileName.c_str(), error_.c_str());
    stream_.Reset();
    return false;
  }
  streamMode_ = kPlaybackMode;
  playbackName_ = fileName;
  previousTime = start;
  currentTime = start;
  SeekTo(start);
  // SeekTo has left both times equal, which ApplyPlaybackTime would take for a pause; the flag
  // makes the first step place the cars all the same.
  fullUpdate_ = true;
  return true;
}

// Reads the whole file once, because blocks carry an event count but no byte length: the next
// block is found only by reading through the events of the one before. The same pass fills the
// block index and the lap timings. A file cut short among its blocks still opens; only a bad
// header is refused.
bool Vcr::ReadHeader() {
  ReplayInput in(stream_);
  header_ = ReplayHeader{};
  if (!CheckMagicAndVersion(in, header_.version) || !ReadHeaderBody(in, header_, project_)) {
    error_ = in.Error();
    return false;
  }
  for (auto& list : drivers_) list.clear();
  for (const ReplayDriverRecord& record : header_.drivers) {
    // The slot can index the array unchecked because ReadHeaderBody drops the records of slots
    // past the last.
    Driver& driver = drivers_[record.slotId].emplace_back();
    driver.record = record;
    driver.pair.Reset();
  }
  index_.clear();
  cursor_ = -1;
  ClearTimings();
  VehicleMessage event;
  for (std::uint32_t n = 0; header_.hasBlocks && n < header_.blockCount; ++n) {
    BlockIndexEntry entry;
    // Taken before the block header is read, as ReadBlockAt seeks here and reads that header
    // again.
    entry.offset = stream_.Tell();
    if (!ReadBlockHeader(in, entry.time, entry.count)) break;
    for (std::uint32_t e = 0; e < entry.count && !in.Failed(); ++e) {
      if (!ReadEvent(in, entry.time, event)) break;
      // Runs before the block is known to be whole, so lap times from a block that is then cut
      // short are still collected, although the block stays out of the index.
      if (replayformat::IsLapTiming(event)) AddTiming(event);
    }
    if (in.Failed()) break;
    index_.push_back(entry);
  }
  if (in.Failed()) {
    // What was read whole is kept; the rest of a cut-short file is not there.
    TRACE(1, "Replay: the file stops after %zu of its %u blocks (%s)", index_.size(), header_.blockCount,
          in.Error().c_str());
  }
  if (header_.durationOnly) {
    // The range begins at the first block: one at 12.5 with a duration of 100 gives 12.5 to 112.5.
    start = index_.empty() ? 0.0f : index_.front().time;
    end = start + header_.duration;
  } else {
    start = header_.start;
    end = header_.end;
  }
  // The block count is what was really indexed, while the event count stays as the header
  // announced it; the two can disagree for a file cut short.
  blockCount_ = static_cast<std::uint32_t>(index_.size());
  eventCount_ = header_.eventCount;
  return true;
}

// Also writes the result back into header_. The fallback search covers slots 0 to 103, so slot 104
// results only from a stored value of 104 or more. If no slot searched has a driver, the clamped
// stored slot stands.
std::int32_t Vcr::CheckPlayerSlot() {
  std::int32_t slot = std::clamp<std::int32_t>(header_.playerSlot, 0, kSlots - 1);
  if (drivers_[static_cast<std::size_t>(slot)].empty()) {
    for (std::int32_t s = 0; s < kTimingSlots; ++s) {
      if (!drivers_[static_cast<std::size_t>(s)].empty()) {
        slot = s;
        break;
      }
    }
  }
  header_.playerSlot = static_cast<std::uint8_t>(slot);
  return slot;
}

// The first record that covers t wins. GatherSamples and ScanBlock choose in the same way, so the
// pair they fill is the one SlotStateAt reads. The pointer holds only until the driver lists are
// rebuilt.
const Vcr::Driver* Vcr::DriverAt(std::int32_t slot, float t) const {
  if (slot < 0 || slot >= kSlots) return nullptr;
  for (const Driver& driver : drivers_[static_cast<std::size_t>(slot)])
    if (driver.record.Covers(t)) return &driver;
  return nullptr;
}

void Vcr::SeekTo(double t) {
  previousTime = currentTime;
  currentTime = std::isfinite(t) ? t : start;
  if (instantActive) {
    // An instant replay stops at the ends of its range instead of wrapping round.
    currentTime = std::clamp(currentTime, static_cast<double>(start), static_cast<double>(end));
    return;
  }
  const double length = static_cast<double>(end) - start;
  // A range without length has nowhere to wrap to.
  if (!(length > 0.0)) {
    currentTime = start;
    return;
  }
  // Whole turns of the range at once: the result is what stepping by its
  // length would reach, however far away the time asked for lies.
  if (currentTime > end) {
    // For a range of 100 to 200, asking for 205 gives 105 with previousTime 205, so the next step
    // sees a jump back across the range. Asking for 300 leaves a remainder of 0, which is turned
    // into a full length and lands on the end, 200.
    double turn = std::fmod(currentTime - start, length);
    if (turn == 0.0) turn = length;
    currentTime = std::clamp(start + turn, static_cast<double>(start), static_cast<double>(end));
    previousTime = currentTime + length;
  } else if (currentTime < start) {
    // The mirror case: 95 in a range of 100 to 200 gives 195, with previousTime 95. The clamp
    // keeps rounding from pushing the result outside the range.
    const double turn = std::fmod(start - currentTime, length);
    currentTime = std::clamp(turn > 0.0 ? start - turn + length : static_cast<double>(start),
                             static_cast<double>(start), static_cast<double>(end));
    previousTime = currentTime - length;
  }
}

// The field is matched to the driver records first, so that GatherSamples places the right cars,
// and the events follow once the cars stand at the new time. previousTime is not moved here:
// SeekTo must run before each step, or the same span of events is sent again.
void Vcr::ApplyPlaybackTime() {
  if (currentTime == previousTime && !fullUpdate_) return;
  if (followDriverRecords && !instantActive) followDriverRecords(static_cast<float>(currentTime));
  GatherSamples(static_cast<float>(currentTime));
  ReplayEvents(static_cast<float>(currentTime));
  fullUpdate_ = false;
}

// The entry must be a valid position in the index; it is not checked. On false, events still holds
// what was read before the failure, so with 40 announced and 12 read it ends up with 12.
bool Vcr::ReadBlockAt(std::int32_t entry, std::vector<VehicleMessage>& events) {
  events.clear();
  const BlockIndexEntry& block = index_[static_cast<std::size_t>(entry)];
  // A recording is read through the instant replay's own reader.
  FileStream& source = streamMode_ == kRecordingMode ? instantReader_ : stream_;
  if (!source.IsOpen() || source.Seek(block.offset) != block.offset) return false;
  ReplayInput in(source);
  float time = 0.0f;
  std::uint16_t count = 0;
  if (!ReadBlockHeader(in, time, count)) return false;
  events.resize(count);
  for (std::uint16_t e = 0; e < count; ++e) {
    if (!ReadEvent(in, time, events[e])) {
      events.resize(e);
      return false;
    }
  }
  return true;
}

// Takes only class 0 events, the sampled states; the higher classes are left to ReplayEvents. A
// car sample goes to the driver who covers the playback time x, not the sample's own time, and
// only if needs marks the slot, so pairs that already bracket x stay untouched.
bool Vcr::ScanBlock(std::int32_t entry, float x, const std::vector<bool>& needs) {
  const bool whole = ReadBlockAt(entry, blockEvents_);
  for (const VehicleMessage& event : blockEvents_) {
    if (event.Class() != 0) continue;
    if (event.Type() <= 5) {
      objects_.AddSample(event);
    } else if (FrameBucket::IsCarSample(event) && needs[static_cast<std::size_t>(event.SlotId())]) {
      for (Driver& driver : drivers_[static_cast<std::size_t>(event.SlotId())]) {
        if (driver.record.Covers(x)) {
          driver.pair.KeepLatest(x, event);
          break;
        }
      }
    }
  }
  return whole;
}

void Vcr::GatherSamples(float x) {
  std::vector<bool> needs(kSlots, false);
  for (std::int32_t s = 0; s < kSlots; ++s) {
    for (Driver& driver : drivers_[static_cast<std::size_t>(s)]) {
      if (!driver.record.Covers(x)) continue;
      if (!Brackets(driver.pair, x)) {
        // A pair that no longer brackets x is emptied at both ends, so that samples left from
        // another playback time cannot be mixed with the new ones.
        driver.pair.Reset();
        needs[static_cast<std::size_t>(s)] = true;
      }
      break;
    }
  }
  objects_.Prepare(x);
  const bool anyNeed = std::find(needs.begin(), needs.end(), true) != needs.end();
  // While paused, with every pair bracketing x and no object tracks, the file is not read at all.
  if (!index_.empty() && (anyNeed || !objects_.Tracks().empty() || currentTime != previousTime)) {
    auto lacks = [&](bool later) {
      for (std::int32_t s = 0; s < kSlots; ++s) {
        if (!needs[static_cast<std::size_t>(s)]) continue;
        const Driver* driver = DriverAt(s, x);
        if (driver == nullptr) continue;
        if (later ? CarState::IsEmptyAfter(driver->pair.after) : CarState::IsEmptyBefore(driver->pair.before))
          return true;
      }
      return later ? !objects_.HasAllLater() : !objects_.HasAllEarlier();
    };
    const auto size = static_cast<std::int32_t>(index_.size());
    // Relies on the index being in time order. Past the last block the search gives the end, which
    // the next line pulls back to the last entry.
    const auto first = std::lower_bound(index_.begin(), index_.end(), x,
                                        [](const BlockIndexEntry& e, float t) { return e.time < t; });
    const std::int32_t startEntry = std::min(static_cast<std::int32_t>(first - index_.begin()), size - 1);
    cursor_ = startEntry;
    const float previous = static_cast<float>(previousTime);
    for (std::int32_t e = startEntry, n = 0; e >= 0 && n < kMaxScanBlocks; --e, ++n) {
      ScanBlock(e, x, needs);
      const float time = index_[static_cast<std::size_t>(e)].time;
      // Goes on while an earlier sample is lacking, and also across the blocks passed since the
      // previous step, so that their object samples are taken in. kMaxScanBlocks bounds the
      // reading per step.
      if (!(lacks(false) || (x > previous && time >= previous))) break;
    }
    std::int32_t forward = startEntry;
    // A block's events lie at or after its time, so the block before x can hold samples on both
    // sides of it. With blocks at 10.0, 10.05 and 10.1 and x at 10.07, the backward scan starts at
    // 10.1 and the forward scan at 10.05.
    if (index_[static_cast<std::size_t>(forward)].time > x) --forward;
    for (std::int32_t e = forward, n = 0; e >= 0 && e < size && n < kMaxScanBlocks; ++e, ++n) {
      ScanBlock(e, x, needs);
      const float time = index_[static_cast<std::size_t>(e)].time;
      if (!(lacks(true) || (x < previous && time <= previous))) break;
    }
  }
  // The cars are placed only now, because SlotStateAt reads the pairs the scans above have filled.
  if (session.activeSlots && session.slot) {
    session.activeSlots(activeIds_);
    for (std::int32_t id : activeIds_) {
      Slot* slot = session.slot(id);
      if (slot != nullptr) ApplySlotState(*slot);
    }
  }
  objects_.DropStale();
  if (applyObject) objects_.ApplyAll(applyObject);
}

// Reads only the pair already gathered, so GatherSamples must have run for this time. With one end
// missing, the state is made from the other sample alone.
bool Vcr::SlotStateAt(std::int32_t slot, float t, VehicleMessage& out) const {
  const Driver* driver = DriverAt(slot, t);
  if (driver == nullptr) return false;
  const CarState& pair = driver->pair;
  const bool hasEarlier = !CarState::IsEmptyBefore(pair.before);
  const bool hasLater = !CarState::IsEmptyAfter(pair.after);
  // At a sample's own time the car is the sample itself, whichever end of
  // the pair holds it (interpolating to the later end could turn the angles)
  // and whatever the other end is: a stale neighbour, as a remote car has
  // when its states stopped for a while, does not hide a fresh sample, so the
  // pose at a time does not hang on the time played before it.
  for (const VehicleMessage* end : {&pair.before, &pair.after}) {
    if (end->time == t && !IsStale(*end)) {
      CopyMessage(out, *end);
      return true;
    }
  }
  if (!hasEarlier) {
    if (!hasLater || IsStale(pair.after)) return false;
    CarState::Correct(t, pair.after, out, false, 0.0f);
    return true;
  }
  if (IsStale(pair.before)) return false;
  if (!hasLater) {
    CarState::Correct(t, pair.before, out, false, 0.0f);
    return true;
  }
  // There is no path between a real place and the stale marker: with a fresh sample at 10 and a
  // stale one at 14, the car shows at 10 but not at 11.
  if (IsStale(pair.after)) return false;
  CarState::InterpolateFull(t, pair.before, pair.after, out);
  return true;
}

void Vcr::ApplySlotState(Slot& slot) {
  VehicleMessage state;
  const float t = static_cast<float>(currentTime);
  // The state is applied only if one was found, and a car that refuses it is parked as well.
  const bool shown = SlotStateAt(slot.Id(), t, state) && slot.ApplyStateMessage(state, currentTime);
  slot.SetShown(shown);
  if (shown) return;
  // A car the replay does not show at this time waits out of the way, at
  // the first garage spot of the first pit group.
  Vector3 position;
  Vector3 angles;
  Linked<AIDatabaseService>().GetGarageLocation(0, 0, position, angles);
  slot.ParkAt(position, angles);
}

// Sends the events of the span between previousTime and t, then gives each active car its event
// step. The car step also runs when no time has passed, as in a full update while paused.
void Vcr::ReplayEvents(float t) {
  const float previous = static_cast<float>(previousTime);
  float lo = std::min(previous, t);
  float hi = std::max(previous, t);
  const bool forward = t >= previous;
  if (lo != hi && !index_.empty()) {
    // A long jump replays only the part nearest the new time: from 100 to 160 that is 158.333 to
    // 160, and from 160 back to 100 it is 100 to 101.667.
    if (forward)
      lo = std::max(lo, hi - kEventSpan);
    else
      hi = std::min(hi, lo + kEventSpan);
    auto first = std::lower_bound(index_.begin(), index_.end(), lo,
                                  [](const BlockIndexEntry& e, float time) { return e.time < time; });
    // Blocks are chosen by their start time and sent whole; single events are not compared with lo
    // and hi.
    for (auto e = first; e != index_.end() && e->time <= hi; ++e) {
      ReadBlockAt(static_cast<std::int32_t>(e - index_.begin()), blockEvents_);
      // The handler must not start another scan or replay, as that would refill blockEvents_
      // during this loop.
      for (const VehicleMessage& event : blockEvents_)
        if (event.Class() >= 1 && replayedEvent) replayedEvent(event);
    }
    if (dispatchReplayed) dispatchReplayed();
  }
  if (vehicleEventStep && session.activeSlots && session.slot) {
    // True when the span passes a multiple of 1/40 s: 10.01 to 10.03 goes from 400 to 401, while
    // 10.01 to 10.02 stays at 400.
    const bool crossed = std::floor(40.0f * hi) != std::floor(40.0f * lo);
    session.activeSlots(activeIds_);
    for (std::int32_t id : activeIds_) {
      Slot* slot = session.slot(id);
      if (slot != nullptr) vehicleEventStep(*slot, crossed);
    }
  }
}

// Only slots below kTimingSlots have a timing array; messages of higher slots are ignored.
void Vcr::AddTiming(const VehicleMessage& message) {
  const std::int32_t slot = message.SlotId();
  if (slot >= kTimingSlots) return;
  timings_[static_cast<std::size_t>(slot)].Add(message);
}

// A slot out of range gives the default values, all -1, just like a time with nothing known.
TimingValues Vcr::GetTimingAt(std::int32_t slot, float c) const {
  if (slot < 0 || slot >= kTimingSlots) return {};
  return timings_[static_cast<std::size_t>(slot)].At(c);
}

// ReadHeader calls this before it collects lap times, so that those of an earlier session do not
// mix with the new ones.
void Vcr::ClearTimings() {
  for (TimingArray& timing : timings_) timing.Clear();
}
