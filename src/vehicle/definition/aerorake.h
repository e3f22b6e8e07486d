#pragma once
// AeroRake: the rake and motion coefficients of one aerodynamic part (front
// wing, rear wing or body). Axes: +x to the car's left, +y up, +z aft.
#include <array>
#include <string>

class ConfigLine;

struct AeroRake {
  using Triple = std::array<double, 3>;

  void Clear() { *this = AeroRake(); }
  // True when any of the twelve rake coefficients is not 0.
  bool HasRake() const;
  // Reads the keys prefix + "NegRakeDrag", ..., prefix + "Rot" of one line
  // (all with the "+", "*", "-", "/" forms). A motion triple whose force
  // does not oppose its direction is kept and traced.
  void ReadKeys(ConfigLine& line, const std::string& prefix);

  Triple NegRakeDrag{}, PosRakeDrag{}, NegRakeLift{}, PosRakeLift{};
  // Force coefficients when the part moves to the left, right, up, down,
  // aft and forward.
  Triple Left{}, Right{}, Up{}, Down{}, Aft{}, Fore{};
  Triple Rot{};  // held as absolute values
};
