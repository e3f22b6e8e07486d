// The texts a setup gives the garage beside its values' own: corner weights
// and the temperature unit.
#include "foundation/text/textutil.h"
#include "foundation/text/texttable.h"
#include "vehicle/definition/vehiclesetup.h"

namespace {
constexpr double kWedgeWeight = -16.68;  // newtons per unit of wedge
constexpr double kPoundsPerNewton = 0.22480894311287594;
}  // namespace

std::string VehicleSetup::CornerWeightText(double totalWeight, int corner) {
  const double r = General(kCGRight).Value();
  const double b = General(kCGRear).Value();
  const double w = General(kWedge).Value() * kWedgeWeight;
  double weight = 0.0;
  switch (corner) {
    case 0:
      weight = totalWeight * (1.0 - r) * (1.0 - b) + w;
      break;
    case 1:
      weight = totalWeight * r * (1.0 - b) - w;
      break;
    case 2:
      weight = totalWeight * b * (1.0 - r) - w;
      break;
    case 3:
      weight = totalWeight * r * b + w;
      break;
    default:
      break;
  }
  if (units == kImperial) weight *= kPoundsPerNewton;
  char text[64];
  FormatBounded(text, sizeof text - 1, "%.1f %s", weight, unitLabels.force.c_str());
  return text;
}

std::string VehicleSetup::TemperatureUnitText() const {
  return std::string(" ") + textTable.Translate(units == kImperial ? "F." : "C.");
}
