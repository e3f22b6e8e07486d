/*
 * Packs vehicle motion into bit fields of a message payload and reads it back. Packers scale a
 * float, round or hold it to an integer and cut it to its bits; unpackers restore the sign and
 * undo the scale, so the two sides of a pair must change together. Some words carry parts of
 * several quantities, and their packers read the word, replace their own bits and write it back.
 * Compact swaps the position and angle floats of a full state for packed words, 12 bytes shorter,
 * and Expand makes floats of them again, with the precision that packing left.
 */
#include "foundation/messages/vehiclestatemessage.h"

#include <algorithm>
#include <cmath>

#include "foundation/messages/vehiclemessage.h"

namespace {

// The low `bits` bits of value read as a two's complement number.
std::int32_t SignExtend(std::uint32_t value, int bits) {
  const std::uint32_t mask = (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1u);
  const std::uint32_t sign = 1u << (bits - 1);
  const std::uint32_t v = value & mask;
  // Flipping the sign bit and then taking its weight off gives the signed value: for 7 bits, 0x7F
  // becomes 0x3F, and 63 - 64 is -1.
  return static_cast<std::int32_t>(v ^ sign) - static_cast<std::int32_t>(sign);
}

// round(v x scale), held to plus or minus limit beyond plus or minus bound.
std::int32_t Quantise(float v, float scale, float bound, std::int32_t limit) {
  // The bounds are tested before the conversion, so a huge float never reaches it. Callers choose
  // a bound that itself rounds to limit, as 255.97 x 32 does to 8191, which leaves no jump at the
  // edge.
  if (v > bound) return limit;
  if (v < -bound) return -limit;
  return RoundFloatToInt(v * scale);
}

// The mask is given unshifted. Cutting value to it also drops the upper sign bits of a negative
// number, which would otherwise spill into neighbouring fields.
void ReplaceBits(std::uint32_t& word, int shift, std::uint32_t mask, std::uint32_t value) {
  word = (word & ~(mask << shift)) | ((value & mask) << shift);
}

// One component of the velocity word: a fine range and a coarse one chosen by
// the field's top bit; `valueBits` bits of two's complement value below it.
std::uint32_t PackVelocityField(float v, float fineLimit, float coarseOffset, float coarseLimit, int valueBits) {
  const std::int32_t largest = (1 << (valueBits - 1)) - 1;
  const std::uint32_t valueMask = (1u << valueBits) - 1u;
  const std::uint32_t rangeBit = 1u << valueBits;
  if (!(std::fabs(v) > fineLimit)) {
    return static_cast<std::uint32_t>(RoundFloatToInt(v * 8.0f)) & valueMask;
  }
  std::int32_t value;
  if (v > coarseLimit) {
    value = largest;
  } else if (v < -coarseLimit) {
    value = -largest;
  } else {
    // The offset lies 1/8 below the fine limit, so coarse values begin at 1 or -1 and keep their
    // sign for the unpacker. With 10 value bits, 100 m/s gives (100 - 63.75) x 4 = 145, and 145 /
    // 4 + 63.75 is 100 again.
    value = RoundFloatToInt((v > 0.0f ? v - coarseOffset : v + coarseOffset) * 4.0f);
  }
  return (static_cast<std::uint32_t>(value) & valueMask) | rangeBit;
}

float UnpackVelocityField(std::uint32_t field, float coarseOffset, int valueBits) {
  const std::int32_t value = SignExtend(field, valueBits);
  if ((field & (1u << valueBits)) == 0) return static_cast<float>(value) / 8.0f;
  const float coarse = static_cast<float>(value) / 4.0f;
  return value >= 0 ? coarse + coarseOffset : coarse - coarseOffset;
}

// In a unit quaternion no component but the largest can exceed 1/sqrt(2), and the largest is not
// stored. 0.7071 x 722.66 is 511, so the stored ones span -511..511. The step is the reciprocal of
// the scale.
constexpr float kOrientationScale = 722.66315f;
constexpr float kOrientationStep = 0.0013837706f;

}  // namespace

