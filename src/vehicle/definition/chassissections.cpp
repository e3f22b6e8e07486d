// The chassis sections of a definition: [SUSPENSION], [CONTROLS] and
// [DRIVELINE] (the wheels read themselves), and the anti-sway bar rates.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>

#include "foundation/base/trace.h"
#include "foundation/text/configline.h"
#include "foundation/text/textutil.h"
#include "vehicle/definition/keyvalues.h"
#include "vehicle/definition/loadcontext.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"

namespace {

// Multiplying by this turns degrees into radians, so 180 becomes pi. It is passed as the unit
// factor for toe-in, caster and steering lock.
constexpr double kDegrees = std::numbers::pi / 180.0;

// Range keys name + "Range" / name + "Setting" into consecutive general
// values from first.
void ReadRanges(ConfigLine& line, VehicleSetup& setup, int first, std::initializer_list<const char*> names,
                double unitFactor = 1.0) {
  // The names are matched to setup values purely by position, so each list must follow the order
  // of the setup's indices. Adding or moving an index in the middle of a run would send later keys
  // to the wrong value.
  int value = first;
  for (const char* name : names) setup.General(value++).ReadRange(line, name, unitFactor);
}

// The gear settings g0..g(given-1) of the first given gears, spread over all
// forward gears by linear interpolation; a result outside its value's
// choices leaves that gear as it was.
void SpreadGears(VehicleSetup& setup, int forwardGears, int given) {
  // The points are copied first because the loop below overwrites the same gear settings; reading
  // them in place would interpolate from results already changed. The caller must pass at least
  // two forward gears, or the division below is by zero, and no more given points than this array
  // holds.
  std::array<std::int32_t, VehicleDefinition::kMaxForwardGears> points{};
  for (int j = 0; j < given; ++j) points[static_cast<std::size_t>(j)] = setup.General(VehicleSetup::kGear1 + j).Setting;
  const int gears = std::min(forwardGears, static_cast<int>(VehicleDefinition::kMaxForwardGears));
  for (int i = 0; i < gears; ++i) {
    // Maps gear i onto the scale of given points so that both ends meet. With 3 points and 5
    // gears, v runs 0, 0.5, 1, 1.5, 2; with 5 points and 3 gears it runs 0, 2, 4.
    const double v = static_cast<double>(i) * (given - 1) / (forwardGears - 1);
    std::int64_t setting = 0;
    if (v <= 0.0) {
      setting = points[0];
    } else if (v >= given - 1) {
      // Taking the last point directly also keeps the k + 1 lookup below within the given points.
      setting = points[static_cast<std::size_t>(given - 1)];
    } else {
      const int k = static_cast<int>(std::floor(v));
      const double low = points[static_cast<std::size_t>(k)];
      const double high = points[static_cast<std::size_t>(k + 1)];
      // Adding 0.5 before the cast rounds to the nearest setting: points 10 and 21 at v = 0.5 give
      // 15.5, then 16.
      setting = static_cast<std::int64_t>(low + (v - k) * (high - low) + 0.5);
    }
    GarageValue& gear = setup.General(VehicleSetup::kGear1 + i);
    // Checked in 64 bits before narrowing, and against this gear's own Count, since gears may
    // differ in their number of choices.
    if (setting >= 0 && setting < gear.Count) gear.Setting = static_cast<std::int32_t>(setting);
  }
}

}  // namespace

double VehicleDefinition::FrontAntiSwayRate(double x) const {
  // Tested before either formula, since both would still return at least the base term for x = 0.
  if (AllowNoAntiSway && x == 0.0) return 0.0;
  if (SpringBasedAntiSway) return FrontAntiSwayBase + x;
  // With base 1000 and parameters 200 and 2, x = 3 gives 1000 + 200 * 9 = 2800; the spring-based
  // form above would give 1003.
  return FrontAntiSwayBase + FrontAntiSwayRateParams[0] * std::pow(x, FrontAntiSwayRateParams[1]);
}

double VehicleDefinition::RearAntiSwayRate(double x) const {
  if (SpringBasedAntiSway) return RearAntiSwayBase + x;
  return RearAntiSwayBase + RearAntiSwayRateParams[0] * std::pow(x, RearAntiSwayRateParams[1]);
}

