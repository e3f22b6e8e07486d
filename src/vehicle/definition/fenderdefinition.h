#pragma once
// FenderDefinition: the aerodynamics of one fender, from [LEFTFENDER] or
// [RIGHTFENDER].
#include <array>

class ConfigLine;
struct GarageValue;

struct FenderDefinition {
  using Triple = std::array<double, 3>;

  // Reads one line's fender keys; the flare range and setting go to
  // flare. FenderCenter makes the fender present.
  void Read(ConfigLine& line, GarageValue& flare);
  // Drag and lift at the flare value s: quadratics in s; 0 for an absent
  // fender.
  void Evaluate(double s, float& drag, float& lift) const;

  bool FenderPresent = false;
  Triple FenderDragParams{};
  Triple FenderLiftParams{};
  double FenderDraftLiftMult = 1.0;
  double FenderSideways = 0.0;
  std::array<double, 2> FenderPeakYaw{0.0, 1.0};  // radians, second value
  Triple FenderCenter{};
};

// c0 + c1 s + c2 s^2.
double AeroQuadratic(const std::array<double, 3>& c, double s);
// Reads a peak-yaw pair (plain key): the first value in degrees, held in
// radians.
bool ReadPeakYaw(ConfigLine& line, const char* key, std::array<double, 2>& out);
