#pragma once
// PitMenuRules: which pit-menu items a car offers and how long each pit
// service takes, from the definition's [PITMENU] section. Race control's pit
// stops give the times their meaning.
#include <array>
#include <cstdint>
#include <span>

class ConfigLine;

struct PitMenuRules {
  // The values a car has when its definition says nothing.
  PitMenuRules() { SetDefaults(); }
  void SetDefaults();
  // Reads the [PITMENU] keys of one line. A value out of its range is traced
  // and replaced: the repair level is held to 0..2, the compound rules to
  // their two bits, a time that is negative or no number (or a fill rate
  // not above 0) takes its default, a share of a task done alongside the
  // others is held to 0..1.
  void ReadKeys(ConfigLine& line);

  bool StopGo, Fuel, AllTires;
  std::array<bool, 2> FrontRearTires, LeftRightTires;
  std::array<bool, 4> IndividualTires;
  std::array<bool, 2> FenderFlare;
  bool FrontWing, RearWing, Driver, Wedge, Radiator, TrackBar;
  std::array<bool, 4> Pressure, SpringRubber;
  bool Damage, StopGoSimultaneous, PressureOnTheFly, DamagedTiresOnly;
  std::int32_t CompoundRestrictions, DamageLevel;
  std::array<float, 4> Preparation;
  std::array<float, 5> FuelTime;
  std::array<float, 4> TireTime;
  float FenderFlareTime;
  std::array<float, 2> FrontWingTime, RearWingTime;
  std::array<float, 4> DriverTime;
  float WedgeTime, RadiatorTime, TrackBarTime, PressureTime, SpringRubberTime;
  std::array<float, 4> DamageTime;

 private:
  struct TimeField {
    const char* key;
    std::span<float> values;
  };
  // Every time key with its values, in file order.
  std::array<TimeField, 13> TimeFields();
  void CheckRanges();
};