bool VehicleStateMessage::IsFullState(const VehicleMessage& message) {
  return message.Type() >= kFirstFullType && message.Type() <= kLastFullType;
}

float VehicleStateMessage::GetSignedUnitValue(std::uint32_t word) {
  return static_cast<float>(static_cast<std::int32_t>(word & 0x7Fu) - 64) / 63.0f;
}

// Expects -1..1, which maps to codes 1..127 with 64 as an exact zero. Beyond that the mask wraps
// the code: 1.02 gives 128, which is stored as 0.
void VehicleStateMessage::SetSignedUnitValue(std::uint32_t& word, float value) {
  ReplaceBits(word, 0, 0x7Fu, static_cast<std::uint32_t>(RoundFloatToInt(value * 63.0f) + 64));
}

float VehicleStateMessage::GetUnitValue(std::uint32_t word) { return static_cast<float>((word >> 12) & 0x1Fu) / 31.0f; }

void VehicleStateMessage::SetUnitValue(std::uint32_t& word, float value) {
  ReplaceBits(word, 12, 0x1Fu, static_cast<std::uint32_t>(RoundFloatToInt(value * 31.0f)));
}

float VehicleStateMessage::GetCoarseValue(std::uint32_t word) { return static_cast<float>(word >> 18) / 7.0f; }

void VehicleStateMessage::SetCoarseValue(std::uint32_t& word, float value) {
  const std::int32_t k = std::clamp(RoundFloatToInt(value * 7.0f), 0, 16383);
  ReplaceBits(word, 18, 0x3FFFu, static_cast<std::uint32_t>(k));
}

float VehicleStateMessage::GetTwoBitLevel(std::uint32_t word) {
  return static_cast<float>((word >> 8) & 0x3u) * (1.0f / 3.0f);
}

void VehicleStateMessage::SetTwoBitLevel(std::uint32_t& word, float value) {
  ReplaceBits(word, 8, 0x3u, static_cast<std::uint32_t>(RoundFloatToInt(value * 3.0f)));
}

void VehicleStateMessage::SetPartFlags(std::uint32_t& word, std::uint32_t flags) {
  word = (word & ~kPartFlagMask) | (flags & kPartFlagMask);
}

// The range test comes first because shifting by a negative amount, or by 32 or more, is
// undefined. A part number out of range counts as not attached.
bool VehicleStateMessage::IsPartAttached(std::uint32_t word, int part) {
  return part >= 0 && part < 18 && ((word >> part) & 1u) != 0;
}

bool VehicleStateMessage::IsCompact(const VehicleMessage& message) {
  return message.Class() == 0 && IsFullState(message) && message.Length() == kCompactLength;
}

bool VehicleStateMessage::Compact(VehicleMessage& message) {
  if (message.Class() != 0 || !IsFullState(message) || message.Length() != kFullLength) return false;
  // Position and angles are read before anything is written, because the packed fields overlay
  // bytes 26-37, where the position floats lie.
  const Vector3 position = GetPosition(message);
  Quaternion q;
  Quaternion::FromEuler(GetOrientation(message), q);
  SetPackedPosition(message, kCompactPosition, PackWorldPosition(position));
  message.WriteU32(kCompactOrientation, PackOrientation(q));
  // Bytes 38-49 held the angles and now lie past Length. The stored form takes the whole payload,
  // so without this it would carry stale angles.
  for (int at = kCompactLength; at < kFullLength; ++at) message.WriteU8(static_cast<std::size_t>(at), 0);
  message.SetLength(kCompactLength);
  return true;
}