// Takes one line at a time and splits it between the definition's geometry and the setup held by
// the context.
void VehicleDefinition::ReadSuspensionKeys(ConfigLine& line, LoadContext& context) {
  VehicleSetup& setup = context.setup;
  std::string resolved;
  // The path goes through a temporary, so PhysicalModelFile changes only when a companion file is
  // found.
  if (FindCompanionFile(line, "PhysicalModelFile", ".PM", context, resolved)) PhysicalModelFile = resolved;

  ReadDoubles(line, "FixInnerSuspHeight", One(FixInnerSuspHeight));
  ReadDoubles(line, "CorrectedInnerSuspHeight", One(CorrectedInnerSuspHeight));
  ReadBool(line, "ApplySlowToFastDampers", setup.ApplySlowToFastDampers);
  ReadBool(line, "LimitFastDampers", setup.LimitFastDampers);
  ReadBool(line, "AdjustSuspRates", AdjustSuspRates);
  ReadBool(line, "AlignWheels", AlignWheels);
  ReadBool(line, "CenterWheelsOnBodyX", CenterWheelsOnBodyX);
  // This flag and the next are kept twice: the rate methods here use the definition's copy, and
  // the setup gets its own. The copy is made only when the line holds the key, so other lines
  // leave the setup's flag alone.
  if (ReadBool(line, "SpringBasedAntiSway", SpringBasedAntiSway)) setup.SpringBasedAntiSway = SpringBasedAntiSway;
  if (ReadBool(line, "AllowNoAntiSway", AllowNoAntiSway)) setup.AllowNoAntiSway = AllowNoAntiSway;
  ReadModifiedKeys(line, {{"FrontWheelTrack", One(FrontWheelTrack)},
                          {"RearWheelTrack", One(RearWheelTrack)},
                          {"LeftWheelBase", One(LeftWheelBase)},
                          {"RightWheelBase", One(RightWheelBase)},
                          {"FrontAntiSwayBase", One(FrontAntiSwayBase)},
                          {"RearAntiSwayBase", One(RearAntiSwayBase)},
                          {"FrontAntiSwayRate", FrontAntiSwayRateParams},
                          {"RearAntiSwayRate", RearAntiSwayRateParams}});
  front3rd.Read(line, "Front3rd");
  rear3rd.Read(line, "Rear3rd");

  ReadRanges(line, setup, VehicleSetup::kFrontAntiSway, {"FrontAntiSway", "RearAntiSway"});
  // Toe-in and caster are converted from degrees; the neighbouring runs use the default factor of
  // 1.
  ReadRanges(line, setup, VehicleSetup::kFrontToeIn, {"FrontToeIn", "RearToeIn"}, kDegrees);
  ReadRanges(line, setup, VehicleSetup::kLeftFenderFlare, {"LeftFenderFlare", "RightFenderFlare"});
  ReadRanges(line, setup, VehicleSetup::kLeftCaster, {"LeftCaster", "RightCaster"}, kDegrees);
  ReadRanges(line, setup, VehicleSetup::kLeftTrackBar, {"LeftTrackBar", "RightTrackBar"});
  // Six consecutive values: "Front3rdFastRebound" lands on kFront3rdPacker + 5.
  ReadRanges(line, setup, VehicleSetup::kFront3rdPacker,
             {"Front3rdPacker", "Front3rdSpring", "Front3rdSlowBump", "Front3rdFastBump", "Front3rdSlowRebound",
              "Front3rdFastRebound"});
  ReadRanges(line, setup, VehicleSetup::kRear3rdPacker,
             {"Rear3rdPacker", "Rear3rdSpring", "Rear3rdSlowBump", "Rear3rdFastBump", "Rear3rdSlowRebound",
              "Rear3rdFastRebound"});
}

void VehicleDefinition::ReadControlsKeys(ConfigLine& line, VehicleSetup& setup) {
  ReadModifiedKeys(line, {{"SteeringFFBMult", One(SteeringFFBMult)},
                          {"DownshiftAlgorithm", DownshiftAlgorithm},
                          {"AutoUpshiftGripThresh", One(AutoUpshiftGripThresh)},
                          {"AutoDownshiftGripThresh", One(AutoDownshiftGripThresh)},
                          {"TractionControlGrip", TractionControlGrip},
                          {"TractionControlLevel", TractionControlLevel},
                          {"ABSGrip", ABSGrip},
                          {"ABSLevel", ABSLevel},
                          {"Handbrake4WDRelease", One(Handbrake4WDRelease)}});
  // Units are matched by position: the first number has the default unit, the second is in rpm.
  static constexpr ValueUnit kUpshiftUnits[] = {ValueUnit{}, kRpmUnit};
  ReadUnitValues(line, "UpshiftAlgorithm", UpshiftAlgorithm, kUpshiftUnits, true);
  ReadBool(line, "ABS4Wheel", ABS4Wheel);
  ReadBool(line, "OnboardBrakeBias", OnboardBrakeBias);

  setup.General(VehicleSetup::kSteerLock).ReadRange(line, "SteerLock", kDegrees);
  // These three share no name prefix, yet must be neighbours in the setup starting at kRearBrake.
  ReadRanges(line, setup, VehicleSetup::kRearBrake, {"RearBrake", "BrakePressure", "HandbrakePress"});
}

