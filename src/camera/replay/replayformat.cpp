/*
 * Defines the byte layout of a replay file, with each writer matched by a reader that takes the
 * same fields in the same order. A file holds the magic and version, the session's names and
 * flags, the driver records, the studio project block, the counts with the time range, and then
 * blocks of events. CheckMagicAndVersion must run before ReadHeaderBody, which continues from
 * where it stopped. Event times are stored as one-byte steps from their block's time, so a block's
 * header has to be read before its events.
 */
#include "camera/replay/replayformat.h"

#include <cmath>
#include <span>

#include "camera/replay/replaybytes.h"
#include "camera/replay/studioprojectblock.h"
#include "foundation/files/filestream.h"

namespace replayformat {

// Rounds to the nearest step and holds the result within a byte: a scaled value of -3 gives 0 and
// 300 gives 255. An event too far after its block's time therefore comes back earlier than it was.
std::uint8_t EventOffset(float eventTime, float blockTime) {
  const float scaled = std::round((eventTime - blockTime) * kOffsetScale);
  // Written as a negated comparison so that a NaN also gives 0 instead of reaching the cast.
  if (!(scaled > 0.0f)) return 0;
  return scaled >= 255.0f ? 255 : static_cast<std::uint8_t>(scaled);
}

float EventTime(float blockTime, std::uint8_t offset) { return blockTime + static_cast<float>(offset) * kOffsetUnit; }

bool IsLapTiming(const VehicleMessage& message) { return message.Class() >= 3 && message.Type() == 6; }

}  // namespace replayformat

using namespace replayformat;

// Both ends are inclusive and kOpenTime leaves its end unbounded. A record from 10 to 20 covers 10
// and 20 themselves, so two records that share a border both cover it.
bool ReplayDriverRecord::Covers(float t) const {
  return (start == kOpenTime || start <= t) && (end == kOpenTime || end >= t);
}

void WriteDriverRecord(ReplayBytes& out, const ReplayDriverRecord& record) {
  // The length goes into a single byte, and the reader refuses a name above kMaxDriverName, so a
  // longer name is cut here.
  const std::size_t nameLength = std::min(record.driverName.size(), kMaxDriverName);
  out.U8(record.slotId);
  out.U8(static_cast<std::uint8_t>(nameLength));
  out.Raw(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(record.driverName.data()), nameLength));
  // The length of the second text, which is written empty. ReadDriverRecord still expects this
  // byte and skips as many bytes as it announces.
  out.U8(0);
  out.FixedText(record.vehicleFile, kTextField);
  out.FixedText(record.skin, kTextField);
  out.Raw(record.upgradeCode);
  out.F32(record.start);
  out.F32(record.end);
}

void WriteHeaderStart(ReplayBytes& out, const ReplayHeader& header, const StudioProjectBlock& project) {
  for (char c : kMagic) out.U8(static_cast<std::uint8_t>(c));
  out.F32(kVersion);
  // Each of the four names is cut to kMaxString, the same limit at which ReadHeaderBody refuses
  // the file.
  out.String(header.mod.substr(0, kMaxString));
  out.String(header.season.substr(0, kMaxString));
  out.String(header.sceneFile.substr(0, kMaxString));
  out.String(header.waypointFile.substr(0, kMaxString));
  out.U8(header.playerSlot);
  // The session type takes the low seven bits and private qualifying the top one: type 5 with
  // private qualifying is stored as 0x85, and the reader splits it into 5 and true again.
  out.U8(static_cast<std::uint8_t>((header.sessionType & 0x7F) | (header.privateQualifying ? 0x80 : 0)));
  out.I16(header.raceStartingTime);
  out.U32(static_cast<std::uint32_t>(header.drivers.size()));
  for (const ReplayDriverRecord& record : header.drivers) WriteDriverRecord(out, record);
  project.WriteBinary(out);
}

void WriteHeaderCounts(ReplayBytes& out, std::uint32_t blocks, std::uint32_t events, float start, float end) {
  out.U32(blocks);
  out.U32(events);
  // Takes the place where a duration-only header has its duration. It must stay below kRangeLimit,
  // or ReadHeaderBody would take it for a duration and leave the three floats after it unread.
  out.F32(kRangeMarker);
  out.F32(start);
  out.F32(end);
  out.F32(end - start);
}

void WriteBlockHeader(ReplayBytes& out, float time, std::uint16_t count) {
  out.F32(time);
  out.U16(count);
}

void WriteEvent(ReplayBytes& out, const VehicleMessage& message, float blockTime) {
  out.U32(message.header);
  out.U8(EventOffset(message.time, blockTime));
  out.Raw(std::span<const std::uint8_t>(message.payload.data(), message.UsedLength()));
}

bool CheckMagicAndVersion(ReplayInput& in, float& version) {
  // Goes back to the start of the data first, so the check does not depend on where the stream
  // stood.
  if (!in.Stream().SeekDataStart()) {
    in.Refuse("the file cannot be read");
    return false;
  }
  std::array<std::uint8_t, 4> magic{};
  // Both fields are read before either is judged, so a file shorter than these eight bytes is
  // reported as ending early.
  if (!in.Raw(magic) || !in.F32(version)) return false;
  for (std::size_t i = 0; i < magic.size(); ++i) {
    if (magic[i] != static_cast<std::uint8_t>(kMagic[i])) {
      in.Refuse("it is not a replay file");
      return false;
    }
  }
  // An exact comparison works because the writer stores the bits of this same constant.
  if (version != kVersion) {
    in.Refuse("its version " + std::to_string(version) + " is not 1.05");
    return false;
  }
  return true;
}

