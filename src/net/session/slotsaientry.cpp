/*
 * Packs a computer car's slot entry and laps into a vehicle message and unpacks it again, and
 * builds the client's request for such entries. Build and Read walk the same layout, a fixed part
 * followed by terminated texts, so a change in one needs the same change in the other. Read gives
 * back nothing as soon as one part does not fit.
 */
#include "net/session/slotsaientry.h"

#include <cstring>
#include <string>

#include "profile/session/fixedtextfield.h"
#include "racecontrol/grid/pitboxlogos.h"

namespace {

// The fixed part ahead of the texts: 1 slot byte, 4 bytes of lap word and 8 of upgrade code.
constexpr std::size_t kTextsStart = 13;

template <std::size_t N>
std::size_t WriteText(VehicleMessage& record, std::size_t at, const std::array<char, N>& field) {
  const std::string text = GetFixedText(field);
  for (char c : text) record.WriteU8(at++, static_cast<std::uint8_t>(c));
  record.WriteU8(at++, 0);
  return at;
}

// The terminated text at `at` that fits a field of N; advances `at`.
template <std::size_t N>
bool ReadText(const VehicleMessage& record, std::size_t& at, std::array<char, N>& field) {
  const std::size_t end = record.UsedLength();
  std::string text;
  while (at < end && record.ReadU8(at) != 0) text.push_back(static_cast<char>(record.ReadU8(at++)));
  // Fails when the data ends before a terminator, or when the text would leave no room for one in
  // the field: a field of 32 takes at most 31 characters.
  if (at >= end || text.size() >= N) return false;
  ++at;
  SetFixedText(field, text);
  return true;
}

}  // namespace

VehicleMessage AIEntryMessage::Build(int sessionType) const {
  VehicleMessage record;
  record.WriteU8(0, static_cast<std::uint8_t>(entry.slotId));
  LapWord word = laps;
  // The slot already travels in byte 0, so the lap word goes out without it.
  word.slotId = 0;
  record.WriteU32(1, word.Pack());
  for (std::size_t i = 0; i < entry.upgradeCode.size(); ++i) record.WriteU8(5 + i, entry.upgradeCode[i]);
  std::size_t at = WriteText(record, kTextsStart, entry.driverName);
  record.WriteU8(at++, entry.nationality);
  at = WriteText(record, at, entry.vehicleFile);
  at = WriteText(record, at, entry.livery);
  // Built last because the length is known only now: driver "Ann", vehicle "car" and an empty
  // livery give 13 + 4 + 1 + 4 + 1 = 23.
  record.header = VehicleMessage::MakeHeader(kClass, VehicleMessage::kForced, kType, static_cast<int>(at),
                                             VehicleMessage::kNoSlot, sessionType);
  return record;
}

std::optional<AIEntryMessage> AIEntryMessage::Read(const VehicleMessage& record) {
  // Fewer than 19 used bytes are refused before anything is read, so the fixed part is there in
  // full.
  if (record.UsedLength() < kTextsStart + 6 || record.Length() > static_cast<int>(VehicleMessage::kPayloadSize)) {
    return std::nullopt;
  }
  AIEntryMessage out;
  const int slot = record.ReadU8(0);
  if (slot >= 104) return std::nullopt;
  out.entry.slotId = static_cast<std::int8_t>(slot);
  // Keeps the low 25 bits and then takes the slot from byte 0, whatever the upper bits held.
  out.laps = LapWord::Unpack(record.ReadU32(1) & 0x1FFFFFFu);
  out.laps.slotId = slot;
  for (std::size_t i = 0; i < out.entry.upgradeCode.size(); ++i) out.entry.upgradeCode[i] = record.ReadU8(5 + i);
  std::size_t at = kTextsStart;
  // The second test makes sure a byte is left for the nationality after the driver's name.
  if (!ReadText(record, at, out.entry.driverName) || at >= record.UsedLength()) return std::nullopt;
  out.entry.nationality = record.ReadU8(at++);
  if (!ReadText(record, at, out.entry.vehicleFile) || !ReadText(record, at, out.entry.livery)) return std::nullopt;
  if (!IsPlainFileName(out.entry.VehicleFile())) return std::nullopt;
  // Flags and identity are not in the record, so they are set here; 3 << 1 is the same driver
  // participation that SetSelfAsReady writes.
  out.entry.flags = 3 << 1;
  out.entry.identity = -1;
  return out;
}

VehicleMessage AIRequestMessage(std::uint32_t mask, int sessionType) {
  static constexpr int kRequestType = 43;
  VehicleMessage record;
  record.WriteU32(0, mask);
  record.header = VehicleMessage::MakeHeader(AIEntryMessage::kClass, VehicleMessage::kOrdinary, kRequestType, 4,
                                             VehicleMessage::kNoSlot, sessionType);
  return record;
}
