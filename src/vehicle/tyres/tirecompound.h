#pragma once
// TireCompound: one compound of a tyre brand: its name, its mean grips and
// softness, and the tyre parameters of each of the four wheels.
#include <array>
#include <cstdint>
#include <string>

#include "vehicle/tyres/tirewheelparams.h"

class ConfigLine;
class TextReader;

class TireCompound {
 public:
  static constexpr std::size_t kMaxName = 63;
  // Wheel order of the parameters.
  enum Wheel : int { kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3 };
  static constexpr int kWheelCount = 4;
  static constexpr std::int32_t kSoftestIndex = 7;
  static constexpr std::int32_t kHardestIndex = 15;

  // Reads one [COMPOUND] section from the line after its header up to and
  // including its blank line (or the end of the file). Keys belong to the
  // wheel group named by the last "FRONTLEFT:", "REAR:", ... line; keys
  // before the first group, or after "NONE:", are dropped.
  void Parse(TextReader& reader, ConfigLine& line);

  std::string name;
  float meanDryGrip = 1.0f;
  float meanWetGrip = 1.0f;
  std::int32_t softnessIndex = 10;
  bool wetWeather = false;
  std::array<TireWheelParams, kWheelCount> wheels;
};
