/*
 * Packs a car's rules into the 55-byte record and reads them back. The first 12 bytes have their
 * own functions because the scoring message shares them. Values are rounded or clamped to their
 * field on the way in, so a round trip is not exact for all of them. When reading, the lap count
 * must be restored before the lap times, since their lap numbers are counted back from it.
 */
#include "racecontrol/scoringrecord/scoringrecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/scoringrecord/scoringbytes.h"

using namespace scoringbytes;

namespace {

// The highest nibble value marks "no compound locked", which leaves 0 to 14 for real compounds.
constexpr std::int32_t kNotLocked = 15;

std::int16_t ClampI16(std::int32_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, -32768, 32767));
}

// Rounded and clamped to lo..hi; NaN gives lo.
std::int32_t RoundInto(float value, std::int32_t lo, std::int32_t hi) {
  // Only a NaN differs from itself.
  if (!(value == value)) return lo;
  // The clamp works in double and before the cast, so even an infinity ends at `lo` or `hi`.
  return static_cast<std::int32_t>(std::clamp(std::round(static_cast<double>(value)), static_cast<double>(lo),
                                              static_cast<double>(hi)));
}

std::uint8_t CompoundNibble(std::int32_t compound) {
  return static_cast<std::uint8_t>(compound >= 0 && compound < kNotLocked ? compound : kNotLocked);
}

std::int32_t CompoundOf(std::uint8_t nibble) { return nibble == kNotLocked ? -1 : nibble; }

}  // namespace

std::optional<ScoringRecord> ScoringRecord::FromBytes(const std::uint8_t* data, std::size_t length) {
  // Longer payloads are accepted and the bytes past kSize ignored, unlike the scoring message,
  // which needs its exact length.
  if (data == nullptr || length < kSize) return std::nullopt;
  ScoringRecord record;
  std::memcpy(record.bytes.data(), data, kSize);
  return record;
}

std::int32_t ScoringRecord::SessionType() const { return HeadSessionType(bytes.data()); }

std::int32_t HeadSessionType(const std::uint8_t* head) { return static_cast<std::int32_t>((ReadU32(head) >> 2) & 0xF); }

void PackScoringHeader(const VehicleRules& rules, std::int32_t sessionType, std::uint8_t* head) {
  // The old word is read first, so the head must be initialised before the call.
  const std::uint32_t kept = ReadU32(head) & 0xFFFF0000u;
  // Sector 1, session type 5, finish status 2, lap validity 2 and reason 3 give 1 + 20 + 128 + 512
  // + 3072 = 3733, or 0x0E95.
  const std::uint32_t bits = (static_cast<std::uint32_t>(rules.sector) & 3u) |
                             ((static_cast<std::uint32_t>(sessionType) & 0xFu) << 2) |
                             ((static_cast<std::uint32_t>(rules.finishStatus) & 3u) << 6) |
                             ((static_cast<std::uint32_t>(rules.lapValidity) & 3u) << 8) |
                             ((static_cast<std::uint32_t>(rules.dnfReason) & 0x3Fu) << 10);
  WriteU32(head, kept | bits);
  WriteU16(head + 4, static_cast<std::uint16_t>(ClampI16(rules.lapsCompleted)));
  WriteU16(head + 6, static_cast<std::uint16_t>(ClampI16(rules.lineLaps)));
  head[8] = static_cast<std::uint8_t>(RoundInto(rules.penaltyMass, 0, 255));
  // One wheel stands for each axle, index 0 for the front and 2 for the rear. Front compound 3
  // with the rear unlocked packs as 0x3F.
  head[9] = static_cast<std::uint8_t>((CompoundNibble(rules.lockedCompounds[0]) << 4) |
                                      CompoundNibble(rules.lockedCompounds[2]));
  WriteU16(head + 10, static_cast<std::uint16_t>(RoundInto(rules.fines, 0, 65535)));
}

ScoringRecord PackScoring(const VehicleRules& rules, std::int32_t sessionType) {
  ScoringRecord record;
  std::uint8_t* b = record.bytes.data();
  PackScoringHeader(rules, sessionType, b);
  WriteTime(b + 12, rules.bestLineTimes[0]);
  WriteTime(b + 15, rules.bestLineTimes[1]);
  WriteTime(b + 18, rules.bestLapLineTimes[0]);
  WriteTime(b + 21, rules.bestLapLineTimes[1]);
  WriteFloat(b + 24, rules.bestLapLapTime);
  for (std::int32_t j = 0; j < ScoringRecord::kStoredLaps; ++j) {
    // With 12 laps completed the slots hold laps 3 to 11, oldest first. With fewer than nine the
    // first numbers are negative; a lap without a record is stored as -1 s.
    const LapRecord* lap = rules.Lap(rules.lapsCompleted - ScoringRecord::kStoredLaps + j);
    WriteTime(b + 28 + 3 * j, lap != nullptr ? lap->lapTime : -1.0f);
  }
  return record;
}

void ReadScoringPenalties(VehicleRules& rules, const std::uint8_t* head) {
  rules.penaltyMass = head[8];
  const std::int32_t front = CompoundOf(static_cast<std::uint8_t>(head[9] >> 4));
  const std::int32_t rear = CompoundOf(static_cast<std::uint8_t>(head[9] & 0xF));
  // Both wheels of an axle get the same compound, as only one per axle was packed.
  rules.lockedCompounds = {front, front, rear, rear};
  rules.fines = ReadU16(head + 10);
}

void ReadScoringStatus(VehicleRules& rules, const std::uint8_t* head) {
  const std::uint32_t bits = ReadU32(head);
  rules.finishStatus = static_cast<std::int32_t>((bits >> 6) & 3u);
  rules.dnfReason = static_cast<std::int32_t>((bits >> 10) & 0x3Fu);
  // A count below 0 is none a car can have: it reads as 0.
  rules.lapsCompleted = std::max<std::int32_t>(0, static_cast<std::int16_t>(ReadU16(head + 4)));
  // The cast to int16 restores the sign, and a negative count is kept here, unlike laps completed.
  rules.lineLaps = static_cast<std::int16_t>(ReadU16(head + 6));
}

void ReadScoringRecord(VehicleRules& rules, const ScoringRecord& record, std::int32_t currentSessionType) {
  const std::uint8_t* b = record.bytes.data();
  ReadScoringPenalties(rules, b);
  if (record.SessionType() != currentSessionType) return;
  // Sets lapsCompleted, which the lap loop below needs.
  ReadScoringStatus(rules, b);
  rules.bestLineTimes = {ReadTime(b + 12), ReadTime(b + 15)};
  rules.bestLapLineTimes = {ReadTime(b + 18), ReadTime(b + 21)};
  // A stored best lap that is no number counts as none.
  const float best = ReadFloat(b + 24);
  rules.bestLap = std::isfinite(best) ? best : -1.0f;
  // Copied from the checked value, so both fields agree and neither can hold a NaN.
  rules.bestLapLapTime = rules.bestLap;
  for (std::int32_t j = 0; j < ScoringRecord::kStoredLaps; ++j) {
    const std::int32_t lap = rules.lapsCompleted - ScoringRecord::kStoredLaps + j;
    // With 4 laps completed, slots 0 to 4 map to laps -5 to -1 and are skipped, while slots 5 to 8
    // fill laps 0 to 3. The upper bound keeps a large received count from writing past the lap
    // storage.
    if (lap >= 0 && lap < rules.LapCapacity()) rules.SetLapTime(lap, ReadTime(b + 28 + 3 * j));
  }
}
