// The texts of a setup: every value's own text in the setup's units, the
// corner weights and the temperature unit.
#include <cstdint>
#include <limits>

#include "foundation/base/link.h"
#include "foundation/text/numberformat.h"
#include "foundation/text/textutil.h"
#include "foundation/text/texttable.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/definition/keyvalues.h"
#include "vehicle/definition/setupformat.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/tyres/tiremanager.h"

namespace {
// Writes the display text of each setup value into that value's own buffer. The two format methods
// pick a form by the value's number, the setup's units and labels, and GarageDisplayFlags, which
// can ask for plain setting numbers or tooth counts instead of physical figures. Shared forms live
// in small helpers, and lengths, spring rates, damper rates and fuel go through SetupFormat. Some
// texts also depend on other values of the setup, so a change to one value can make the text of
// another out of date.
constexpr double kWedgeWeight = -16.68;  // newtons per unit of wedge
constexpr double kPoundsPerNewton = 0.22480894311287594;
}  // namespace

// Spreads the weight by the right share r and the rear share b. The wedge term is added on one
// diagonal and taken off the other, so the four corners still sum to totalWeight. With 10000 N, r
// = 0.5 and b = 0.6 a front corner carries 2000 N; one unit of wedge makes that 1983.3 on the left
// and 2016.7 on the right.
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
  // Converted last, since the wedge term is in newtons too.
  if (units == kImperial) weight *= kPoundsPerNewton;
  char text[64];
  FormatBounded(text, sizeof text - 1, "%.1f %s", weight, unitLabels.force.c_str());
  return text;
}

std::string VehicleSetup::TemperatureUnitText() const {
  // The leading space lets the unit be appended straight to a number.
  return std::string(" ") + textTable.Translate(units == kImperial ? "F." : "C.");
}