bool VehicleStateMessage::Expand(VehicleMessage& message) {
  if (!IsCompact(message)) return false;
  // The orientation word lies where the position's z float goes: read it first.
  const Quaternion q = UnpackOrientation(message.ReadU32(kCompactOrientation));
  const Vector3 position = UnpackWorldPosition(GetPackedPosition(message, kCompactPosition));
  Vector3 angles;
  q.ToEuler(angles);
  // Tested before the first write, so a refused message stays compact and whole. The position
  // needs no test: it comes from integers, which scale to finite floats.
  if (!std::isfinite(message.time) || !std::isfinite(angles.x) || !std::isfinite(angles.y) ||
      !std::isfinite(angles.z)) {
    return false;
  }
  SetPosition(message, position);
  SetOrientation(message, angles);
  message.SetLength(kFullLength);
  return true;
}

// The word holds the suspension magnitude in bits 0-4, its range in 5 and its sign in 6, then the
// rotation magnitude in 7-12, its range in 13-14 and its sign in 15. A wheel outside 0-3 writes
// nothing, since its word would fall on other fields.
void VehicleStateMessage::PackWheelValues(VehicleMessage& message, int wheel, float suspension, float rotation) {
  if (wheel < 0 || wheel > 3) return;
  std::uint32_t word = 0;
  const float s = std::fabs(suspension);
  // The limit is 31.5 / 256, halfway between the last fine step and the first coarse one at 0.125,
  // so the fine code never rounds past 31. For 0.3 the coarse range applies: 0.175 x 64 rounds to
  // 11, read back as 0.297.
  if (s < 0.123046875f) {
    word = static_cast<std::uint32_t>(RoundFloatToInt(s * 256.0f));
  } else {
    word = static_cast<std::uint32_t>(std::min(31, RoundFloatToInt((s - 0.125f) * 64.0f))) | 0x20u;
  }
  if (suspension < 0.0f) word |= 0x40u;

  const float f = std::fabs(rotation);
  std::int32_t range, n;
  // Each limit lies halfway between the last step of its range (n = 63) and the start of the next:
  // 3.9375 and 4, 19.75 and 20, 83 and 84. A speed of 50 rad/s takes range 2 with n = 30.
  if (f < 3.96875f) {
    range = 0;
    n = RoundFloatToInt(f * 16.0f);
  } else if (f < 19.875f) {
    range = 1;
    n = RoundFloatToInt((f - 4.0f) * 4.0f);
  } else if (f < 83.5f) {
    range = 2;
    n = RoundFloatToInt(f - 20.0f);
  } else {
    range = 3;
    n = std::min(63, RoundFloatToInt((f - 84.0f) * 0.25f));
  }
  n = std::clamp(n, 0, 63);
  word |= static_cast<std::uint32_t>(n) << 7;
  word |= static_cast<std::uint32_t>(range) << 13;
  if (rotation < 0.0f) word |= 0x8000u;
  message.WriteU16(static_cast<std::size_t>(kWheelWords + 2 * wheel), static_cast<std::uint16_t>(word));
}

void VehicleStateMessage::UnpackWheelValues(const VehicleMessage& message, int wheel, float& suspension,
                                            float& rotation) {
  if (wheel < 0 || wheel > 3) {
    suspension = rotation = 0.0f;
    return;
  }
  const std::uint32_t word = message.ReadU16(static_cast<std::size_t>(kWheelWords + 2 * wheel));
  const float m = static_cast<float>(word & 0x1Fu);
  suspension = (word & 0x20u) != 0 ? m / 64.0f + 0.125f : m / 256.0f;
  if ((word & 0x40u) != 0) suspension = -suspension;
  const float n = static_cast<float>((word >> 7) & 0x3Fu);
  static constexpr float kScale[4] = {1.0f / 16.0f, 0.25f, 1.0f, 4.0f};
  static constexpr float kOffset[4] = {0.0f, 4.0f, 20.0f, 84.0f};
  const std::uint32_t range = (word >> 13) & 0x3u;
  rotation = n * kScale[range] + kOffset[range];
  if ((word & 0x8000u) != 0) rotation = -rotation;
}

