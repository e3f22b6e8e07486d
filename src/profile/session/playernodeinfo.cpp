/*
 * Converts a player's session details to a byte record and back. The bytes carry no field names,
 * so Write and Read must keep the same field order. A record without a slot is cut after the rate.
 * The resets build on one another, from Clear through Reset to ResetAll, and none of them touches
 * identity or profileValue.
 */
#include "profile/session/playernodeinfo.h"

#include "profile/session/fixedtextfield.h"
#include "profile/session/ratecodes.h"
#include "profile/session/recordreader.h"
#include "profile/session/recordwriter.h"

namespace {
constexpr int kResetRateKbps = 14;
}

void PlayerNodeInfo::Clear() {
  name.fill('\0');
  nationality = 0;
  // Flags within kKeptFlags survive all three resets.
  flags &= kKeptFlags;
}

void PlayerNodeInfo::Reset() {
  Clear();
  rate = EncodeRateByte(kResetRateKbps);
}

void PlayerNodeInfo::ResetAll() {
  Reset();
  slot = kNoSlot;
  vehicleName.fill('\0');
  livery.fill('\0');
  helmet.fill('\0');
  upgradeCode.fill(0);
}

void PlayerNodeInfo::SetName(std::string_view text) { SetFixedText(name, text); }
void PlayerNodeInfo::SetLivery(std::string_view text) { SetFixedText(livery, text); }
void PlayerNodeInfo::SetHelmet(std::string_view text) { SetFixedText(helmet, text); }

void PlayerNodeInfo::SetVehicleName(std::string_view text) {
  SetFixedText(vehicleName, text);
  // The copy is needed because SetFixedText zeroes the field before it reads the text.
  // "car.v2.veh" becomes "car.v2".
  const std::string kept = GetFixedText(vehicleName);
  const std::size_t dot = kept.rfind('.');
  if (dot != std::string::npos) SetFixedText(vehicleName, std::string_view(kept).substr(0, dot));
}

std::size_t PlayerNodeInfo::Write(std::span<std::uint8_t, kSize> out) const {
  RecordWriter w(out);
  w.Text(name);
  w.U16(static_cast<std::uint16_t>(identity));
  w.U8(nationality);
  w.U8(flags);
  w.U32(profileValue);
  w.U8(rate);
  w.U8(slot);
  w.Text(vehicleName);
  w.Text(livery);
  w.Text(helmet);
  w.Bytes(upgradeCode);
  // All fields are written either way; the returned size tells how many bytes count.
  return slot == kNoSlot ? kShortSize : kSize;
}

bool PlayerNodeInfo::Read(std::span<const std::uint8_t> in) {
  if (in.size() < kShortSize) return false;
  std::array<std::uint8_t, kSize> bytes{};
  const bool full = in.size() >= kSize;
  // A length between the two sizes is read as the short form, and the zeroed buffer gives the
  // reader a full record.
  for (std::size_t i = 0; i < (full ? kSize : kShortSize); ++i) bytes[i] = in[i];
  RecordReader r(bytes);
  r.Text(name);
  identity = static_cast<std::int16_t>(r.U16());
  nationality = r.U8();
  flags = r.U8();
  profileValue = r.U32();
  rate = r.U8();
  if (!full) {
    slot = kNoSlot;
    vehicleName.fill('\0');
    livery.fill('\0');
    helmet.fill('\0');
    upgradeCode.fill(0);
    return true;
  }
  slot = r.U8();
  r.Text(vehicleName);
  r.Text(livery);
  r.Text(helmet);
  r.Bytes(upgradeCode);
  return true;
}
