/*
 * Turns a wear record into a fixed-size byte image and back, and a telemetry sample into bytes
 * only. Encode and Decode move the 16-bit fields untouched, so a caller quantises with the Pack
 * functions before encoding and applies the Unpack functions after decoding. Multi-byte values
 * pass through the small put and get helpers, which fix the byte order.
 */
#include "foundation/messages/wearstaterecord.h"

#include <bit>
#include <cmath>

#include "foundation/math/roundtoeven.h"

namespace {

// The layout adds up as 4 * 21 = 84, 84 + 9 * 4 = 120 and 18 + 4 * 9 + 3 = 57; a count changed
// without its offset stops the build.
static_assert(WearStateRecord::kWheelSize * 4 == WearStateRecord::kFloatsOffset);
static_assert(WearStateRecord::kFloatsOffset + (2 + WearStateRecord::kAeroConstants) * 4 == WearStateRecord::kSize);
static_assert(DataLogSample::kWheelFirst + 4 * DataLogSample::kWheelValues + 3 == DataLogSample::kFloats);
static_assert(DataLogSample::kSize == 228);

constexpr float kLargestFloat = 3.4028235e38f;

// round(scaled) in single precision; the caller has kept it in 0..65535.
std::uint16_t Round16(double scaled) {
  const float r = RoundToEven(static_cast<float>(scaled));
  // The negated test also sends a NaN to 0, and the upper test keeps the cast within 16 bits.
  if (!(r > 0.0f)) return 0;
  return r >= 65535.0f ? 65535 : static_cast<std::uint16_t>(r);
}

void Put16(std::uint8_t* at, std::uint16_t v) {
  at[0] = static_cast<std::uint8_t>(v & 0xFFu);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint16_t Get16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }

void PutFloat(std::uint8_t* at, float f) {
  // Shifting the bit pattern puts the lowest byte first whatever the host's byte order.
  const auto bits = std::bit_cast<std::uint32_t>(f);
  for (int k = 0; k < 4; ++k) at[k] = static_cast<std::uint8_t>(bits >> (8 * k));
}

float GetFloat(const std::uint8_t* at) {
  std::uint32_t bits = 0;
  for (int k = 0; k < 4; ++k) bits |= static_cast<std::uint32_t>(at[k]) << (8 * k);
  return std::bit_cast<float>(bits);
}

}  // namespace

std::uint16_t WearStateRecord::PackBend(double a) {
  if (!std::isfinite(a) || a == 0.0 || a < -0.1) return 0;
  if (a > 1.0) return 65535;
  // The span -0.1 to 1 spreads over 0 to 65535, a factor of about 65535 / 1.1: 0.5 gives 0.6 *
  // 59577.27 = 35746.4, stored as 35746.
  return Round16((a + 0.1) * 59577.2734375);
}

std::uint16_t WearStateRecord::PackTyreTemperature(double t) {
  if (!std::isfinite(t) || t < -100.0) return 0;
  if (t > 1000.0) return 65535;
  return Round16((t + 100.0) * 59.577274);
}

std::uint16_t WearStateRecord::PackTread(double x) {
  if (!std::isfinite(x) || x <= 0.0) return 0;
  if (x > 1.0) return 65535;
  // 0.5 gives the tie 32767.5, which goes to the even 32768.
  return Round16(x * 65535.0);
}

std::uint16_t WearStateRecord::PackBrakeTemperature(double t) {
  if (!std::isfinite(t) || t < -100.0) return 0;
  if (t > 5000.0) return 65535;
  // 400 gives 500 * 12.85 = 6425, which UnpackBrakeTemperature turns back into about 400.
  return Round16((t + 100.0) * 12.85);
}

std::uint16_t WearStateRecord::PackThickness(double x) {
  if (!std::isfinite(x) || x <= 0.0) return 0;
  if (x > 0.1) return 65535;
  return Round16(x * 655350.0);
}

// Positive infinity and oversized values become the largest finite float, because Decode refuses
// an infinite engine life.
float WearStateRecord::PackEngineLife(double life) {
  if (std::isnan(life)) return 0.0f;
  return life >= static_cast<double>(kLargestFloat) ? kLargestFloat : static_cast<float>(life);
}