void VehicleStateMessage::PackLinearVelocity(VehicleMessage& message, const Vector3& velocity) {
  const std::int32_t x = Quantise(velocity.x, 32.0f, 255.97f, 8191);
  const std::int32_t y = Quantise(velocity.y, 20.0f, 102.35f, 2047);
  const std::int32_t z = Quantise(velocity.z, 32.0f, 255.97f, 8191);
  // z is split: its low 6 bits top this word and its high 8 fill the next byte. For z = -1 m/s the
  // count is -32, or 0x3FE0 in 14 bits, so 0x20 goes into the word and 0xFF into the byte.
  const std::uint32_t zu = static_cast<std::uint32_t>(z);
  const std::uint32_t word = (static_cast<std::uint32_t>(x) & 0x3FFFu) |
                             ((static_cast<std::uint32_t>(y) & 0xFFFu) << 14) | ((zu & 0x3Fu) << 26);
  message.WriteU32(kLinearVelocity, word);
  message.WriteU8(kLinearVelocity + 4, static_cast<std::uint8_t>((zu >> 6) & 0xFFu));
}

Vector3 VehicleStateMessage::UnpackLinearVelocity(const VehicleMessage& message) {
  const std::uint32_t word = message.ReadU32(kLinearVelocity);
  const std::uint32_t high = message.ReadU8(kLinearVelocity + 4);
  return {static_cast<float>(SignExtend(word, 14)) / 32.0f, static_cast<float>(SignExtend(word >> 14, 12)) / 20.0f,
          static_cast<float>(SignExtend((high << 6) | (word >> 26), 14)) / 32.0f};
}

void VehicleStateMessage::PackAngularVelocity(VehicleMessage& message, const Vector3& angularVelocity) {
  const std::int32_t x = Quantise(angularVelocity.x, 64.0f, 0.984f, 63);
  const std::int32_t y = Quantise(angularVelocity.y, 64.0f, 3.984f, 255);
  const std::int32_t z = Quantise(angularVelocity.z, 64.0f, 1.984f, 127);
  // Read first because the low byte holds the top of the linear velocity's z. PackLinearVelocity
  // in turn writes only that byte of this word, so the two may be packed in either order.
  std::uint32_t word = message.ReadU32(kAngularVelocityWord);
  ReplaceBits(word, 8, 0xFFu, static_cast<std::uint32_t>(z));
  ReplaceBits(word, 16, 0x1FFu, static_cast<std::uint32_t>(y));
  ReplaceBits(word, 25, 0x7Fu, static_cast<std::uint32_t>(x));
  message.WriteU32(kAngularVelocityWord, word);
}

Vector3 VehicleStateMessage::UnpackAngularVelocity(const VehicleMessage& message) {
  const std::uint32_t word = message.ReadU32(kAngularVelocityWord);
  return {static_cast<float>(SignExtend(word >> 25, 7)) / 64.0f, static_cast<float>(SignExtend(word >> 16, 9)) / 64.0f,
          static_cast<float>(SignExtend(word >> 8, 8)) / 64.0f};
}

void VehicleStateMessage::PackHorizontalVector(VehicleMessage& message, const Vector3& acceleration) {
  const std::uint32_t x = static_cast<std::uint32_t>(Quantise(acceleration.x, 32.0f, 63.96875f, 2047));
  const std::uint32_t z = static_cast<std::uint32_t>(Quantise(acceleration.z, 32.0f, 63.96875f, 2047));
  // The status word also holds the part flags, so only its top byte is replaced. Writing a whole
  // new status word after this call would lose the low 8 bits of z.
  std::uint32_t status = message.ReadU32(kStatusWord);
  ReplaceBits(status, 24, 0xFFu, z);
  message.WriteU32(kStatusWord, status);
  message.WriteU16(kHorizontalField, static_cast<std::uint16_t>(((z >> 8) & 0xFu) | ((x & 0xFFFu) << 4)));
}

