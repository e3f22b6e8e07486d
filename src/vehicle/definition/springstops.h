#pragma once
// SpringStops: the travel limits and bump stops of one spring (a wheel's or
// a third spring), in metres, N/m and N/(m/s).
#include <array>

class ConfigLine;

struct SpringStops {
  // Zeroes all eight values.
  void Clear() { *this = SpringStops{}; }
  // The eight keys, each prefixed with prefix ("" for a wheel, "Front3rd",
  // "Rear3rd"), one value each with modifiers.
  void Read(ConfigLine& line, const char* prefix);

  double BumpTravel = 0.0;
  double ReboundTravel = 0.0;
  double BumpStopSpring = 0.0;
  double BumpStopRisingSpring = 0.0;
  double BumpStopDamper = 0.0;
  double BumpStopRisingDamper = 0.0;
  double BumpStage2 = 0.0;
  double ReboundStage2 = 0.0;
};
