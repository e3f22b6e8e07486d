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

void VehicleSetup::ReadBasicValue(ConfigLine& line, int index, const char* key) {
  if (index < 0 || index >= kBasicValueCount) return;
  ReadFloats(line, key, std::span<float>(&basic[static_cast<std::size_t>(index)], 1));
}

void VehicleSetup::SetTireBrand(const char* name) {
  tireBrand.assign(name != nullptr ? name : "");
  if (tireBrand.size() > kMaxTireBrand) tireBrand.resize(kMaxTireBrand);
}