// Runs once per line, so work that needs the whole section, such as spreading gears, is left to
// FinishDriveline. Until then the context carries the count of gear settings.
void VehicleDefinition::ReadDrivelineKeys(ConfigLine& line, LoadContext& context) {
  VehicleSetup& setup = context.setup;
  ReadModifiedKeys(line, {{"ClutchEngageRate", One(ClutchEngageRate)},
                          {"ClutchInertia", One(ClutchInertia)},
                          {"ClutchTorque", One(ClutchTorque)},
                          {"ClutchWear", One(ClutchWear)},
                          {"ClutchFriction", One(ClutchFriction)},
                          {"BaulkTorque", One(BaulkTorque)},
                          {"UpshiftDelay", One(UpshiftDelay)},
                          {"UpshiftClutchTime", One(UpshiftClutchTime)},
                          {"UpshiftLiftThrottle", One(UpshiftLiftThrottle)},
                          {"DownshiftDelay", One(DownshiftDelay)},
                          {"DownshiftClutchTime", One(DownshiftClutchTime)},
                          {"DownshiftBlipThrottle", One(DownshiftBlipThrottle)},
                          {"DiffPumpTorque", One(DiffPumpTorque)},
                          {"Pump4WDEffect", Pump4WDEffect},
                          {"Power4WDEffect", Power4WDEffect},
                          {"Coast4WDEffect", Coast4WDEffect},
                          {"Preload4WDEffect", Preload4WDEffect}});
  ReadBool(line, "AllowManualOverride", AllowManualOverride);
  ReadBool(line, "SemiAutomatic", SemiAutomatic);

  std::string drive;
  if (ReadText(line, "WheelDrive", drive, ConfigLine::kSize)) {
    static constexpr const char* kDrives[] = {"REAR", "FOUR", "FRONT"};
    // The layout number doubles as the index into kDrives, so the texts must keep the order of the
    // drive constants. Text that matches none leaves WheelDrive as it was, and the setup then
    // receives that earlier value.
    for (std::int32_t layout = kRearDrive; layout <= kFrontDrive; ++layout) {
      if (StrIEqual(drive.c_str(), kDrives[layout])) WheelDrive = layout;
    }
    setup.WheelDrive = WheelDrive;
  }

  std::string resolved;
  if (FindCompanionFile(line, "GearFile", ".INI", context, resolved)) {
    // A read without companions leaves the setup's gear file untouched, while the definition
    // records the path in either case.
    if (context.mode != kReadWithoutCompanions) setup.SetGearFile(resolved);
    GearFile = resolved;
  }

  bool allowed = false;
  if (ReadBool(line, "AllowFinalDriveChanges", allowed)) setup.General(VehicleSetup::kFinalDrive).Fixed = !allowed;
  if (ReadBool(line, "AllowGearingChanges", allowed)) {
    // The key grants permission but the setup stores the opposite, hence the negation. The loop
    // covers reverse as well as the forward gears and relies on their indices being contiguous.
    for (int value = VehicleSetup::kReverse; value <= VehicleSetup::kGear7; ++value) setup.General(value).Fixed = !allowed;
  }

  std::int32_t gears = ForwardGears;
  if (ReadInts(line, "ForwardGears", std::span<std::int32_t>(&gears, 1))) {
    // The limit keeps later gear loops within the setup's gear values; a negative count becomes 0.
    ForwardGears = std::clamp(gears, 0, kMaxForwardGears);
    if (ForwardGears != gears) TRACE(1, "ForwardGears=%d limited to %d", gears, ForwardGears);
  }

  setup.General(VehicleSetup::kFinalDrive).ReadSetting(line, "FinalDriveSetting");
  setup.General(VehicleSetup::kReverse).ReadSetting(line, "ReverseSetting");
  for (int gear = 1; gear <= kMaxForwardGears; ++gear) {
    const std::string key = "Gear" + std::to_string(gear) + "Setting";
    // Counts successful reads over the whole load, not which gears they were. FinishDriveline
    // takes the total as the number of leading gears with points, so settings are expected from
    // gear 1 upward without gaps or repeats.
    if (setup.General(VehicleSetup::kGear1 + gear - 1).ReadSetting(line, key.c_str())) ++context.gearLines;
  }
  ReadRanges(line, setup, VehicleSetup::kDiffPump, {"DiffPump", "DiffPower", "DiffCoast", "DiffPreload", "RearSplit"});
}

// Must run after the last driveline line, when both ForwardGears and the count of gear settings
// are final.
void VehicleDefinition::FinishDriveline(LoadContext& context) {
  VehicleSetup& setup = context.setup;
  // Only a definition read sets defaults; other modes change settings and leave the defaults
  // alone. This happens before the spread below, so the defaults hold the settings as read.
  if (context.mode == kReadDefinition) {
    for (int value = VehicleSetup::kFinalDrive; value <= VehicleSetup::kGear7; ++value) {
      setup.General(value).Default = setup.General(value).Setting;
    }
  }
  // With 5 forward gears, gear indices 0 to 4 are present and the rest are not, even if they were
  // given settings.
  for (int gear = 0; gear < kMaxForwardGears; ++gear) setup.General(VehicleSetup::kGear1 + gear).Present = gear < ForwardGears;

  // Only the seven gears of the setup can be given points.
  const int given = std::min(context.gearLines, static_cast<int>(kMaxForwardGears));
  // Interpolation needs two points and two gears, and equal counts already match one to one. Three
  // settings for five gears are spread; three for three stay as read.
  if (ForwardGears >= 2 && given >= 2 && given != ForwardGears) SpreadGears(setup, ForwardGears, given);
}
