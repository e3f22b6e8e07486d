/*
 * Fills one fender's aerodynamic values from definition lines and turns a flare value into drag
 * and lift through two quadratics of the same form.
 */
#include "vehicle/definition/fenderdefinition.h"

#include <numbers>
#include <span>

#include "vehicle/definition/garagevalue.h"
#include "vehicle/definition/keyvalues.h"

double AeroQuadratic(const std::array<double, 3>& c, double s) { return c[0] + c[1] * s + c[2] * s * s; }

bool ReadPeakYaw(ConfigLine& line, const char* key, std::array<double, 2>& out) {
  // Reading into a temporary leaves out untouched when the key does not read; only the first value
  // is an angle, so 90 with 1.5 is held as about 1.571 and 1.5.
  std::array<double, 2> read{};
  if (!ReadDoubles(line, key, read)) return false;
  out = {read[0] * (std::numbers::pi / 180.0), read[1]};
  return true;
}

void FenderDefinition::Read(ConfigLine& line, GarageValue& flare) {
  // Reading never clears the flag again, so later lines without a centre keep the fender present.
  if (ReadModifiedDoubles(line, "FenderCenter", FenderCenter)) FenderPresent = true;
  ReadModifiedDoubles(line, "FenderDragParams", FenderDragParams);
  ReadModifiedDoubles(line, "FenderLiftParams", FenderLiftParams);
  ReadModifiedDoubles(line, "FenderSideways", std::span<double>(&FenderSideways, 1));
  ReadModifiedDoubles(line, "FenderDraftLiftMult", std::span<double>(&FenderDraftLiftMult, 1));
  ReadPeakYaw(line, "FenderPeakYaw", FenderPeakYaw);
  flare.Read(line, "FenderFlareRange", "FenderFlareSetting", 1.0);
}

void FenderDefinition::Evaluate(double s, float& drag, float& lift) const {
  if (!FenderPresent) {
    drag = lift = 0.0f;
    return;
  }
  drag = static_cast<float>(AeroQuadratic(FenderDragParams, s));
  lift = static_cast<float>(AeroQuadratic(FenderLiftParams, s));
}