Vector3 VehicleStateMessage::UnpackHorizontalVector(const VehicleMessage& message) {
  const std::uint32_t field = message.ReadU16(kHorizontalField);
  const std::uint32_t low = message.ReadU32(kStatusWord) >> 24;
  return {static_cast<float>(SignExtend(field >> 4, 12)) / 32.0f, 0.0f,
          static_cast<float>(SignExtend(((field & 0xFu) << 8) | low, 12)) / 32.0f};
}

Vector3 VehicleStateMessage::GetPosition(const VehicleMessage& message) {
  return {message.ReadFloat(kPosition), message.ReadFloat(kPosition + 4), message.ReadFloat(kPosition + 8)};
}

void VehicleStateMessage::SetPosition(VehicleMessage& message, const Vector3& position) {
  message.WriteFloat(kPosition, position.x);
  message.WriteFloat(kPosition + 4, position.y);
  message.WriteFloat(kPosition + 8, position.z);
}

Vector3 VehicleStateMessage::GetOrientation(const VehicleMessage& message) {
  return {message.ReadFloat(kOrientation), message.ReadFloat(kOrientation + 4), message.ReadFloat(kOrientation + 8)};
}

void VehicleStateMessage::SetOrientation(VehicleMessage& message, const Vector3& angles) {
  message.WriteFloat(kOrientation, angles.x);
  message.WriteFloat(kOrientation + 4, angles.y);
  message.WriteFloat(kOrientation + 8, angles.z);
}

PackedPosition VehicleStateMessage::PackWorldPosition(const Vector3& position) {
  const std::uint32_t x = static_cast<std::uint32_t>(Quantise(position.x, 64.0f, 32767.98046875f, 2097151));
  const std::uint32_t y = static_cast<std::uint32_t>(Quantise(position.y, 128.0f, 4095.991943359375f, 524287));
  const std::uint32_t z = static_cast<std::uint32_t>(Quantise(position.z, 64.0f, 32767.98046875f, 2097151));
  // Shifting y left by 22 keeps only its low 10 bits; the next 10 go to the top of the second
  // word. At y = -1 m the count is -128, stored as 0x380 and 0x3FF.
  return {(x & 0x3FFFFFu) | (y << 22), (z & 0x3FFFFFu) | ((y >> 10) << 22)};
}

float PackedPosition::GetY() const {
  // Both halves of y land in the top 20 bits of one word: a signed value in 2^-19 m.
  const std::uint32_t yBits = (word1 & 0xFFC00000u) + ((word0 >> 10) & 0x3FF000u);
  // The count of 1/128 m sits 12 bits up, and 128 x 4096 is 524288, so one multiplication gives
  // metres.
  return static_cast<float>(static_cast<std::int32_t>(yBits)) * (1.0f / 524288.0f);
}

Vector3 VehicleStateMessage::UnpackWorldPosition(const PackedPosition& packed) {
  // The shift drops y's bits and moves the sign of x from bit 21 to bit 31. The value is then 1024
  // times the count of 1/64 m, hence the factor 1/65536.
  const float x = static_cast<float>(static_cast<std::int32_t>(packed.word0 << 10)) * (1.0f / 65536.0f);
  const float z = static_cast<float>(static_cast<std::int32_t>(packed.word1 << 10)) * (1.0f / 65536.0f);
  return {x, packed.GetY(), z};
}

