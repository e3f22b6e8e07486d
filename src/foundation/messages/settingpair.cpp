/*
 * Packs a code, a gain and a pitch into one 16-bit word, followed in the message by a byte for the
 * number, and unpacks them again. Gain and pitch are quantised, so they come back only
 * approximately: a pitch of 1.0 is stored as 102 and returns as about 0.9985.
 */
#include "foundation/messages/settingpair.h"

#include <cmath>

#include "foundation/messages/vehiclemessage.h"

std::uint16_t SettingPairWord(std::int32_t code, float gain, float pitch) {
  std::uint32_t gainCode = 0;
  if (gain > 1.0f)
    gainCode = 31;
  else if (gain >= 0.0f)
    gainCode = static_cast<std::uint32_t>(std::nearbyint(gain * 31.0f));
  std::uint32_t pitchCode = 0;
  // A NaN fails both tests and keeps code 0, which unpacks as 0.25.
  if (pitch > 4.0f)
    pitchCode = 511;
  else if (pitch >= 0.25f)
    pitchCode = static_cast<std::uint32_t>(std::nearbyint((pitch - 0.25f) * 136.26666f));
  // Code takes bits 14 and 15, gain 9 to 13, pitch 0 to 8; the cast drops higher bits of code, so
  // only 0 to 3 survive.
  const std::uint32_t word = (((static_cast<std::uint32_t>(code) << 5) + gainCode) << 9) + pitchCode;
  return static_cast<std::uint16_t>(word);
}

void PackSettingPair(VehicleMessage& message, std::size_t offset, std::int32_t number, std::int32_t code, float gain,
                     float pitch) {
  message.WriteU16(offset, SettingPairWord(code, gain, pitch));
  message.WriteU8(offset + 2, static_cast<std::uint8_t>(number & 0xFF));
}

SettingPair UnpackSettingPair(const VehicleMessage& message, std::size_t offset) {
  const std::uint32_t word = message.ReadU16(offset);
  SettingPair pair;
  pair.number = message.ReadU8(offset + 2);
  pair.code = static_cast<std::int32_t>(word >> 14);
  pair.gain = static_cast<float>((word >> 9) & 0x1Fu) * 0.032258064f;
  pair.pitch = static_cast<float>(word & 0x1FFu) * 0.007338552f + 0.25f;
  return pair;
}
