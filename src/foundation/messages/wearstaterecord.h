#pragma once
// WearStateRecord: the player car's wear and damage as it travels with a
// driver swap, 120 bytes little-endian without padding:
//   0   four wheel entries of 21 bytes (front left, front right, rear left,
//       rear right):
//         0 wheel detached, 1 suspension detached, 2 tyre failed (0 or 1)
//         3 bend, 5 three tread temperatures, 11 inner air, 13 tread left,
//         15 brake temperature, 17 disc thickness, 19 failure thickness
//         (unsigned 16-bit, the encodings below)
//   84  floats: fuel, front-wing lift and drag constants, body lift and drag
//       bases, first diffuser base, rear-wing lift and drag constants,
//       engine life.
// DataLogSample: the telemetry log's sample of the car, 57 floats (228
// bytes, little-endian).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct WearStateWheel {
  std::uint8_t wheelDetached = 0;
  std::uint8_t suspensionDetached = 0;
  std::uint8_t tyreFailed = 0;
  std::uint16_t bend = 0;
  std::array<std::uint16_t, 3> tread{};
  std::uint16_t innerAir = 0;
  std::uint16_t remaining = 0;
  std::uint16_t brakeTemperature = 0;
  std::uint16_t discThickness = 0;
  std::uint16_t failureThickness = 0;
};

struct WearStateRecord {
  static constexpr std::size_t kWheelSize = 21;
  static constexpr std::size_t kFloatsOffset = 84;
  static constexpr std::size_t kSize = 120;
  static constexpr std::size_t kAeroConstants = 7;

  std::array<WearStateWheel, 4> wheels{};
  float fuel = 0.0f;
  // Front-wing lift, drag; body lift, drag; diffuser; rear-wing lift, drag.
  std::array<float, kAeroConstants> aero{};
  float engineLife = 0.0f;

  std::array<std::uint8_t, kSize> Encode() const;
  // False, out unchanged, for a record of another size, a flag byte other
  // than 0 or 1, or a float that is not finite.
  static bool Decode(std::span<const std::uint8_t> bytes, WearStateRecord& out);

  // The field encodings; each scaled value is rounded in single precision,
  // ties to even. Non-finite values pack as 0.
  static std::uint16_t PackBend(double tensOfDegrees);
  static std::uint16_t PackTyreTemperature(double kelvin);
  static std::uint16_t PackTread(double remaining);
  static std::uint16_t PackBrakeTemperature(double kelvin);
  static std::uint16_t PackThickness(double metres);
  static float PackEngineLife(double life);
  static double UnpackBend(std::uint16_t u);
  static double UnpackTyreTemperature(std::uint16_t u);
  static double UnpackTread(std::uint16_t u);
  static double UnpackBrakeTemperature(std::uint16_t u);
  static double UnpackThickness(std::uint16_t u);
};

struct DataLogSample {
  static constexpr std::size_t kFloats = 57;
  static constexpr std::size_t kSize = kFloats * 4;
  static constexpr std::size_t kWheelFirst = 18;
  static constexpr std::size_t kWheelValues = 9;

  std::array<float, kFloats> values{};

  std::array<std::uint8_t, kSize> Encode() const;
};
