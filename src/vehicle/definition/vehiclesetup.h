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
class VehicleDefinition;
struct SetupFileHeader;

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

  // The car values 0..56 run through the general values and then the pit
  // stop values; group 0..3 with k names a corner value, group 4 with n a
  // car value.
  static constexpr int kCarValueCount = kGeneralValueCount + kPitStopValueCount;
  static constexpr int kCarGroup = 4;
  static constexpr int kNumPitstopsValue = kGeneralValueCount + kNumPitstops;

  // The state before a definition is read: every value one choice at 0,
  // Custom and Symmetric on, no tyre brand, pit-menu defaults, sliders 0.5,
  // the last readings at their defaults.
  void Reset();
  // The last readings back to their defaults.
  void ResetTemperatures();

  // The garage's setters: the index held to the value's range, the left and
  // right partners copied while Symmetric is on, the rules applied; a
  // change marks the setup changed (and custom, except for fuel, the
  // compounds and the pit-stop plan).
  void SetValue(int n, std::int32_t index);
  void SetCornerValue(int corner, int k, std::int32_t index);
  // The rule pass after value (group, n) changed; group or n -1: every
  // value (the vehicle reader runs it after every load).
  void ApplyRules(int group, int n);
  // Whether a setter can move the value at all; the setup is left as it was.
  bool CanChangeValue(int group, int n);

  // Slider i (kDownforce..kGearing) at f: the setup follows the sliders and
  // is no longer custom.
  void SetBasicSetting(int i, float f);
  // Every value the sliders decide, from the four sliders (0.5 each: the
  // default setup).
  void ApplyBasicSettings();

  // Every value's default becomes its current index.
  void AdoptDefaults();
  // Every value's current index becomes its default; sliders 0.5; not changed.
  void RestoreDefaults();
  // The whole of other, with its own copies of the notes and gear ratios.
  void CopyFrom(const VehicleSetup& other);
  // With equal counts and different settings, target takes source's setting
  // and the setup becomes custom and changed.
  void AdoptSetting(const GarageValue& source, GarageValue& target);
  // Keeps fast's value at most 1.0001 times slow's: fast steps down while it
  // may (keepSlow and above 0), else slow steps up; stops once neither can
  // move. True when an index changed.
  static bool LimitFastDamper(GarageValue& slow, GarageValue& fast, bool keepSlow);
  // The consecutive adjustable forward gears from the first, at most 7.
  int CountForwardGears() const;

  // The last readings the player's car brings back from the track.
  void StoreBrakeTemperature(int wheel, float kelvin);
  void StoreWheelLengthReading(int wheel, float metres);
  void StoreTyreTemperature(int wheel, int zone, float kelvin);

  // Saves the setup as a .svm file. Returns 0 and writes nothing when the
  // setup has not changed and force is off. With refreshTexts the value
  // texts are formatted again before writing; header lines appear only when
  // a header is given. The text goes to a temporary file that is renamed
  // over the target; on failure -1 is returned, the failure traced and the
  // setup stays marked as changed.
  int WriteSvm(const std::string& path, bool force, const SetupFileHeader* header, bool refreshTexts);
  // The text WriteSvm writes.
  std::string SvmText(const SetupFileHeader* header) const;

  // The setup for the network in a buffer of capacity bytes: the bytes
  // before the notes' closing zero, or -1 (traced) when an index has no
  // code or the codes reach into the last 20 bytes. Unpack reads what Pack
  // wrote from the capacity bytes received: the bytes read including the
  // zero, or -1 (traced, the setup untouched) for a short buffer or a
  // slider that is not a finite number. Indices are held to each value's
  // choices.
  static constexpr int kPackedValueCount = kCornerCount * kCornerValueCount + kCarValueCount;
  std::int32_t Pack(std::uint8_t* buffer, std::int32_t capacity);
  std::int32_t Unpack(const std::uint8_t* buffer, std::int32_t capacity);
  // Packed value i: the corners' values, then the car values.
  GarageValue& PackedValue(int i);

  // The value texts (each into its value's own text) and the estimates.
  void FormatValue(int n);
  void FormatCornerValue(int corner, int k);
  void FormatAllValues();
  // The six estimate texts for this setup on the definition (the garage's).
  void ComputeEstimates(const VehicleDefinition& definition);
  // Forward acceleration (m/s^2) at speed in the best gear (its number, 1
  // on, into gearOut when given); lateral acceleration (m/s^2) at speed; 0
  // without a tyre brand and compounds or without mass.
  double EstimateAcceleration(const VehicleDefinition& definition, double speed, int* gearOut);
  double EstimateCornering(const VehicleDefinition& definition, double speed) const;
  // Drag and lift (negative: downforce) coefficients of the whole car.
  void SumAero(const VehicleDefinition& definition, double& drag, double& lift) const;
  // Road speed (m/s) at the upshift point of forward gear n (0..6); 0 when
  // the gear or the tyres give none.
  double GearTopSpeed(const VehicleDefinition& definition, int n);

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
  // One [BASIC] float into slider index.
  void ReadBasicSetting(ConfigLine& line, int index, const char* key);
  // At most 63 characters of the name.
  void SetTireBrand(const char* name);

  GarageValue& Corner(int corner, int value) { return corners[static_cast<std::size_t>(corner)][static_cast<std::size_t>(value)]; }
  GarageValue& General(int value) { return general[static_cast<std::size_t>(value)]; }
  const GarageValue& General(int value) const { return general[static_cast<std::size_t>(value)]; }
  GarageValue& PitStop(int value) { return pitStops[static_cast<std::size_t>(value)]; }
  // Car value n (0..56); group 0..3 and k, or kCarGroup and n. Outside: a
  // spare value nothing reads.
  GarageValue& CarValue(int n);
  const GarageValue& CarValue(int n) const { return const_cast<VehicleSetup*>(this)->CarValue(n); }
  GarageValue& ValueOf(int group, int n);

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
  std::int32_t WheelDrive = 0;  // the definition's drive layout: 0 rear, 1 four-wheel, 2 front
  bool ApplySlowToFastDampers = false;
  bool LimitFastDampers = true;
  bool SpringBasedAntiSway = false;
  bool AllowNoAntiSway = false;
  bool RevLimitAvailable = true;
  std::string tireBrand;
  PitMenuRules pitMenuRules;
  std::int32_t units = kMetric;
  SetupUnits unitLabels;

  // The estimate texts: acceleration, top speed, cornering.
  std::array<std::string, 3> estimateLabels, estimateValues;

  // The last readings: temperatures (kelvin), the per-wheel length reading
  // (m) and pressures (kPa).
  std::array<float, 2> startEngineTemperatures{};  // water, oil
  std::array<float, kCornerCount> startBrakeTemperature{};
  std::array<float, kCornerCount> startDiscThickness{};
  std::array<std::array<float, 3>, kCornerCount> startTreadTemperature{};
  std::array<float, kCornerCount> startPressure{};

 private:
  // Step 4 of the rule pass: the current season race's limits.
  void ApplyRaceLimits(int group, int n);
  // The car's mass with the chosen fuel.
  double EstimatedMass(const VehicleDefinition& definition) const;

  GarageValue spare_;
};