std::uint32_t VehicleStateMessage::PackOrientation(const Quaternion& q) {
  const float c[4] = {q.w, q.x, q.y, q.z};
  int largest = 0;
  for (int k = 1; k < 4; ++k) {
    if (std::fabs(c[k]) >= std::fabs(c[largest])) largest = k;
  }
  // q and -q are the same rotation, so the sign is turned to make the left-out component positive.
  // The unpacker can then take it as a positive root with no sign stored.
  const float sign = c[largest] < 0.0f ? -1.0f : 1.0f;
  std::uint32_t word = static_cast<std::uint32_t>(largest) << 30;
  // The other three go from the high bits down in the order w, x, y, z, and UnpackOrientation must
  // skip the same index. The identity leaves out w and stores 511, the code of zero, three times.
  int shift = 20;
  for (int k = 0; k < 4; ++k) {
    if (k == largest) continue;
    // A quaternion a little off unit length could reach past the 10 bits.
    const std::int32_t field = std::clamp(RoundFloatToInt(sign * c[k] * kOrientationScale) + 511, 0, 1022);
    word |= static_cast<std::uint32_t>(field) << shift;
    shift -= 10;
  }
  return word;
}

Quaternion VehicleStateMessage::UnpackOrientation(std::uint32_t word) {
  const int largest = static_cast<int>(word >> 30);
  float c[4];
  float sum = 0.0f;
  int shift = 20;
  for (int k = 0; k < 4; ++k) {
    if (k == largest) continue;
    c[k] = (static_cast<float>((word >> shift) & 0x3FFu) - 511.0f) * kOrientationStep;
    sum += c[k] * c[k];
    shift -= 10;
  }
  // A malformed word can give three components longer than a unit: the
  // largest is then 0 and the rest are brought back to unit length.
  c[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
  if (sum > 1.0f) {
    const float scale = 1.0f / std::sqrt(sum);
    for (float& component : c) component *= scale;
  }
  return {c[0], c[1], c[2], c[3]};
}

std::uint32_t VehicleStateMessage::PackVelocity(const Vector3& velocity) {
  const std::uint32_t x = PackVelocityField(velocity.x, 63.875f, 63.75f, 191.5f, 10);
  const std::uint32_t y = PackVelocityField(velocity.y, 31.875f, 31.75f, 95.5f, 9);
  const std::uint32_t z = PackVelocityField(velocity.z, 63.875f, 63.75f, 191.5f, 10);
  return x | (y << 11) | (z << 21);
}

Vector3 VehicleStateMessage::UnpackVelocity(std::uint32_t word) {
  return {UnpackVelocityField(word & 0x7FFu, 63.75f, 10), UnpackVelocityField((word >> 11) & 0x3FFu, 31.75f, 9),
          UnpackVelocityField(word >> 21, 63.75f, 10)};
}

PackedPosition VehicleStateMessage::GetPackedPosition(const VehicleMessage& message, int offset) {
  const auto at = static_cast<std::size_t>(offset);
  return {message.ReadU32(at), message.ReadU32(at + 4)};
}

void VehicleStateMessage::SetPackedPosition(VehicleMessage& message, int offset, const PackedPosition& packed) {
  const auto at = static_cast<std::size_t>(offset);
  message.WriteU32(at, packed.word0);
  message.WriteU32(at + 4, packed.word1);
}

// The common factor cos(a0) leaves the angle alone while positive and turns it by half a circle
// when negative: a0 = 2 and a1 = 0.5 give 0.5 - pi, about -2.64.
float HeadingFromEuler(const Vector3& angles) {
  const float c0 = std::cos(angles.x);
  return std::atan2(c0 * std::sin(angles.y), c0 * std::cos(angles.y));
}

std::array<std::int16_t, 3> PackVector128(const Vector3& v) {
  // The held range of -32767..32767 fits 16 bits, so the narrowing loses nothing; 1.5 becomes 192
  // and reads back exactly.
  const auto pack = [](float c) { return static_cast<std::int16_t>(Quantise(c, 128.0f, 255.99f, 32767)); };
  return {pack(v.x), pack(v.y), pack(v.z)};
}

Vector3 UnpackVector128(const std::array<std::int16_t, 3>& packed) {
  constexpr float kUnit = 1.0f / 128.0f;
  return {packed[0] * kUnit, packed[1] * kUnit, packed[2] * kUnit};
}