namespace {

constexpr int kTextLength = GarageValue::kTextSize - 1;
constexpr double kDegreesPerRadian = 57.29577951308232;
// 60 / (2 * pi): 1000 rad/s are 9549 rpm.
constexpr double kRpmPerRadianPerSecond = 9.549296585513721;
constexpr double kInchesPerCentimetre = 0.39370078740157477;
constexpr double kPsiPerKilopascal = 0.14503773773870307;
constexpr std::int32_t kFourWheel = 1, kFrontWheel = 2;  // drive layouts
// Separate bits of GarageDisplayFlags, so they can be combined freely.
constexpr std::int32_t kRearWingAsSetting = 1, kRadiatorAsSetting = 2, kGearsAsTeeth = 4, kFlaresAsSetting = 128;

std::int32_t Rounded(double value) {
  // The bounds keep a huge value from overflowing the 32-bit result.
  return RoundClamped(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

void SettingNumber(GarageValue& value, std::int32_t number) { FormatBounded(value.text, kTextLength, "%d", number); }

void Translated(GarageValue& value, const char* key) { StrCopyN(value.text, textTable.Translate(key), kTextLength); }

// "front:rear" shares of a rear fraction.
void Split(GarageValue& value, double rear) {
  // The front share comes first: a rear fraction of 0.55 gives "45.0:55.0". The width of four pads
  // small shares, as in "95.0: 5.0".
  const double p = rear * 100.0;
  FormatBounded(value.text, kTextLength, "%4.1f:%4.1f", 100.0 - p, p);
}

void Degrees(const VehicleSetup& setup, GarageValue& value, const char* format) {
  // The format must take a double and then a string, in that order. The value itself is in
  // radians.
  FormatBounded(value.text, kTextLength, format, value.Value() * kDegreesPerRadian, setup.unitLabels.angle.c_str());
}

// A length in cm with the given metric and imperial precision.
void Centimetres(const VehicleSetup& setup, GarageValue& value, const char* metric, const char* imperial) {
  // The value is in metres: 0.025 reads as 2.5 in metric units and, with three decimals, as 0.984
  // in imperial ones.
  const double centimetres = value.Value() * 100.0;
  if (setup.units == VehicleSetup::kImperial) {
    FormatBounded(value.text, kTextLength, imperial, centimetres * kInchesPerCentimetre, setup.unitLabels.length.c_str());
  } else {
    FormatBounded(value.text, kTextLength, metric, centimetres, setup.unitLabels.length.c_str());
  }
}

}  // namespace

// Refreshes the text of one corner value; a corner or number out of range is ignored.
void VehicleSetup::FormatCornerValue(int corner, int k) {
  if (corner < 0 || corner >= kCornerCount || k < 0 || k >= kCornerValueCount) return;
  GarageValue& value = Corner(corner, k);
  switch (k) {
    case kCamber:
      Degrees(*this, value, "%.1f %s");
      break;
    case kPressure:
      // The value is in kilopascals. 150 shows as 21.8 in imperial units, while metric units show
      // whole numbers.
      if (units == kImperial) {
        FormatBounded(value.text, kTextLength, "%.1f %s", value.Value() * kPsiPerKilopascal, unitLabels.pressure.c_str());
      } else {
        FormatBounded(value.text, kTextLength, "%d %s", Rounded(value.Value()), unitLabels.pressure.c_str());
      }
      break;
    case kRideHeight: {
      // The wedge lifts front-right and lowers rear-left by half its travel.
      const double side = corner == 1 ? -0.5 : corner == 2 ? 0.5 : 0.0;
      // Only corners 1 and 2 get an offset. A wedge of 2 with a WedgePushrod of 0.001 hands over
      // -0.001 for front-right and 0.001 for rear-left.
      SetupFormat::Length(*this, value, General(kWedge).Value() * WedgePushrod * side);
      break;
    }
    case kPacker:
    case kBrakeDisc:
      SetupFormat::Length(*this, value, 0.0);
      break;
    case kSpring:
      SetupFormat::SpringRate(*this, value, false);
      break;
    case kSpringRubber:
      SetupFormat::SpringRate(*this, value, true);
      break;
    case kBrakePad:
      // Setting numbers shown to the player count from one, so index 0 reads "1".
      SettingNumber(value, value.Setting + 1);
      break;
    default:  // the four dampers
      SetupFormat::DamperRate(*this, value);
      break;
  }
}

// Car values from kGeneralValueCount up belong to the pit stops and are finished before the
// switch.
void VehicleSetup::FormatValue(int n) {
  if (n < 0 || n >= kCarValueCount) return;
  GarageValue& value = CarValue(n);
  if (n >= kGeneralValueCount) {
    if (n == kNumPitstopsValue) {
      // The index is itself the number of stops, so nothing is added.
      SettingNumber(value, value.Setting);
    } else if (PitStop(kNumPitstops).Setting >= n - kNumPitstopsValue) {
      // n - kNumPitstopsValue is the stop's place in the plan. With two stops planned, the first
      // and second show their fuel and the third "N/A".
      SetupFormat::Fuel(*this, value, Linked<PlayerFileItems>().relativeFuelStrategy.value != 0);
    } else {
      Translated(value, "N/A");
    }
    return;
  }
  switch (n) {
    case kFuel:
      SetupFormat::Fuel(*this, value, false);
      break;
    case kFrontTireCompound:
    case kRearTireCompound: {
      // A missing brand or a compound index the brand does not know ends in "Unknown" rather than
      // in a null pointer.
      const TireBrand* brand = Linked<TireManager>().FindBrand(tireBrand.c_str());
      const TireCompound* compound = brand != nullptr ? brand->GetCompound(value.Setting) : nullptr;
      Translated(value, compound != nullptr ? compound->name.c_str() : "Unknown");
      break;
    }
    case kCGRight:
    case kCGRear:
    case kRearBrake:
      // For kCGRight the second figure is the right share instead of the rear one.
      Split(value, value.Value());
      break;
    case kWedge:
      FormatBounded(value.text, kTextLength, "%.2f %s", value.Value(), textTable.Translate("turns"));
      break;
    case kFrontAntiSway:
    case kRearAntiSway:
      // A spring-based bar shows a rate, any other a length, unless the bar counts as absent:
      // index 0 where that is allowed, or a value of exactly zero.
      if (SpringBasedAntiSway) {
        SetupFormat::SpringRate(*this, value, AllowNoAntiSway);
      } else if ((AllowNoAntiSway && value.Setting == 0) || value.Value() == 0.0) {
        Translated(value, "Detached");
      } else {
        Centimetres(*this, value, "%.2f %s", "%.3f %s");
      }
      break;
    case kFrontToeIn:
    case kRearToeIn:
      Degrees(*this, value, "%.2f %s");
      break;
    case kLeftFenderFlare:
    case kRightFenderFlare:
      if ((GarageDisplayFlags & kFlaresAsSetting) != 0) {
        SettingNumber(value, value.Setting + 1);
      } else {
        Centimetres(*this, value, "%.1f %s", "%.2f %s");
      }
      break;
    case kLeftCaster:
    case kRightCaster:
    case kSteerLock:
      Degrees(*this, value, "%.1f %s");
      break;
    case kLeftTrackBar:
    case kRightTrackBar:
    case kFront3rdPacker:
    case kRear3rdPacker:
      SetupFormat::Length(*this, value, 0.0);
      break;
    case kFront3rdSpring:
    case kRear3rdSpring:
      SetupFormat::SpringRate(*this, value, false);
      break;
    case kFront3rdSlowBump:
    case kFront3rdFastBump:
    case kFront3rdSlowRebound:
    case kFront3rdFastRebound:
    case kRear3rdSlowBump:
    case kRear3rdFastBump:
    case kRear3rdSlowRebound:
    case kRear3rdFastRebound:
      SetupFormat::DamperRate(*this, value);
      break;
    case kFW:
    case kBrakeDuct:
    case kDiffPreload:
    case kEngineBoost:
      SettingNumber(value, value.Setting + 1);
      break;
    case kRW:
      if ((GarageDisplayFlags & kRearWingAsSetting) != 0) {
        SettingNumber(value, value.Setting + 1);
      } else {
        // Unlike the other angles, this one is printed as it stands, without a conversion from
        // radians.
        FormatBounded(value.text, kTextLength, "%d %s", Rounded(value.Value()), unitLabels.angle.c_str());
      }
      break;
    case kRadiator:
      if ((GarageDisplayFlags & kRadiatorAsSetting) != 0) {
        SettingNumber(value, value.Setting + 1);
      } else {
        // The value is already a percentage, and its complement is shown: 30 gives "70%".
        FormatBounded(value.text, kTextLength, "%d%%", Rounded(100.0 - value.Value()));
      }
      break;
    case kBrakePressure:
    case kHandbrakePress:
    case kDiffPump:
    case kDiffPower:
    case kDiffCoast:
      // These are fractions, so 0.55 gives "55%".
      FormatBounded(value.text, kTextLength, "%d%%", Rounded(value.Value() * 100.0));
      break;
    case kRearSplit:
      if (WheelDrive == kFourWheel) {
        Split(value, value.Value());
      } else {
        // Without four-wheel drive the split is fixed. The spacing matches what Split would print;
        // layouts other than front-wheel drive read as rear-wheel drive.
        StrCopyN(value.text, WheelDrive == kFrontWheel ? "100.0: 0.0" : " 0.0:100.0", kTextLength);
      }
      break;
    case kRevLimit:
      if (RevLimitAvailable) {
        StrCopyN(value.text, FormatThousands(Rounded(value.Value() * kRpmPerRadianPerSecond)), kTextLength);
      } else {
        Translated(value, "N/A");
      }
      break;
    case kEngineBrakingMap:
      // Counted from zero, unlike the settings that add one.
      SettingNumber(value, value.Setting);
      break;
    case kFinalDrive: {
      const std::int32_t a = gearRatios.FinalFirst(value.Setting);
      const std::int32_t b = gearRatios.FinalSecond(value.Setting);
      const std::int32_t c = gearRatios.bevel.first;
      const std::int32_t d = gearRatios.bevel.second;
      // A zero tooth count in a or c would be a division by zero below, so such a pair is shown as
      // teeth whatever the flag says.
      if ((GarageDisplayFlags & kGearsAsTeeth) != 0 || a == 0 || c == 0) {
        FormatBounded(value.text, kTextLength, "%2d/%2d (%s %2d/%2d)", a, b, textTable.Translate("bevel"), c, d);
      } else {
        // For a = 10, b = 31, c = 15 and d = 16 this is 496 / 150, shown as "3.31:1". The casts
        // keep the products out of integer arithmetic.
        FormatBounded(value.text, kTextLength, "%.2f:1", static_cast<double>(b) * d / (static_cast<double>(a) * c));
      }
      break;
    }
    default: {  // reverse and the forward gears
      if (!value.Present) {
        Translated(value, "N/A");
        break;
      }
      const std::int32_t a = gearRatios.GearFirst(value.Setting);
      const std::int32_t b = gearRatios.GearSecond(value.Setting);
      // The overall ratio takes in the chosen final drive, so a new final drive makes the gear
      // texts out of date as well.
      const double overall = gearRatios.OverallRatio(value.Setting, General(kFinalDrive).Setting);
      if ((GarageDisplayFlags & kGearsAsTeeth) != 0 || a == 0) {
        FormatBounded(value.text, kTextLength, "%2d/%2d (%.3f)", a, b, overall);
      } else {
        FormatBounded(value.text, kTextLength, "%.2f (%.2f)", static_cast<double>(b) / a, overall);
      }
      break;
    }
  }
}

// Ride heights depend on the wedge, pit-stop fuel on the number of stops and gears on the final
// drive; formatting everything keeps these texts in step.
void VehicleSetup::FormatAllValues() {
  for (int c = 0; c < kCornerCount; ++c) {
    for (int k = 0; k < kCornerValueCount; ++k) FormatCornerValue(c, k);
  }
  for (int n = 0; n < kCarValueCount; ++n) FormatValue(n);
}
