#pragma once
// The weather state record (class 1, type 4): the conditions as the machine
// that runs the session sends them, 14 bytes, little-endian:
//   0 u16 darkness x 65535       2 u16 rain x 65535
//   4 u16 on-path wetness        6 u16 off-path wetness (x 65535)
//   8 i16 ambient deg C x 128   10 i16 track deg C x 128
//  12 u8  start time of day / 900 s (bits 0-6), wet session (bit 7)
//  13 u8  time scale x 4
#include <array>
#include <cstdint>

struct VehicleMessage;

struct WeatherState {
  static constexpr int kClass = 1;
  static constexpr int kType = 4;
  static constexpr int kLength = 14;

  std::array<std::uint8_t, kLength> bytes{};

  // Packs the values (each limited to its field).
  static WeatherState Pack(float darkness, float rain, float onPath, float offPath, float ambient, float track,
                           float startTimeOfDay, bool wetSession, float timeScale);
  float Darkness() const { return ShareAt(0); }
  float Rain() const { return ShareAt(2); }
  float OnPath() const { return ShareAt(4); }
  float OffPath() const { return ShareAt(6); }
  float Ambient() const { return CelsiusAt(8); }
  float Track() const { return CelsiusAt(10); }
  float StartTimeOfDay() const { return static_cast<float>(bytes[12] & 127u) * 900.0f; }
  bool WetSession() const { return (bytes[12] & 128u) != 0; }
  float TimeScale() const { return static_cast<float>(bytes[13]) / 4.0f; }

  // The record's payload and header; Read is false for a record of another
  // length (the dispatcher checks class and type).
  void Write(VehicleMessage& record, float time, std::int32_t sessionType) const;
  static bool Read(const VehicleMessage& record, WeatherState& state);

  friend bool operator==(const WeatherState&, const WeatherState&) = default;

 private:
  std::uint16_t U16(std::size_t at) const {
    return static_cast<std::uint16_t>(bytes[at] | (static_cast<std::uint32_t>(bytes[at + 1]) << 8));
  }
  float ShareAt(std::size_t at) const { return static_cast<float>(U16(at)) / 65535.0f; }
  float CelsiusAt(std::size_t at) const { return static_cast<float>(static_cast<std::int16_t>(U16(at))) / 128.0f; }
};
static_assert(sizeof(WeatherState) == WeatherState::kLength);