namespace {

bool ReadDriverRecord(ReplayInput& in, ReplayDriverRecord& record) {
  std::uint8_t nameLength = 0;
  if (!in.U8(record.slotId) || !in.U8(nameLength)) return false;
  if (nameLength > kMaxDriverName) {
    in.Refuse("a driver name is " + std::to_string(nameLength) + " bytes long");
    return false;
  }
  record.driverName.assign(nameLength, '\0');
  std::uint8_t secondLength = 0;
  if (!in.Raw(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(record.driverName.data()), nameLength)) ||
      !in.U8(secondLength))
    return false;
  if (secondLength > kMaxSecondText) {
    in.Refuse("a driver record's second text is " + std::to_string(secondLength) + " bytes long");
    return false;
  }
  return in.Skip(secondLength) && in.FixedText(record.vehicleFile, kTextField) &&
         in.FixedText(record.skin, kTextField) && in.Raw(record.upgradeCode) && in.F32(record.start) &&
         in.F32(record.end);
}

}  // namespace

bool ReadHeaderBody(ReplayInput& in, ReplayHeader& header, StudioProjectBlock& project) {
  std::uint8_t flags = 0;
  if (!in.String(header.mod, kMaxString, "the mod name") || !in.String(header.season, kMaxString, "the season") ||
      !in.String(header.sceneFile, kMaxString, "the scene file name") ||
      !in.String(header.waypointFile, kMaxString, "the waypoint file name") || !in.U8(header.playerSlot) ||
      !in.U8(flags) || !in.I16(header.raceStartingTime))
    return false;
  header.sessionType = flags & 0x7F;
  header.privateQualifying = (flags & 0x80) != 0;
  std::uint32_t recordCount = 0;
  if (!in.U32(recordCount)) return false;
  header.drivers.clear();
  // Each record takes at least its fixed bytes, so the loop ends with the file.
  for (std::uint32_t n = 0; n < recordCount; ++n) {
    ReplayDriverRecord record;
    if (!ReadDriverRecord(in, record)) return false;
    // A record for a slot out of range is read in full and then dropped, which keeps the stream at
    // the start of the next record.
    if (record.slotId < kSlotCount) header.drivers.push_back(std::move(record));
  }
  if (!project.ReadBinary(in)) return false;
  // A file that ends here announces no blocks.
  std::uint32_t blocks = 0;
  // One byte is read straight from the stream to see whether anything follows. Going through the
  // reader would mark it as failed, but a file ending here is valid.
  std::uint8_t probe = 0;
  if (in.Stream().Read(&probe, 1) != 1) {
    header.hasBlocks = false;
    return true;
  }
  // Gives the probed byte back, as it is the first byte of the block count.
  in.Stream().SeekRelative(-1);
  float rangeField = 0.0f;
  if (!in.U32(blocks) || !in.U32(header.eventCount) || !in.F32(rangeField)) return false;
  header.hasBlocks = true;
  header.blockCount = blocks;
  // The value itself tells the two header forms apart: below the limit it is a marker with start,
  // end and duration behind it, otherwise it is the duration. A NaN fails the comparison, lands in
  // the second form and is refused below.
  if (rangeField < kRangeLimit) {
    header.durationOnly = false;
    if (!in.F32(header.start) || !in.F32(header.end) || !in.F32(header.duration)) return false;
  } else {
    header.durationOnly = true;
    header.duration = rangeField;
  }
  if (!std::isfinite(header.start) || !std::isfinite(header.end) || !std::isfinite(header.duration)) {
    in.Refuse("its time range is not a number");
    return false;
  }
  return true;
}

bool ReadBlockHeader(ReplayInput& in, float& time, std::uint16_t& count) {
  if (!in.F32(time) || !in.U16(count)) return false;
  // Every event time of the block is built on this value, so one bad number here would spoil them
  // all.
  if (!std::isfinite(time)) {
    in.Refuse("a block's time is not a number");
    return false;
  }
  return true;
}

namespace {

bool ReadEventHeader(ReplayInput& in, VehicleMessage& out, std::uint8_t& offset) {
  if (!in.U32(out.header) || !in.U8(offset)) return false;
  // ReadEvent reads this many bytes into the message's fixed payload array, so the claim has to be
  // checked before any payload is read.
  if (static_cast<std::size_t>(out.Length()) > VehicleMessage::kPayloadSize) {
    in.Refuse("an event claims " + std::to_string(out.Length()) + " payload bytes");
    return false;
  }
  return true;
}

}  // namespace

// Payload bytes beyond the event's length keep what `out` held before, so a reused message must
// only be read up to its length.
bool ReadEvent(ReplayInput& in, float blockTime, VehicleMessage& out) {
  std::uint8_t offset = 0;
  if (!ReadEventHeader(in, out, offset)) return false;
  out.time = EventTime(blockTime, offset);
  out.sourceNode = 0;
  return in.Raw(std::span<std::uint8_t>(out.payload.data(), static_cast<std::size_t>(out.Length())));
}

// Moves past exactly the bytes ReadEvent would take, with the same length check, so skipped and
// read events can be mixed within a block.
bool SkipEvent(ReplayInput& in) {
  VehicleMessage scratch;
  std::uint8_t offset = 0;
  return ReadEventHeader(in, scratch, offset) && in.Skip(static_cast<std::size_t>(scratch.Length()));
}
