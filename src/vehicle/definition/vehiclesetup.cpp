#include "vehicle/definition/vehiclesetup.h"

#include <algorithm>
#include <span>

#include "vehicle/definition/keyvalues.h"

namespace {

constexpr float kRoomTemperature = 293.16f;
constexpr float kStartTreadTemperature = 359.86f;
constexpr float kStartPressure = 155.0f;

// Every value of the setup, one after another.
template <typename Setup, typename Visit>
void ForEachValue(Setup& setup, Visit visit) {
  for (auto& corner : setup.corners) std::for_each(corner.begin(), corner.end(), visit);
  std::for_each(setup.general.begin(), setup.general.end(), visit);
  std::for_each(setup.pitStops.begin(), setup.pitStops.end(), visit);
}

}  // namespace

void VehicleSetup::Reset() {
  Custom = Symmetric = true;
  changed = false;
  Notes.clear();
  LapsPerFuel = WedgePushrod = 0.0;
  Rules = GarageDisplayFlags = 0;
  RevLimitAvailable = true;
  ApplySlowToFastDampers = false;
  LimitFastDampers = true;
  SpringBasedAntiSway = AllowNoAntiSway = false;
  pitMenuRules.SetDefaults();
  unitLabels.Refresh(units);
  ForEachValue(*this, [](GarageValue& value) { value.Reset(); });
  General(kRearSplit).Min = 0.5;
  basic.fill(0.5f);
  ResetTemperatures();
}

void VehicleSetup::ResetTemperatures() {
  startEngineTemperatures.fill(kRoomTemperature);
  startBrakeTemperature.fill(kRoomTemperature);
  startDiscThickness.fill(0.0f);
  for (auto& zones : startTreadTemperature) zones.fill(kStartTreadTemperature);
  startPressure.fill(kStartPressure);
}

void VehicleSetup::ApplyLimits(int /*first*/, int /*last*/) {
  if (Symmetric) {
    for (const auto& [left, right] : {std::pair{0, 1}, std::pair{2, 3}}) {
      for (int value = 0; value < kCornerValueCount; ++value) {
        GarageValue& from = Corner(left, value);
        GarageValue& to = Corner(right, value);
        if (from.Count == to.Count) to.Setting = from.Setting;
      }
    }
  }
  ForEachValue(*this, [](GarageValue& value) {
    if (value.Fixed || !value.Present) value.Setting = value.Default;
  });
}

void VehicleSetup::StoreDefaults() {
  ForEachValue(*this, [](GarageValue& value) { value.Default = value.Setting; });
}

void VehicleSetup::RestoreDefaults() {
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
  if (source.Count != target.Count || source.Setting == target.Setting) return;
  target.Setting = source.Setting;
  Custom = true;
  changed = true;
}

bool VehicleSetup::LimitPair(GarageValue& a, GarageValue& b, bool moveB) {
  bool moved = false;
  while (b.Value() > a.Value() * 1.0001) {
    if (moveB && b.Setting > 0) {
      --b.Setting;
    } else if (a.Setting < a.Count - 1) {
      ++a.Setting;
    } else {
      break;
    }
    moved = true;
  }
  return moved;
}

void VehicleSetup::SetGearFile(const std::string& path) {
  gearRatios.Load(path);
  General(kFinalDrive).Count = std::max(gearRatios.FinalCount(), 1);
  for (int value = kReverse; value <= kGear7; ++value) General(value).Count = std::max(gearRatios.GearCount(), 1);
}

double VehicleSetup::GetSettingValue(int value) {
  if (value < 0 || value >= kGeneralValueCount) return 0.0;
  if (value < kReverse) return General(value).Value();
  const double ratio = gearRatios.OverallRatio(General(value).Setting, General(kFinalDrive).Setting);
  return value == kReverse ? -ratio : ratio;
}

double VehicleSetup::GearRatio() const { return gearRatios.FinalRatio(General(kFinalDrive).Setting); }

void VehicleSetup::ReadSetupValue(ConfigLine& line, int index, const char* rangeKey, const char* settingKey,
                                  double unitFactor) {
  if (index < 0 || index >= kGeneralValueCount) return;
  General(index).Read(line, rangeKey, settingKey, unitFactor);
}

void VehicleSetup::ReadBasicValue(ConfigLine& line, int index, const char* key) {
  if (index < 0 || index >= kBasicValueCount) return;
  ReadFloats(line, key, std::span<float>(&basic[static_cast<std::size_t>(index)], 1));
}

void VehicleSetup::SetTireBrand(const char* name) {
  tireBrand.assign(name != nullptr ? name : "");
  if (tireBrand.size() > kMaxTireBrand) tireBrand.resize(kMaxTireBrand);
}
