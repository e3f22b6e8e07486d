/*
 * Packs link rates and session lengths into small codes and back. A rate byte keeps a band number
 * in its top three bits and a position from 0 to 31 below it, and decoding gives the rate at which
 * that step starts.
 */
#include "profile/session/ratecodes.h"

#include <algorithm>

std::uint8_t EncodeRateByte(int rateKbps, int baseKbps) {
  const int v = rateKbps - baseKbps;
  // Each band doubles the step of the one before.
  if (v < 32) return static_cast<std::uint8_t>(v & 0xFF);
  int bandStart = 32;
  for (int band = 1; band < 8; ++band) {
    // 110 kbps on base 10 gives v = 100, in band 2 (96 to 223): 64 + 4 / 4 = 65, which decodes to
    // 4 * 33 + 10 - 32 = 110.
    const int bandEnd = bandStart + (32 << band);
    const bool last = band == 7;
    if (v < bandEnd || (last && v <= 8159)) return static_cast<std::uint8_t>(32 * band + (v - bandStart) / (1 << band));
    bandStart = bandEnd;
  }
  return 255;
}

int DecodeRateByte(std::uint8_t code, int baseKbps) {
  return (1 << (code / 32)) * ((code % 32) + 32) + baseKbps - 32;
}

std::uint8_t EncodeMinutes(int minutes) {
  if (minutes <= 0) return 0;
  if (minutes <= 10) return static_cast<std::uint8_t>(minutes);
  if (minutes <= 14) return 10;
  if (minutes <= 104) return static_cast<std::uint8_t>(minutes / 5 + 8);
  const int code = minutes / 15 + 20;
  return static_cast<std::uint8_t>(code > 31 ? 31 : code);
}

int DecodeMinutes(int code) {
  code &= 0x1F;
  if (code <= 10) return code;
  if (code <= 26) return 5 * code - 40;
  return 15 * code - 300;
}

std::uint8_t SessionRateByte(int upstreamKbps, int downstreamKbps) {
  return EncodeRateByte(std::min(upstreamKbps, downstreamKbps), std::min(upstreamKbps, 10));
}
