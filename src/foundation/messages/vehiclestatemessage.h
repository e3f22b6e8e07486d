#pragma once
// VehicleStateMessage: the payload layouts of the motion-state messages and
// the quantisers of their fields, shared by the vehicles, the replay, the
// network and the car-state interpolation: one quantiser per field keeps
// every peer and every replay on identical values. Rounding is to the nearest integer, ties to even.
//
// Full vehicle state (class 0, types 7-15 = 8 + gear, Length 50):
//   0  driver word: steering (bits 0-6), throttle (12-16), engine speed (18-31)
//   4  status word: part flags (0-17), ..., horizontal acceleration z low 8 bits (24-31)
//   8  four wheel words of 16 bits
//   16 linear velocity word and the byte after it; angular velocity in the
//      upper 24 bits of the word at 20
//   24 16-bit field: horizontal acceleration z high 4 bits (0-3), x (4-15)
//   26 position x, y, z (floats, metres)
//   38 orientation as Euler angles (floats, radians)
//
// Motion record (the other class-0 types, Length 24): a 16-bit id, the packed
// world position (8 bytes), the packed orientation (4), the packed velocity
// (4), the angular velocity as three int16 in 1/128 rad/s.
#include <array>
#include <cstdint>

#include "foundation/math/quaternion.h"
#include "foundation/math/vector3.h"

struct VehicleMessage;

// A world position in two words: x and z 22 bits at 1/64 m, y 20 bits at
// 1/128 m (its low 10 bits over word 0's top, its high 10 over word 1's).
struct PackedPosition {
  std::uint32_t word0 = 0;
  std::uint32_t word1 = 0;
  // The height alone, without decoding x and z.
  float GetY() const;
  friend bool operator==(const PackedPosition&, const PackedPosition&) = default;
};

class VehicleStateMessage {
 public:
  // Full form.
  static constexpr int kDriverWord = 0;
  static constexpr int kStatusWord = 4;
  static constexpr int kWheelWords = 8;
  static constexpr int kLinearVelocity = 16;
  static constexpr int kAngularVelocityWord = 20;
  static constexpr int kHorizontalField = 24;
  static constexpr int kPosition = 26;
  static constexpr int kOrientation = 38;
  static constexpr int kFullLength = 50;
  static constexpr int kFirstFullType = 7;
  static constexpr int kLastFullType = 15;
  // Motion record.
  static constexpr int kMotionId = 0;
  static constexpr int kMotionPosition = 2;
  static constexpr int kMotionOrientation = 10;
  static constexpr int kMotionVelocity = 14;
  static constexpr int kMotionAngularVelocity = 18;
  static constexpr int kMotionLength = 24;

  // Compact form (the network's): bytes 0-25 as the full form, then the
  // packed position and the packed orientation.
  static constexpr int kCompactPosition = 26;
  static constexpr int kCompactOrientation = 34;
  static constexpr int kCompactLength = 38;

  // Types 7-15.
  static bool IsFullState(const VehicleMessage& message);
  // Class 0, types 7-15, Length 38.
  static bool IsCompact(const VehicleMessage& message);
  // Full form (Length 50) to compact form in place; false (and untouched)
  // for any other record.
  static bool Compact(VehicleMessage& message);
  // Compact form to full form in place; false (and untouched) for any other
  // record and for one whose position, angles or time are not finite.
  static bool Expand(VehicleMessage& message);

  // Driver word: steering -1..1 in bits 0-6 ((v x 63) + 64), throttle 0..1 in
  // bits 12-16 (v x 31, not clamped), engine speed in bits 18-31 (v x 7,
  // held to 0..16383). Setters change only their bits.
  static float GetSignedUnitValue(std::uint32_t word);
  static void SetSignedUnitValue(std::uint32_t& word, float value);
  static float GetUnitValue(std::uint32_t word);
  static void SetUnitValue(std::uint32_t& word, float value);
  static float GetCoarseValue(std::uint32_t word);
  static void SetCoarseValue(std::uint32_t& word, float value);
  // A level 0..1 in thirds in bits 8-9 of the driver word.
  static float GetTwoBitLevel(std::uint32_t word);
  static void SetTwoBitLevel(std::uint32_t& word, float value);
  // The status word's 18 part flags (bits 0-17): bit n set while part n is
  // on the car; the other bits are kept.
  static constexpr std::uint32_t kPartFlagMask = 0x3FFFFu;
  static void SetPartFlags(std::uint32_t& word, std::uint32_t flags);
  static bool IsPartAttached(std::uint32_t word, int part);
  static std::uint32_t GetPartFlags(std::uint32_t word) { return word & kPartFlagMask; }

  // Wheel n (0-3): the suspension value (1/256 below 0.123, else 1/64 above
  // 0.125, at most 0.609) and the rotation speed (four ranges up to 336 rad/s).
  static void PackWheelValues(VehicleMessage& message, int wheel, float suspension, float rotation);
  static void UnpackWheelValues(const VehicleMessage& message, int wheel, float& suspension, float& rotation);

  // Linear velocity: x, z at 1/32 up to 255.97 m/s, y at 1/20 up to 102.35.
  static void PackLinearVelocity(VehicleMessage& message, const Vector3& velocity);
  static Vector3 UnpackLinearVelocity(const VehicleMessage& message);
  // Angular velocity at 1/64 rad/s: x up to 0.984, y 3.984, z 1.984; the low
  // byte of its word (the velocity's) is kept.
  static void PackAngularVelocity(VehicleMessage& message, const Vector3& angularVelocity);
  static Vector3 UnpackAngularVelocity(const VehicleMessage& message);
  // Horizontal acceleration: x and z at 1/32 up to 63.97 m/s^2; y is not kept.
  static void PackHorizontalVector(VehicleMessage& message, const Vector3& acceleration);
  static Vector3 UnpackHorizontalVector(const VehicleMessage& message);

  static Vector3 GetPosition(const VehicleMessage& message);
  static void SetPosition(VehicleMessage& message, const Vector3& position);
  static Vector3 GetOrientation(const VehicleMessage& message);
  static void SetOrientation(VehicleMessage& message, const Vector3& angles);

  // Beyond plus or minus 32767.98 m (x, z) or 4095.99 m (y) the largest value.
  static PackedPosition PackWorldPosition(const Vector3& position);
  static Vector3 UnpackWorldPosition(const PackedPosition& packed);
  // A unit quaternion as its smallest three components (10 bits each at
  // 1/722.66) and the index of the largest (bits 30-31).
  static std::uint32_t PackOrientation(const Quaternion& q);
  static Quaternion UnpackOrientation(std::uint32_t word);
  // A velocity in one word: x bits 0-10, y 11-20, z 21-31, each with a fine
  // range (1/8 m/s up to 63.875, y 31.875) and a coarse one (1/4 m/s up to
  // 191.5, y 95.5) chosen by its top bit.
  static std::uint32_t PackVelocity(const Vector3& velocity);
  static Vector3 UnpackVelocity(std::uint32_t word);

  // The motion record's fields.
  static PackedPosition GetPackedPosition(const VehicleMessage& message, int offset);
  static void SetPackedPosition(VehicleMessage& message, int offset, const PackedPosition& packed);
};

// The heading (radians about the vertical) of Euler angles (a0, a1, a2).
float HeadingFromEuler(const Vector3& angles);

// Each component c x 128 rounded; 32767 above 255.99, -32767 below -255.99.
std::array<std::int16_t, 3> PackVector128(const Vector3& v);
Vector3 UnpackVector128(const std::array<std::int16_t, 3>& packed);
