#pragma once
// ScoringMessage: the host's scoring message (class 5, type 4), 31 bytes:
// the scoring record's 12-byte head with the slot id in byte 2, then the
// lap start time and the session state a client takes over with a car.
//
//   0-11  head (see scoringrecord.h), byte 2 the slot id
//   12    session phase (low nibble), yellow state (high nibble)
//   13-16 lap start time       17-20 phase start     21-24 phase deadline
//   25-28 pit speeding         (floats)
//   29    start light (low nibble), pit-in light (high nibble)
//   30    pit-out light (low nibble), caution lights (high nibble)
#include <array>
#include <cstdint>
#include <optional>

class VehicleRules;

// The session values the message carries besides the car's.
struct ScoringSessionState {
  std::int32_t phase = 0;
  std::int32_t yellowState = 0;
  float phaseStart = 0.0f;
  float phaseDeadline = 0.0f;
  std::int32_t startLight = 0;
  std::int32_t pitInLight = 0;
  std::int32_t pitOutLight = 0;
  std::int32_t cautionLights = 0;
};

struct ScoringMessage {
  static constexpr int kClass = 5;
  static constexpr int kType = 4;
  static constexpr std::size_t kSize = 31;
  static constexpr std::size_t kSlotByte = 2;

  std::array<std::uint8_t, kSize> bytes{};

  // Exactly kSize bytes; none otherwise.
  static std::optional<ScoringMessage> FromBytes(const std::uint8_t* data, std::size_t length);
  std::int32_t SlotId() const { return bytes[kSlotByte]; }
  ScoringSessionState Session() const;
  float LapStartTime() const;
  float PitSpeeding() const;
};
static_assert(sizeof(ScoringMessage) == ScoringMessage::kSize);

// The head of the car's record, its slot id in byte 2, and the session state.
ScoringMessage PackScoringMessage(const VehicleRules& rules, std::int32_t sessionType, std::int32_t slotId,
                                  const ScoringSessionState& session);

// The car's part: penalty mass, locked compounds and fines always; from the
// current session type also the statuses, lap counters, lap start time and
// pit speeding. The session state is the caller's to apply.
void ApplyScoringMessage(VehicleRules& rules, const ScoringMessage& message, std::int32_t currentSessionType);
