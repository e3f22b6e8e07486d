/*
 * Holds a car's pit menu as flags and times that start from fixed defaults and are overwritten by
 * the keys a definition line carries. ReadKeys ends with CheckRanges, so a value out of range does
 * not outlast the line that gave it. The service times are listed once, in TimeFields; reading and
 * checking both walk that list, and the check pairs it with the list of a default object to find
 * replacements.
 */
#include "vehicle/definition/pitmenurules.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "foundation/base/trace.h"
#include "foundation/text/configline.h"
#include "vehicle/definition/keyvalues.h"

namespace {

// Reads 1 to 4 integers as "is not zero" into the flags.
bool ReadFlags(ConfigLine& line, const char* key, std::span<bool> out) {
  std::int32_t values[4] = {};
  // The integers land in values first, so out changes only when all of them read. There are four
  // slots, so out must hold no more than four flags.
  if (!ReadInts(line, key, std::span<std::int32_t>(values, out.size()))) return false;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = values[i] != 0;
  return true;
}

}  // namespace

// The constructor relies on this function to set each field, as the fields have no initialisers of
// their own. A new field needs a value here too, or it would start indeterminate.
void PitMenuRules::SetDefaults() {
  StopGo = Fuel = true;
  AllTires = false;
  FrontRearTires = {true, true};
  LeftRightTires = {false, false};
  IndividualTires = {};
  FenderFlare = {false, false};
  FrontWing = true;
  RearWing = false;
  Driver = true;
  Wedge = Radiator = TrackBar = false;
  Pressure = {};
  SpringRubber = {};
  Damage = true;
  StopGoSimultaneous = PressureOnTheFly = DamagedTiresOnly = false;
  CompoundRestrictions = 0;
  DamageLevel = 1;
  Preparation = {150.0f, 25.0f, 0.5f, 4.5f};
  FuelTime = {12.0f, 2.0f, 1.0f, 0.5f, 1.0f};
  TireTime = {5.5f, 5.5f, 2.0f, 1.0f};
  FenderFlareTime = 3.5f;
  FrontWingTime = {8.0f, 8.0f};
  RearWingTime = {8.0f, 33.0f};
  DriverTime = {11.0f, 1.5f, 4.0f, 1.0f};
  WedgeTime = 3.5f;
  RadiatorTime = 5.0f;
  TrackBarTime = 3.5f;
  PressureTime = 2.5f;
  SpringRubberTime = 3.0f;
  DamageTime = {8.5f, 1.0f, 90.0f, 1.0f};
}

void PitMenuRules::ReadKeys(ConfigLine& line) {
  const struct {
    const char* key;
    bool* flag;
  } single[] = {
      {"StopGo", &StopGo},       {"Fuel", &Fuel},         {"AllTires", &AllTires},
      {"FrontWing", &FrontWing}, {"RearWing", &RearWing}, {"Driver", &Driver},
      {"Wedge", &Wedge},         {"Radiator", &Radiator}, {"TrackBar", &TrackBar},
      {"StopGoSimultaneous", &StopGoSimultaneous},        {"PressureOnTheFly", &PressureOnTheFly},
      {"DamagedTiresOnly", &DamagedTiresOnly},
  };
  // A key that is not on the line leaves its flag alone, so settings gather over several lines.
  for (const auto& entry : single) ReadBool(line, entry.key, *entry.flag);
  ReadFlags(line, "FrontRearTires", FrontRearTires);
  ReadFlags(line, "LeftRightTires", LeftRightTires);
  ReadFlags(line, "FenderFlare", FenderFlare);
  ReadFlags(line, "IndividualTires", IndividualTires);
  ReadFlags(line, "Pressure", Pressure);
  ReadFlags(line, "SpringRubber", SpringRubber);
  // One key drives two fields: Damage=2 stores level 2 and sets the flag, while Damage=0 clears
  // it.
  if (ReadInts(line, "Damage", std::span<std::int32_t>(&DamageLevel, 1))) Damage = DamageLevel > 0;
  ReadInts(line, "CompoundRestrictions", std::span<std::int32_t>(&CompoundRestrictions, 1));

  // Fields read whole or not at all, so a FuelTime with four numbers instead of five changes
  // nothing.
  for (const TimeField& entry : TimeFields()) ReadFloats(line, entry.key, entry.values);
  CheckRanges();
}

// The spans point into this object, so the list must not outlive it. A row added here is both read
// and checked; the array size has to grow with it.
std::array<PitMenuRules::TimeField, 13> PitMenuRules::TimeFields() {
  return {{
      {"Preparation", Preparation},
      {"FuelTime", FuelTime},
      {"TireTime", TireTime},
      {"FenderFlareTime", std::span<float>(&FenderFlareTime, 1)},
      {"FrontWingTime", FrontWingTime},
      {"RearWingTime", RearWingTime},
      {"DriverTime", DriverTime},
      {"WedgeTime", std::span<float>(&WedgeTime, 1)},
      {"RadiatorTime", std::span<float>(&RadiatorTime, 1)},
      {"TrackBarTime", std::span<float>(&TrackBarTime, 1)},
      {"PressureTime", std::span<float>(&PressureTime, 1)},
      {"SpringRubberTime", std::span<float>(&SpringRubberTime, 1)},
      {"DamageTime", DamageTime},
  }};
}

void PitMenuRules::CheckRanges() {
  if (DamageLevel < 0 || DamageLevel > 2) {
    TRACE(1, "[PITMENU] Damage=%d outside 0..2; held to the nearer end", DamageLevel);
    DamageLevel = std::clamp(DamageLevel, 0, 2);
    Damage = DamageLevel > 0;
  }
  // An outside value becomes 0 and is not clamped: clamping 4 to 3 would set both bits, which 4
  // itself leaves clear.
  if (CompoundRestrictions < 0 || CompoundRestrictions > 3) {
    TRACE(1, "[PITMENU] CompoundRestrictions=%d is not a choice of bits 0 and 1; taken as 0", CompoundRestrictions);
    CompoundRestrictions = 0;
  }
  PitMenuRules defaults;
  const auto own = TimeFields();
  // Both lists come from the same function, so equal indices mean the same field and value.
  const auto fallback = defaults.TimeFields();
  for (std::size_t field = 0; field < own.size(); ++field) {
    for (std::size_t n = 0; n < own[field].values.size(); ++n) {
      float& value = own[field].values[n];
      // Infinity would pass the comparison alone, hence the finite test beside it.
      if (std::isfinite(value) && value >= 0.0f) continue;
      TRACE(1, "[PITMENU] %s value %zu is no time; default %g taken", own[field].key, n + 1,
            static_cast<double>(fallback[field].values[n]));
      value = fallback[field].values[n];
    }
  }
  // The fill rate divides the fuel to add.
  if (!(FuelTime[0] > 0.0f)) {
    TRACE(1, "[PITMENU] FuelTime fill rate %g is not above 0; default %g taken", static_cast<double>(FuelTime[0]),
          static_cast<double>(defaults.FuelTime[0]));
    FuelTime[0] = defaults.FuelTime[0];
  }
  // The share of each task done alongside the others.
  for (float* share : {&FuelTime[4], &TireTime[3], &DriverTime[3], &DamageTime[3]}) {
    // Negative and NaN shares were already replaced above, which leaves only the upper end: 1.5
    // becomes 1.
    if (*share <= 1.0f) continue;
    TRACE(1, "[PITMENU] a task's share %g above 1; held to 1", static_cast<double>(*share));
    *share = 1.0f;
  }
}
