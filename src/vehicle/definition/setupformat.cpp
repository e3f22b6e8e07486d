/*
 * Writes setup values and wheel readings as short display texts. Functions that take a GarageValue
 * store into its text field, while the temperature, pressure and wheel-length readings return a
 * string from BoundedText; both kinds are held to kTextLength characters. The number follows the
 * setup's units field and most labels follow unitLabels, so the two must agree before a call.
 * Degree units and fixed words come from the text table.
 */
#include "vehicle/definition/setupformat.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "foundation/base/link.h"
#include "foundation/text/textutil.h"
#include "foundation/text/texttable.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/definition/keyvalues.h"
#include "vehicle/definition/vehiclesetup.h"

namespace {

constexpr double kNewtonsPerMillimetre = 0.001;
constexpr double kPoundsPerInchFromNewtonsPerMillimetre = 5.710147155;
// Already contains the factor of 0.001 that spring rates apply separately, so it multiplies the
// held value directly.
constexpr double kDamperImperial = 0.00571014715506705;
constexpr double kInchesPerCentimetre = 0.39370078740157477;
constexpr double kPsiPerKilopascal = 0.14503773773870307;
constexpr double kGallonsPerLitre = 0.26417203728418465;
constexpr double kZeroCelsius = 273.16;
// Leaves the last byte of the text field for the terminating zero.
constexpr int kTextLength = GarageValue::kTextSize - 1;

bool Imperial(const VehicleSetup& setup) { return setup.units == VehicleSetup::kImperial; }

std::int32_t Rounded(double value) {
  // A NaN comes out as the lowest 32-bit integer, since RoundClamped answers it with the lower
  // bound.
  return RoundClamped(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

}  // namespace

std::string BoundedText(int length, const char* format, ...) {
  std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
  va_list arguments;
  va_start(arguments, format);
  const int written = std::vsnprintf(text.data(), text.size(), format, arguments);
  va_end(arguments);
  // vsnprintf returns the length the whole text would have had, or a negative number on an error.
  // With length 32 and a 40-character result the text is cut to 32; an error gives an empty one.
  text.resize(written < 0 ? 0 : std::min(static_cast<std::size_t>(written), text.size() - 1));
  return text;
}

void SetupFormat::SpringRate(const VehicleSetup& setup, GarageValue& value, bool detachable) {
  double shown = 0.0;
  // Index 0 of a detachable spring means no spring, whatever value that choice has. A rate of
  // exactly 0 reads as detached for other springs too.
  if (!detachable || value.Setting != 0) shown = value.Value() * kNewtonsPerMillimetre;
  if (shown == 0.0) {
    StrCopyN(value.text, textTable.Translate("Detached"), kTextLength);
    return;
  }
  // A held 100000 is 100 N/mm by now and becomes 571 here.
  if (Imperial(setup)) shown *= kPoundsPerInchFromNewtonsPerMillimetre;
  FormatBounded(value.text, kTextLength, "%d %s", Rounded(shown), setup.unitLabels.springRate.c_str());
}

void SetupFormat::Length(const VehicleSetup& setup, GarageValue& value, double offset) {
  // The offset is in metres like the value: 0.05 with offset 0.01 shows as 6.0, or as 2.362 in
  // inches.
  const double centimetres = (value.Value() + offset) * 100.0;
  if (Imperial(setup)) {
    FormatBounded(value.text, kTextLength, "%.3f %s", centimetres * kInchesPerCentimetre, setup.unitLabels.length.c_str());
  } else {
    FormatBounded(value.text, kTextLength, "%.1f %s", centimetres, setup.unitLabels.length.c_str());
  }
}

void SetupFormat::DamperRate(const VehicleSetup& setup, GarageValue& value) {
  // At 0 this player option shows the choice's number counted from 1, without a unit and in either
  // unit system: index 4 shows as 5.
  if (Linked<PlayerFileItems>().damperUnits.value == 0) {
    FormatBounded(value.text, kTextLength, "%d", value.Setting + 1);
  } else if (Imperial(setup)) {
    FormatBounded(value.text, kTextLength, "%.1f %s", value.Value() * kDamperImperial, setup.unitLabels.damperRate.c_str());
  } else {
    FormatBounded(value.text, kTextLength, "%d %s", Rounded(value.Value()), setup.unitLabels.damperRate.c_str());
  }
}

void SetupFormat::Fuel(const VehicleSetup& setup, GarageValue& value, bool relative) {
  const double litres = value.Value();
  char laps[GarageValue::kTextSize];
  // The cast drops the fraction, so only full laps count: 30 litres at 0.09 laps per litre make
  // 2.7 and show as 2.
  const auto lapCount = static_cast<std::int64_t>(litres * setup.LapsPerFuel);
  if (setup.LapsPerFuel == 0.0) {
    FormatBounded(laps, kTextLength, "(%s)", textTable.Translate("N/A"));
  } else if (lapCount == 1) {
    FormatBounded(laps, kTextLength, "(1%s)", textTable.Translate("lap"));
  } else {
    FormatBounded(laps, kTextLength, "(%lld%s)", static_cast<long long>(lapCount), textTable.Translate("laps"));
  }
  // The number brings its own minus sign, so only the plus is added here, for zero as well.
  const char* plus = relative && litres >= 0.0 ? "+" : "";
  const char* label = setup.unitLabels.volume.c_str();
  if (Imperial(setup)) {
    FormatBounded(value.text, kTextLength, "%s%4.1f%s %s", plus, litres * kGallonsPerLitre, label, laps);
  } else {
    FormatBounded(value.text, kTextLength, "%s%d%s %s", plus, Rounded(litres), label, laps);
  }
}

namespace {

// Kelvin as the whole degrees shown, and their unit.
std::int32_t ShownDegrees(const VehicleSetup& setup, double kelvin) {
  const double celsius = kelvin - kZeroCelsius;
  // The two scales meet at -40, which allows this form of the conversion: 100 Celsius gives 140 *
  // 1.8 - 40 = 212.
  return Rounded(Imperial(setup) ? (celsius + 40.0) * 1.8 - 40.0 : celsius);
}
const char* DegreesUnit(const VehicleSetup& setup) { return textTable.Translate(Imperial(setup) ? "F." : "C."); }

}  // namespace

std::string SetupFormat::Temperature(const VehicleSetup& setup, double kelvin) {
  return BoundedText(kTextLength, "%d %s", ShownDegrees(setup, kelvin), DegreesUnit(setup));
}

std::string SetupFormat::TyreTemperatures(const VehicleSetup& setup, int wheel, int which) {
  // A wheel outside the corners gives an empty text and never reaches the array.
  if (wheel < 0 || wheel >= VehicleSetup::kCornerCount) return {};
  const auto& zones = setup.startTreadTemperature[static_cast<std::size_t>(wheel)];
  const auto shown = [&](int zone) { return ShownDegrees(setup, zones[static_cast<std::size_t>(zone)]); };
  // A single zone comes without a unit; any other value of which gives all three zones with the
  // unit once at the end.
  if (which >= 0 && which < 3) return BoundedText(kTextLength, "%3d", shown(which));
  return BoundedText(kTextLength, "%3d %3d %3d %s", shown(0), shown(1), shown(2), DegreesUnit(setup));
}

std::string SetupFormat::TyrePressureReading(const VehicleSetup& setup, int wheel) {
  if (wheel < 0 || wheel >= VehicleSetup::kCornerCount) return {};
  const double pressure = setup.startPressure[static_cast<std::size_t>(wheel)];
  // The held pressure is in kilopascals, so 160 shows as 23.2 here. One psi is about 6.9 kPa,
  // which is why this branch keeps a decimal and the metric one does not need it.
  if (Imperial(setup)) return BoundedText(kTextLength, "%.1f %s", pressure * kPsiPerKilopascal, setup.unitLabels.pressure.c_str());
  return BoundedText(kTextLength, "%d %s", Rounded(pressure), setup.unitLabels.pressure.c_str());
}

std::string SetupFormat::WheelLengthReading(const VehicleSetup& setup, int wheel) {
  if (wheel < 0 || wheel >= VehicleSetup::kCornerCount) return {};
  // Metric shows two decimals here, one more than Length: 0.0285 gives 2.85, or 1.122 in inches.
  const double centimetres = setup.startDiscThickness[static_cast<std::size_t>(wheel)] * 100.0;
  if (Imperial(setup)) return BoundedText(kTextLength, "%.3f %s", centimetres * kInchesPerCentimetre, setup.unitLabels.length.c_str());
  return BoundedText(kTextLength, "%.2f %s", centimetres, setup.unitLabels.length.c_str());
}
