/*
 * Holds the basic state handling of a car's setup: resetting it, moving indices between Setting
 * and Default, looking values up by number, and storing readings. Passes over the whole setup go
 * through one visitor, so they cover the same corner, general and pit-stop values. Lookups by
 * number fall back to a shared spare value when out of range. Gear values are special: their
 * ratios come from the loaded gear file, so SetGearFile has to run before GetSettingValue can give
 * meaningful ratios.
 */
#include "vehicle/definition/vehiclesetup.h"

#include <algorithm>
#include <span>

#include "vehicle/definition/keyvalues.h"

namespace {

// Kelvin: about 20 degrees Celsius here and 86.7 for the treads; the pressure is in kPa.
constexpr float kRoomTemperature = 293.16f;
constexpr float kStartTreadTemperature = 359.86f;
constexpr float kStartPressure = 155.0f;

// Every value of the setup, one after another.
template <typename Setup, typename Visit>
void ForEachValue(Setup& setup, Visit visit) {
  // Takes the container type as a template parameter and hands each value to visit by reference,
  // so visitors can change it. The spare value is not visited.
  for (auto& corner : setup.corners) std::for_each(corner.begin(), corner.end(), visit);
  std::for_each(setup.general.begin(), setup.general.end(), visit);
  std::for_each(setup.pitStops.begin(), setup.pitStops.end(), visit);
}

}  // namespace

// Leaves units as it is, since that is the player's choice of labels rather than part of the car's
// definition, and refreshes the labels from it. The constructor runs this too, after the member
// initialisers have set units.
void VehicleSetup::Reset() {
  Custom = Symmetric = true;
  changed = false;
  Notes.clear();
  LapsPerFuel = WedgePushrod = 0.0;
  WheelDrive = 0;
  Rules = GarageDisplayFlags = 0;
  RevLimitAvailable = true;
  ApplySlowToFastDampers = false;
  LimitFastDampers = true;
  SpringBasedAntiSway = AllowNoAntiSway = false;
  tireBrand.clear();
  pitMenuRules.SetDefaults();
  unitLabels.Refresh(units);
  ForEachValue(*this, [](GarageValue& value) { value.Reset(); });
  // Has to follow the loop above, which resets this value along with the others.
  General(kRearSplit).Min = 0.5;
  basic.fill(0.5f);
  for (std::string& text : estimateLabels) text.clear();
  for (std::string& text : estimateValues) text.clear();
  ResetTemperatures();
}

void VehicleSetup::ResetTemperatures() {
  startEngineTemperatures.fill(kRoomTemperature);
  startBrakeTemperature.fill(kRoomTemperature);
  startDiscThickness.fill(0.0f);
  for (auto& zones : startTreadTemperature) zones.fill(kStartTreadTemperature);
  startPressure.fill(kStartPressure);
}

void VehicleSetup::AdoptDefaults() {
  // Copies the index, not the physical value, so a default follows any later change of the range.
  ForEachValue(*this, [](GarageValue& value) { value.Default = value.Setting; });
}

void VehicleSetup::RestoreDefaults() {
  // Assigns the indices directly, without running the rule pass; Custom keeps its state.
  ForEachValue(*this, [](GarageValue& value) { value.Setting = value.Default; });
  basic.fill(0.5f);
  changed = false;
}

void VehicleSetup::CopyFrom(const VehicleSetup& other) {
  if (&other == this) return;
  // Members own their storage: the copy shares nothing with other.
  *this = other;
}

void VehicleSetup::AdoptSetting(const GarageValue& source, GarageValue& target) {
  // An index means the same choice only in lists of equal length, so differing counts are refused;
  // equal settings return early to keep the flags untouched.
  if (source.Count != target.Count || source.Setting == target.Setting) return;
  target.Setting = source.Setting;
  Custom = true;
  changed = true;
}

// Each pass moves one index by one step towards its end, so the loop is bounded. With slow at
// 1000, fast at 1200, steps of 100 and keepSlow on, fast drops twice and stops at 1000. Once fast
// is at index 0, slow is raised even with keepSlow.
bool VehicleSetup::LimitFastDamper(GarageValue& slow, GarageValue& fast, bool keepSlow) {
  bool moved = false;
  // The small margin keeps rounding differences between equal rates from causing a step.
  while (fast.Value() > slow.Value() * 1.0001) {
    if (keepSlow && fast.Setting > 0) {
      --fast.Setting;
    } else if (slow.Setting < slow.Count - 1) {
      ++slow.Setting;
    } else {
      break;  // neither index can move any further
    }
    moved = true;
  }
  return moved;
}

