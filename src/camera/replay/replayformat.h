#pragma once
// The replay file: the header (magic, version, the session's set-up, who drove
// which car when, the studio project, the block and event counts and the
// recorded range) and the blocks of time-stamped events behind it. All fields
// are little-endian with no padding; every record is written and read field by
// field (ReplayBytes, ReplayInput).
//
// Readers trust nothing: strings, names and payload lengths are held to their
// limits, a driver record of a slot past the last one is dropped, and a file
// that ends before its counts are met stops the reading with a reason.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/messages/vehiclemessage.h"

class ReplayBytes;
class ReplayInput;
class StudioProjectBlock;
class FileStream;

namespace replayformat {
inline constexpr std::array<char, 4> kMagic = {'I', 'R', 'S', 'R'};
inline constexpr float kVersion = 1.05f;
// The float at the range's place: below kRangeLimit it marks the full range.
inline constexpr float kRangeMarker = -10.0f;
inline constexpr float kRangeLimit = -5.0f;
// A driver record's start or end that is not set.
inline constexpr float kOpenTime = -1e32f;
inline constexpr std::size_t kMaxString = 255;
inline constexpr std::size_t kMaxDriverName = 31;
inline constexpr std::size_t kMaxSecondText = 32;
inline constexpr std::size_t kTextField = 32;
inline constexpr std::size_t kUpgradeCodeSize = 8;
// A driver record without its two texts.
inline constexpr std::size_t kDriverRecordFixedSize = 83;
inline constexpr std::size_t kBlockHeaderSize = 6;
inline constexpr std::size_t kEventHeaderSize = 5;
inline constexpr std::int32_t kSlotCount = 105;
// Event times within their block: offsets in 1/4000 s.
inline constexpr float kOffsetScale = 3999.9998f;
inline constexpr float kOffsetUnit = 0.00025f;

std::uint8_t EventOffset(float eventTime, float blockTime);
float EventTime(float blockTime, std::uint8_t offset);
// Lap-timing events (class 3 or higher, type 6) are kept whatever is cut.
bool IsLapTiming(const VehicleMessage& message);
}  // namespace replayformat

// Who drove which vehicle in a slot, and when.
struct ReplayDriverRecord {
  std::uint8_t slotId = 0;
  std::string driverName;
  std::string vehicleFile;
  std::string skin;
  std::array<std::uint8_t, replayformat::kUpgradeCodeSize> upgradeCode{};
  float start = replayformat::kOpenTime;
  float end = replayformat::kOpenTime;

  // Started (or open) at or before t and not ended (or open) before it.
  bool Covers(float t) const;
};

// The header values of a replay file.
struct ReplayHeader {
  float version = -1.0f;
  std::string mod;
  std::string season;
  std::string sceneFile;
  std::string waypointFile;
  std::uint8_t playerSlot = 0;
  std::int32_t sessionType = 0;
  bool privateQualifying = false;
  std::int16_t raceStartingTime = 0;
  std::vector<ReplayDriverRecord> drivers;
  // What the file announces behind the studio project (nothing when it has
  // no blocks).
  bool hasBlocks = false;
  std::uint32_t blockCount = 0;
  std::uint32_t eventCount = 0;
  // The older form stores only the duration; start then comes from the first block.
  bool durationOnly = false;
  float start = 0.0f;
  float end = 0.0f;
  float duration = 0.0f;
};

void WriteDriverRecord(ReplayBytes& out, const ReplayDriverRecord& record);
// Everything up to and including the studio project block.
void WriteHeaderStart(ReplayBytes& out, const ReplayHeader& header, const StudioProjectBlock& project);
// The counts and the range behind the project.
void WriteHeaderCounts(ReplayBytes& out, std::uint32_t blocks, std::uint32_t events, float start, float end);
void WriteBlockHeader(ReplayBytes& out, float time, std::uint16_t count);
void WriteEvent(ReplayBytes& out, const VehicleMessage& message, float blockTime);

// Goes to the data start and reads the magic and the version; false for a
// file that is not a replay of this version (the version read is kept).
bool CheckMagicAndVersion(ReplayInput& in, float& version);
// The whole header after the version: strings, set-up, driver records (those
// of slots past the last dropped), the project, the counts and the range.
bool ReadHeaderBody(ReplayInput& in, ReplayHeader& header, StudioProjectBlock& project);
bool ReadBlockHeader(ReplayInput& in, float& time, std::uint16_t& count);
// One event of a block at blockTime; a payload length past the limit fails
// the reader.
bool ReadEvent(ReplayInput& in, float blockTime, VehicleMessage& out);
// Skips one event, reading only what tells its length.
bool SkipEvent(ReplayInput& in);
