#pragma once
// ScoringRecord: 55 bytes that carry one car's scoring between machines and
// into kept results. Its first 12 bytes (statuses, lap counts, penalty mass,
// locked compounds, fines) are laid out as in the scoring message; after
// them come best sectors, best lap and the nine latest laps, each in
// milliseconds on 24 bits.
//
//   0-3   bits 0-1 sector, 2-5 session type, 6-7 finish status, 8-9 lap
//         validity, 10-15 retirement reason, 16-23 slot id (message only)
//   4-5   laps completed (int16)      6-7  line laps (int16)
//   8     penalty mass, kg            9    locked compounds: front, rear nibble
//   10-11 fines (uint16)
//   12-23 best times at lines 1 and 2, the best lap's times at lines 1 and 2
//   24-27 the best lap's time (float)
//   28-54 times of laps lapsCompleted-9 .. lapsCompleted-1
#include <array>
#include <cstdint>
#include <optional>

class VehicleRules;

struct ScoringRecord {
  static constexpr std::size_t kSize = 55;
  static constexpr std::size_t kHeadSize = 12;
  static constexpr std::int32_t kStoredLaps = 9;

  std::array<std::uint8_t, kSize> bytes{};

  // The first kSize bytes of a payload; none when it is shorter.
  static std::optional<ScoringRecord> FromBytes(const std::uint8_t* data, std::size_t length);
  // The session type the record was packed in (bits 2-5).
  std::int32_t SessionType() const;
};
static_assert(sizeof(ScoringRecord) == ScoringRecord::kSize);

// Writes the head into head[0..11] from the record and the session type;
// bits 16-31 of the first word keep what they held.
void PackScoringHeader(const VehicleRules& rules, std::int32_t sessionType, std::uint8_t* head);
ScoringRecord PackScoring(const VehicleRules& rules, std::int32_t sessionType);

// Penalty mass, locked compounds and fines always; the rest only when the
// record comes from the current session type. Sector and lap validity are
// never taken from a stored record.
void ReadScoringRecord(VehicleRules& rules, const ScoringRecord& record, std::int32_t currentSessionType);

// The head's finish status, retirement reason and lap counters.
void ReadScoringStatus(VehicleRules& rules, const std::uint8_t* head);
// The parts of the head every reader takes (penalty mass, locked compounds,
// fines), and the session type it names.
void ReadScoringPenalties(VehicleRules& rules, const std::uint8_t* head);
std::int32_t HeadSessionType(const std::uint8_t* head);