// The Unpack functions calculate in single precision and widen only the result, so expect a round
// trip to be close rather than exact.
double WearStateRecord::UnpackBend(std::uint16_t u) { return static_cast<double>(u * 1.1f / 65535.0f - 0.1f); }

double WearStateRecord::UnpackTyreTemperature(std::uint16_t u) {
  return static_cast<double>(u * 1100.0f / 65535.0f - 100.0f);
}

double WearStateRecord::UnpackTread(std::uint16_t u) { return static_cast<double>(u / 65535.0f); }

double WearStateRecord::UnpackBrakeTemperature(std::uint16_t u) {
  return static_cast<double>(u * 5100.0f / 65535.0f - 100.0f);
}

double WearStateRecord::UnpackThickness(std::uint16_t u) { return static_cast<double>(u * 0.1f / 65535.0f); }

std::array<std::uint8_t, WearStateRecord::kSize> WearStateRecord::Encode() const {
  std::array<std::uint8_t, kSize> out{};
  for (std::size_t w = 0; w < wheels.size(); ++w) {
    const WearStateWheel& e = wheels[w];
    // Fields are placed byte by byte because the struct can hold padding and the 16-bit values can
    // fall on odd offsets.
    std::uint8_t* at = out.data() + w * kWheelSize;
    at[0] = e.wheelDetached;
    at[1] = e.suspensionDetached;
    at[2] = e.tyreFailed;
    Put16(at + 3, e.bend);
    for (std::size_t z = 0; z < 3; ++z) Put16(at + 5 + 2 * z, e.tread[z]);
    Put16(at + 11, e.innerAir);
    Put16(at + 13, e.remaining);
    Put16(at + 15, e.brakeTemperature);
    Put16(at + 17, e.discThickness);
    Put16(at + 19, e.failureThickness);
  }
  std::uint8_t* at = out.data() + kFloatsOffset;
  PutFloat(at, fuel);
  for (std::size_t i = 0; i < aero.size(); ++i) PutFloat(at + 4 * (i + 1), aero[i]);
  // Offset 4 * 8 = 32 after byte 84: the record's last four bytes, 116 to 119.
  PutFloat(at + 4 * (kAeroConstants + 1), engineLife);
  return out;
}

bool WearStateRecord::Decode(std::span<const std::uint8_t> bytes, WearStateRecord& out) {
  if (bytes.size() != kSize) return false;
  // Filling a local record keeps out untouched when a later check fails.
  WearStateRecord r;
  for (std::size_t w = 0; w < r.wheels.size(); ++w) {
    const std::uint8_t* at = bytes.data() + w * kWheelSize;
    if (at[0] > 1 || at[1] > 1 || at[2] > 1) return false;
    WearStateWheel& e = r.wheels[w];
    e.wheelDetached = at[0];
    e.suspensionDetached = at[1];
    e.tyreFailed = at[2];
    e.bend = Get16(at + 3);
    for (std::size_t z = 0; z < 3; ++z) e.tread[z] = Get16(at + 5 + 2 * z);
    e.innerAir = Get16(at + 11);
    e.remaining = Get16(at + 13);
    e.brakeTemperature = Get16(at + 15);
    e.discThickness = Get16(at + 17);
    e.failureThickness = Get16(at + 19);
  }
  const std::uint8_t* at = bytes.data() + kFloatsOffset;
  r.fuel = GetFloat(at);
  for (std::size_t i = 0; i < r.aero.size(); ++i) r.aero[i] = GetFloat(at + 4 * (i + 1));
  r.engineLife = GetFloat(at + 4 * (kAeroConstants + 1));
  if (!std::isfinite(r.fuel) || !std::isfinite(r.engineLife)) return false;
  for (float f : r.aero)
    if (!std::isfinite(f)) return false;
  out = r;
  return true;
}

std::array<std::uint8_t, DataLogSample::kSize> DataLogSample::Encode() const {
  std::array<std::uint8_t, kSize> out{};
  for (std::size_t i = 0; i < kFloats; ++i) PutFloat(out.data() + 4 * i, values[i]);
  return out;
}
