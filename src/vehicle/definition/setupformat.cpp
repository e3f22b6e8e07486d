#include "vehicle/definition/setupformat.h"

#include <limits>

#include "foundation/text/textutil.h"
#include "foundation/text/texttable.h"
#include "vehicle/definition/keyvalues.h"
#include "vehicle/definition/vehiclesetup.h"

namespace {

constexpr double kNewtonsPerMillimetre = 0.001;
constexpr double kPoundsPerInchFromNewtonsPerMillimetre = 5.710147155067049;
constexpr double kInchesPerCentimetre = 0.39370078740157477;
constexpr int kTextLength = GarageValue::kTextSize - 1;

}  // namespace

void SetupFormat::SpringRate(const VehicleSetup& setup, GarageValue& value, bool detached) {
  const double rate = value.Value();
  if ((detached && value.Setting == 0) || rate == 0.0) {
    StrCopyN(value.text, textTable.Translate("Detached"), kTextLength);
    return;
  }
  double shown = rate * kNewtonsPerMillimetre;
  if (setup.units == VehicleSetup::kImperial) shown *= kPoundsPerInchFromNewtonsPerMillimetre;
  const std::int32_t rounded = RoundClamped(shown, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max());
  FormatBounded(value.text, kTextLength, "%d %s", rounded, setup.unitLabels.springRate.c_str());
}

void SetupFormat::Length(const VehicleSetup& setup, GarageValue& value, int wedgeSign) {
  double length = value.Value();
  if (wedgeSign != 0) length += wedgeSign * setup.General(VehicleSetup::kWedge).Value() * setup.WedgePushrod;
  const double centimetres = length * 100.0;
  if (setup.units == VehicleSetup::kImperial) {
    FormatBounded(value.text, kTextLength, "%.3f %s", centimetres * kInchesPerCentimetre, setup.unitLabels.length.c_str());
  } else {
    FormatBounded(value.text, kTextLength, "%.1f %s", centimetres, setup.unitLabels.length.c_str());
  }
}