GarageValue& VehicleSetup::CarValue(int n) {
  if (n >= 0 && n < kGeneralValueCount) return General(n);
  // Numbers continue after the general values: 53 is pit-stop value 0 and 56 is value 3.
  if (n >= kGeneralValueCount && n < kCarValueCount) return PitStop(n - kGeneralValueCount);
  // Reset on every such call, so nothing written through an earlier reference carries over; all
  // out-of-range callers share this one object.
  spare_.Reset();
  return spare_;
}

GarageValue& VehicleSetup::ValueOf(int group, int n) {
  if (group == kCarGroup) return CarValue(n);
  if (group >= 0 && group < kCornerCount && n >= 0 && n < kCornerValueCount) return Corner(group, n);
  spare_.Reset();
  return spare_;
}

int VehicleSetup::CountForwardGears() const {
  // Counting ends at the first absent gear: with 1 to 4 and 6 present the result is 4.
  int gears = 0;
  while (gears < 7 && General(kGear1 + gears).Present) ++gears;
  return gears;
}

void VehicleSetup::StoreBrakeTemperature(int wheel, float kelvin) {
  if (wheel >= 0 && wheel < kCornerCount) startBrakeTemperature[static_cast<std::size_t>(wheel)] = kelvin;
}

void VehicleSetup::StoreWheelLengthReading(int wheel, float metres) {
  if (wheel >= 0 && wheel < kCornerCount) startDiscThickness[static_cast<std::size_t>(wheel)] = metres;
}

void VehicleSetup::StoreTyreTemperature(int wheel, int zone, float kelvin) {
  // Both indices are checked before the casts, which would turn a negative number into a huge one.
  if (wheel < 0 || wheel >= kCornerCount || zone < 0 || zone >= 3) return;
  startTreadTemperature[static_cast<std::size_t>(wheel)][static_cast<std::size_t>(zone)] = kelvin;
}

void VehicleSetup::SetGearFile(const std::string& path) {
  gearRatios.Load(path);
  // The floor of 1 keeps a choice at index 0 even when the file gives no ratios.
  General(kFinalDrive).Count = std::max(gearRatios.FinalCount(), 1);
  // Relies on reverse and the seven gears being consecutive in GeneralValue.
  for (int value = kReverse; value <= kGear7; ++value) General(value).Count = std::max(gearRatios.GearCount(), 1);
}

double VehicleSetup::GetSettingValue(int value) {
  if (value < 0 || value >= kGeneralValueCount) return 0.0;
  // Everything before kReverse, the final drive included, has its own physical value; from there
  // on only gears follow, and these need the final drive's index as well.
  if (value < kReverse) return General(value).Value();
  const double ratio = gearRatios.OverallRatio(General(value).Setting, General(kFinalDrive).Setting);
  return value == kReverse ? -ratio : ratio;
}

double VehicleSetup::GearRatio() const { return gearRatios.FinalRatio(General(kFinalDrive).Setting); }

void VehicleSetup::ReadSetupValue(ConfigLine& line, int index, const char* rangeKey, const char* settingKey,
                                  double unitFactor) {
  // An index outside the general values is ignored and the line is left unread.
  if (index < 0 || index >= kGeneralValueCount) return;
  General(index).Read(line, rangeKey, settingKey, unitFactor);
}

void VehicleSetup::ReadBasicSetting(ConfigLine& line, int index, const char* key) {
  if (index < 0 || index >= kBasicValueCount) return;
  // The one-element span keeps further numbers on the line from spilling into the next slider.
  ReadFloats(line, key, std::span<float>(&basic[static_cast<std::size_t>(index)], 1));
}

void VehicleSetup::SetTireBrand(const char* name) {
  // A null name clears the brand.
  tireBrand.assign(name != nullptr ? name : "");
  if (tireBrand.size() > kMaxTireBrand) tireBrand.resize(kMaxTireBrand);
}
