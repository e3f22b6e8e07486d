/*
 * Converts between a car's rules plus the session state and the fixed 31-byte message. Packing
 * lets the scoring record's code write the shared head, then adds the slot id and the fields from
 * byte 12 on. Applying reads the same head back into the rules, while the session state is only
 * unpacked on request through Session().
 */
#include "racecontrol/scoringrecord/scoringmessage.h"

#include <cstring>

#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/scoringrecord/scoringbytes.h"
#include "racecontrol/scoringrecord/scoringrecord.h"

using namespace scoringbytes;

namespace {

// Each value keeps its low 4 bits only: low 5 and high 3 give 0x35, and 16 would turn into 0.
std::uint8_t Nibbles(std::int32_t low, std::int32_t high) {
  return static_cast<std::uint8_t>((low & 0xF) | ((high & 0xF) << 4));
}

}  // namespace

std::optional<ScoringMessage> ScoringMessage::FromBytes(const std::uint8_t* data, std::size_t length) {
  if (data == nullptr || length != kSize) return std::nullopt;
  ScoringMessage message;
  std::memcpy(message.bytes.data(), data, kSize);
  return message;
}

ScoringSessionState ScoringMessage::Session() const {
  ScoringSessionState state;
  state.phase = bytes[12] & 0xF;
  state.yellowState = bytes[12] >> 4;
  state.phaseStart = ReadFloat(&bytes[17]);
  state.phaseDeadline = ReadFloat(&bytes[21]);
  state.startLight = bytes[29] & 0xF;
  state.pitInLight = bytes[29] >> 4;
  state.pitOutLight = bytes[30] & 0xF;
  state.cautionLights = bytes[30] >> 4;
  return state;
}

float ScoringMessage::LapStartTime() const { return ReadFloat(&bytes[13]); }

float ScoringMessage::PitSpeeding() const { return ReadFloat(&bytes[25]); }

ScoringMessage PackScoringMessage(const VehicleRules& rules, std::int32_t sessionType, std::int32_t slotId,
                                  const ScoringSessionState& session) {
  ScoringMessage message;
  std::uint8_t* b = message.bytes.data();
  PackScoringHeader(rules, sessionType, b);
  // The header leaves bytes 2 and 3 as they are, zero in a new message, so the slot id does not
  // collide with the status bits.
  b[ScoringMessage::kSlotByte] = static_cast<std::uint8_t>(slotId);
  b[12] = Nibbles(session.phase, session.yellowState);
  WriteFloat(b + 13, rules.lapStartTime);
  WriteFloat(b + 17, session.phaseStart);
  WriteFloat(b + 21, session.phaseDeadline);
  WriteFloat(b + 25, rules.pitSpeeding);
  b[29] = Nibbles(session.startLight, session.pitInLight);
  b[30] = Nibbles(session.pitOutLight, session.cautionLights);
  return message;
}

void ApplyScoringMessage(VehicleRules& rules, const ScoringMessage& message, std::int32_t currentSessionType) {
  const std::uint8_t* b = message.bytes.data();
  ReadScoringPenalties(rules, b);
  // Penalties are already applied here; statuses and laps of another session type must not
  // overwrite the current ones.
  if (HeadSessionType(b) != currentSessionType) return;
  ReadScoringStatus(rules, b);
  const std::uint32_t bits = ReadU32(b);
  // Sector and lap validity are taken here and not in ReadScoringStatus, because that function
  // also serves stored records, which must leave both alone.
  rules.sector = static_cast<std::int32_t>(bits & 3u);
  rules.lapValidity = static_cast<std::int32_t>((bits >> 8) & 3u);
  rules.lapStartTime = message.LapStartTime();
  rules.pitSpeeding = message.PitSpeeding();
}
