#pragma once
// PitMenuRules: which pit-menu items a car offers and how long each pit
// service takes, from the definition's [PITMENU] section. Race control's pit
// stops give the times their meaning.
#include <array>
#include <cstdint>

class ConfigLine;

struct PitMenuRules {
  // The values a car has when its definition says nothing.
  PitMenuRules() { SetDefaults(); }
  void SetDefaults();
  // Reads the [PITMENU] keys of one line.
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
};
