#pragma once
// VehicleSetup: a car's adjustable setup as the definition and setup files
// fill it: 48 corner values, 53 general values and 4 pit-stop values with
// their ranges and choices, the garage flags, the pit-menu rules and the
// start temperatures. The garage edits it further.
#include <array>
#include <cstdint>
#include <string>

#include "vehicle/definition/garagevalue.h"
#include "vehicle/definition/pitmenurules.h"
#include "vehicle/definition/setupunits.h"
#include "vehicle/engine/enginesetuplink.h"
#include "vehicle/gears/gearratios.h"

class ConfigLine;

class VehicleSetup : public EngineSetupLink {
 public:
  static constexpr int kCornerCount = 4;  // front-left, front-right, rear-left, rear-right
  static constexpr int kCornerValueCount = 12;
  static constexpr int kGeneralValueCount = 53;
  static constexpr int kPitStopValueCount = 4;
  static constexpr int kBasicValueCount = 4;
  static constexpr std::size_t kMaxTireBrand = 63;

  enum CornerValue : int {
    kCamber, kPressure, kRideHeight, kPacker, kSpring, kSpringRubber,
    kSlowBump, kFastBump, kSlowRebound, kFastRebound, kBrakeDisc, kBrakePad,
  };
  enum GeneralValue : int {
    kFuel, kFrontTireCompound, kRearTireCompound, kCGRight, kCGRear, kWedge,
    kFrontAntiSway, kRearAntiSway, kFrontToeIn, kRearToeIn, kLeftFenderFlare, kRightFenderFlare,
    kLeftCaster, kRightCaster, kLeftTrackBar, kRightTrackBar,
    kFront3rdPacker, kFront3rdSpring, kFront3rdSlowBump, kFront3rdFastBump, kFront3rdSlowRebound, kFront3rdFastRebound,
    kRear3rdPacker, kRear3rdSpring, kRear3rdSlowBump, kRear3rdFastBump, kRear3rdSlowRebound, kRear3rdFastRebound,
    kFW, kRW, kRadiator, kBrakeDuct, kRearBrake, kBrakePressure, kHandbrakePress, kSteerLock,
    kDiffPump, kDiffPower, kDiffCoast, kDiffPreload, kRearSplit, kRevLimit, kEngineBoost, kEngineBrakingMap,
    kFinalDrive, kReverse, kGear1,  // Gear1 to Gear7 follow
  };
  enum PitStopValue : int { kNumPitstops, kPitstop1, kPitstop2, kPitstop3 };
  enum BasicValue : int { kDownforce, kBalance, kRide, kGearing };
  static constexpr int kGear7 = kGear1 + 6;
  enum Units : int { kMetric = 0, kImperial = 1 };

  VehicleSetup() { Reset(); }

  // The state before a definition is read: every value one choice at 0,
  // Custom and Symmetric on, pit-menu defaults, basic values 0.5, start
  // temperatures reset.
  void Reset();
  // Start temperatures of engine, brakes and treads, and start pressures.
  void ResetTemperatures();
  // After a load: symmetric corners follow the left ones, and fixed or
  // absent values return to their defaults. -1, -1: every value.
  void ApplyLimits(int first, int last);
  // Every value's Default becomes its Setting.
  void StoreDefaults();
  // Every value's Setting becomes its Default; basic values 0.5; not changed.
  void RestoreDefaults();
  // The whole of other, with its own copies of the notes and gear ratios.
  void CopyFrom(const VehicleSetup& other);
  // With equal counts and different settings, target takes source's setting
  // and the setup becomes custom and changed.
  void AdoptSetting(const GarageValue& source, GarageValue& target);
  // Keeps b's value from exceeding a's times 1.0001: b steps down while it
  // may (moveB and above 0), else a steps up until its last choice. True
  // when a setting changed.
  static bool LimitPair(GarageValue& a, GarageValue& b, bool moveB);

  // Loads the gear file into the gear ratios; the final-drive value gets the
  // number of final drives as its count, reverse and the seven gears the
  // number of gear pairs (1 when the file has none).
  void SetGearFile(const std::string& path);
  // Gear values (reverse, kGear1..kGear7): the overall ratio of the chosen
  // pair with the chosen final drive, negative for reverse. Any other
  // general value: its physical value; 0 outside the list.
  double GetSettingValue(int value);
  // The chosen final drive's ratio with the bevel.
  double GearRatio() const;

  // "%.1f N" (or lbs) of the part of totalWeight that rests on a corner
  // (0 front-left .. 3 rear-right) by the CG and wedge values.
  std::string CornerWeightText(double totalWeight, int corner);
  // " " and the translated "C." or "F." by the units.
  std::string TemperatureUnitText() const;

  // EngineSetupLink: the engine keys' setup values and the rev-limit flag.
  void ReadSetupValue(ConfigLine& line, int index, const char* rangeKey, const char* settingKey,
                      double unitFactor) override;
  void SetRevLimitAvailable(bool available) override { RevLimitAvailable = available; }
  // One [BASIC] float into basic value index.
  void ReadBasicValue(ConfigLine& line, int index, const char* key);
  // At most 63 characters of the name.
  void SetTireBrand(const char* name);

  GarageValue& Corner(int corner, int value) { return corners[static_cast<std::size_t>(corner)][static_cast<std::size_t>(value)]; }
  GarageValue& General(int value) { return general[static_cast<std::size_t>(value)]; }
  const GarageValue& General(int value) const { return general[static_cast<std::size_t>(value)]; }
  GarageValue& PitStop(int value) { return pitStops[static_cast<std::size_t>(value)]; }

  bool changed = false;
  std::array<std::array<GarageValue, kCornerValueCount>, kCornerCount> corners;
  std::array<GarageValue, kGeneralValueCount> general;
  std::array<GarageValue, kPitStopValueCount> pitStops;
  GearRatios gearRatios;
  std::string Notes;
  bool Symmetric = true;
  bool Custom = true;
  std::array<float, kBasicValueCount> basic{};
  std::int32_t Rules = 0;
  std::int32_t GarageDisplayFlags = 0;
  double WedgePushrod = 0.0;
  double LapsPerFuel = 0.0;
  bool ApplySlowToFastDampers = false;
  bool LimitFastDampers = true;
  bool SpringBasedAntiSway = false;
  bool AllowNoAntiSway = false;
  bool RevLimitAvailable = true;
  std::string tireBrand;
  PitMenuRules pitMenuRules;
  std::int32_t units = kMetric;
  SetupUnits unitLabels;

  // Start temperatures (kelvin), disc thickness and pressures (kPa).
  std::array<float, 2> startEngineTemperatures{};  // water, oil
  std::array<float, kCornerCount> startBrakeTemperature{};
  std::array<float, kCornerCount> startDiscThickness{};
  std::array<std::array<float, 3>, kCornerCount> startTreadTemperature{};
  std::array<float, kCornerCount> startPressure{};
};
