// The physics values of the player's car from its definition and setup:
// brakes, springs, tyres, bars, undertray, fuel, engine, gearbox and the
// boost counters.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/services/menus.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/base/trace.h"
#include "physics/rigidbody.h"
#include "profile/content/seasonraces.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/engine/torquecurve.h"
#include "vehicle/links/netlink.h"
#include "vehicle/links/profilelink.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/slots/slot.h"
#include "vehicle/tyres/tirebrand.h"
#include "vehicle/tyres/tiremanager.h"
#include "world/terrain/terrainmaterial.h"
#include "world/terrain/trackeffects.h"

namespace {

// Turns the car's definition and the garage setup into the numbers the physics step works with.
// ApplyPhysicsKeys is the way in; it fills the wheels, then the tyres, undertray, fuel, engine and
// gearbox, and stops with false at the first value the car cannot be driven with, leaving later
// ones as they were. The order matters: tyre setup reads the pressure and the brand from
// ChooseTyreBrand, and the engine part scales the brakes' wear rate after SetupBrake has run.
// SetAxleCompound repeats the tyre setup of one wheel. The free functions work out single figures
// from rules and settings.
constexpr double kCelsius = 273.16;
constexpr double kFuelDensity = 0.74;
constexpr double kEmptyTankMass = 0.5;

SpringDamperRates CornerRates(VehicleSetup& s, int corner) {
  return {s.Corner(corner, VehicleSetup::kSpring).Value(), s.Corner(corner, VehicleSetup::kSlowBump).Value(),
          s.Corner(corner, VehicleSetup::kFastBump).Value(), s.Corner(corner, VehicleSetup::kSlowRebound).Value(),
          s.Corner(corner, VehicleSetup::kFastRebound).Value()};
}

// Reads five settings in a row from the spring's index, in the same order as CornerRates, so the
// setup's numbering must keep them together.
SpringDamperRates ThirdRates(VehicleSetup& s, int spring) {
  return {s.General(spring).Value(), s.General(spring + 1).Value(), s.General(spring + 2).Value(),
          s.General(spring + 3).Value(), s.General(spring + 4).Value()};
}

// A positive finite inertia's reciprocal; 0 (traced) when it is not one.
bool Reciprocal(double value, const char* key, double& out) {
  // The second test catches values so small that the reciprocal overflows, such as 1e-320. On
  // failure out is left as it was, so callers have to act on the false.
  if (value > 0.0 && std::isfinite(1.0 / value)) {
    out = 1.0 / value;
    return true;
  }
  TRACE(1, "Player car: %s %g must be positive; the car is not driven", key, value);
  return false;
}

// A season race value as a positive finite number; false when the race
// does not give the key. A value that is not one is traced and ignored.
bool SeasonRaceNumber(const char* key, double& out) {
  std::string text;
  if (GetSeasonRaceString(text, 32, key, nullptr) != 0) return false;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(value) || value < 0.0) {
    TRACE(1, "Player car: season race value %s \"%s\" is not a usable number; ignored", key, text.c_str());
    return false;
  }
  out = value;
  return true;
}

}  // namespace

// The axle's own key wins over the common one, and an unusable axle value falls through to it.
// Wheels 0 and 1 are the front.
double SeasonTyreHeatMultiplier(int wheel) {
  double value = 1.0;
  if (SeasonRaceNumber(wheel < 2 ? "FrontTireHeatMult" : "RearTireHeatMult", value)) return value;
  if (SeasonRaceNumber("TireHeatMult", value)) return value;
  return 1.0;
}

// Finds the largest loss of friction from dry to wet over the materials, as a share of the dry
// friction. With dryFriction 1.6, wetFriction 1.2, dryGrip 1 and wetLoss 0.3 the loss is 1.6 -
// 0.84 = 0.76 and the ratio 0.475.
double WetGripRatio(std::span<const TerrainMaterial* const> materials, double dryFriction, double wetFriction) {
  if (!(dryFriction > 0.0)) return 0.0;
  double largest = 0.0;
  for (const TerrainMaterial* m : materials) {
    if (m == nullptr) continue;
    const double dry = m->dryGrip * dryFriction;
    const double wet = (m->dryGrip - m->wetLoss) * wetFriction;
    if (std::isfinite(dry - wet)) largest = std::max(largest, dry - wet);
  }
  return largest / dryFriction;
}

// In sessions 5 to 8 any positive rule is enough; in 10 to 13 the rule is also a limit on
// carCount, so 3 applies with a count of three and not with four.
bool ParcFermeTyresApply(const ServerVehicleRules& rules, std::int32_t sessionType, std::int32_t carCount) {
  if (rules.parcFermeTires < 1) return false;
  if (sessionType >= 5 && sessionType <= 8) return true;
  return sessionType >= 10 && sessionType <= 13 && rules.parcFermeTires >= carCount;
}

// The largest double stands for an engine that does not wear out. With rate 2 or 3 in a race, a
// life of 7200 at time scale 4 becomes 1800; a scale of 0 or less leaves it as it is.
double ScaledEngineLife(double life, std::int32_t failureRate, bool raceSession, double timeScale) {
  if (failureRate == 0) return std::numeric_limits<double>::max();
  if ((failureRate == 2 || failureRate == 3) && raceSession && timeScale > 0.0) return life / timeScale;
  return life;
}

// The counterpart of ScaledEngineLife for brakes: wear is multiplied where life is divided, and
// the session plays no part. Rate 0 stops the wear altogether.
double BrakeWearRateFactor(std::int32_t failureRate, double timeScale) {
  if (failureRate == 0) return 0.0;
  if ((failureRate == 2 || failureRate == 3) && timeScale > 0.0 && std::isfinite(timeScale)) return timeScale;
  return 1.0;
}

// The record holds fuel as a share of the largest setting: Min 5, Count 96 and Step 1 make 100,
// and 13107 of 65535 is a fifth, so 20.
double ParcFermeFuel(const GarageValue& fuelSetting, std::uint16_t recordFuel) {
  const double capacity = fuelSetting.Min + (fuelSetting.Count - 1) * fuelSetting.Step;
  return std::max(capacity, 0.0) * (recordFuel / 65535.0);
}

// Has to run before SetupTires, which reads the brand and compounds stored here. An unknown brand
// is kept as null, and SetupTires then sets just the radius.
void HDVehicle::ChooseTyreBrand(VehicleSetup& carSetup, const VehicleDefinition& d) {
  choices.tyreBrand = Linked<TireManager>().FindBrand(d.TireBrand.c_str());
  if (choices.tyreBrand == nullptr) TRACE(1, "*.hdv file references unknown tire compound \"%s\"", d.TireBrand.c_str());
  choices.frontCompound = carSetup.General(VehicleSetup::kFrontTireCompound).Setting;
  choices.rearCompound = carSetup.General(VehicleSetup::kRearTireCompound).Setting;
}

bool HDVehicle::ApplyPhysicsKeys(VehicleSetup& s, const VehicleDefinition& d) {
  if (chassis == nullptr) return false;
  // The brakes and the engine start at the air's temperature.
  ReadOutsideConditions();
  // 1. Per wheel: brakes, springs, spin inertia.
  for (int i = 0; i < 4; ++i) {
    HDWheel& w = wheels[static_cast<std::size_t>(i)];
    const WheelDefinition& wd = d.wheels[static_cast<std::size_t>(i)];
    controls.brakeTorque[static_cast<std::size_t>(i)] = std::isfinite(wd.BrakeTorque) ? std::max(wd.BrakeTorque, 0.0) : 0.0;
    w.suspension.Setup(1.0, wd.SpringMult, wd.DamperMult, wd.stops, CornerRates(s, i),
                       {0.0, 0.0, s.Corner(i, VehicleSetup::kPacker).Value()});
    // A loaded spring is shorter, so the rest length grows by the static compression: 3000 on
    // 150000 adds 0.02. It is an addition, so springRestLength must hold the figure without it on
    // entry.
    if (w.suspension.spring > 0.0) w.springRestLength += w.staticLoad / w.suspension.spring;
    if (!(wd.SpinInertia > 0.0) || !std::isfinite(wd.SpinInertia)) {
      TRACE(1, "Player car: wheel %d SpinInertia %g must be positive; the car is not driven", i, wd.SpinInertia);
      return false;
    }
    w.SpinInertia = wd.SpinInertia;
    w.inverseSpinInertia = 1.0 / wd.SpinInertia;
    const double pressure = s.Corner(i, VehicleSetup::kPressure).Value();
    // A setup pressure of 0 keeps the wheel's present one; SetupTires needs the result for the
    // tyre's spring rate.
    if (pressure > 0.0) w.gaugePressure = pressure;
    w.SetupBrake(wd, s.Corner(i, VehicleSetup::kBrakeDisc), s.General(VehicleSetup::kBrakeDuct).Value(),
                 outside.airCelsius);
    w.car = owner;
    w.ClearAnchor();
  }
  // 2. Tyres.
  for (int i = 0; i < 4; ++i) SetupTires(i);
  // 3. Anti-roll bars and third springs.
  step.frontBarRate = d.FrontAntiSwayRate(s.General(VehicleSetup::kFrontAntiSway).Value());
  step.rearBarRate = d.RearAntiSwayRate(s.General(VehicleSetup::kRearAntiSway).Value());
  thirdSpringEnabled[0] = thirdSprings[0].Setup(1.0, 1.0, 1.0, d.front3rd, ThirdRates(s, VehicleSetup::kFront3rdSpring),
                                                {0.0, 0.0, s.General(VehicleSetup::kFront3rdPacker).Value()}) &&
                          thirdSprings[0].spring != 0.0;
  thirdSpringEnabled[1] = thirdSprings[1].Setup(1.0, 1.0, 1.0, d.rear3rd, ThirdRates(s, VehicleSetup::kRear3rdSpring),
                                                {0.0, 0.0, s.General(VehicleSetup::kRear3rdPacker).Value()}) &&
                          thirdSprings[1].spring != 0.0;
  SetupFrontFiveLink(s, d);
  SetupSteering(s, d);
  // 4. Undertray contacts.
  step.contactCount = d.UndertrayCornersOnly ? 4 : kContactPoints;
  for (std::size_t i = 0; i < contactPoints.size(); ++i) {
    const auto& p = d.undertray[i];
    const Vector3d point{p[0], p[1], p[2]};
    // The point is stored relative to the chassis and turned into its axes, so that it moves with
    // the car. One that is not finite falls on the chassis origin.
    contactPoints[i] = IsFinite(point) ? chassis->orientation.TransformTransposed(point - chassis->position) : Vector3d{};
    contactHeights[i] = 0.0;
  }
  const auto& u = d.UndertrayParams;
  if (std::isfinite(u[0]) && std::isfinite(u[1]) && std::isfinite(u[2])) {
    // ApplyGroundContacts multiplies by a negative depth, so stiffness and damping are forced
    // negative whatever sign the definition uses.
    step.undertrayStiffness = -std::fabs(u[0]);
    step.undertrayDamping = -std::fabs(u[1]);
    step.undertrayFriction = std::fabs(u[2]);
  } else {
    TRACE(1, "Player car: UndertrayParams are not finite; the defaults hold");
  }
  step.groundContact = false;
  step.largestContactLoad = 0.0;
  // 5. Aerodynamics.
  SetupAero(s, d);
  // 6. Fuel and its tank.
  engine.fuel = std::max(s.General(VehicleSetup::kFuel).Value(), 0.0);
  ServerVehicleRules rules;
  if (Linked<VehicleNet>().GetServerVehicleRules(rules)) {
    if (rules.parcFermeFuel > 0) engine.fuel = ParcFermeFuel(s.General(VehicleSetup::kFuel), rules.fuel);
    const std::int32_t carCount = owner != nullptr ? owner->Owner().Rules().ParcFermeCount() : 0;
    if (ParcFermeTyresApply(rules, game.sessionType, carCount)) {
      // The server sends tread as 16 bits: 65535 is 1.0 and 13107 is 0.2. This comes after
      // SetupTires, so the server's value is the one that stays.
      for (std::size_t i = 0; i < wheels.size(); ++i) wheels[i].tyre.tread = rules.tyreWear[i] / 65535.0;
    }
  }
  const Vector3d rearCentre = (wheels[2].wheelBody->position + wheels[3].wheelBody->position) * 0.5;
  const Vector3d mount = Vector3d{rearCentre.x, 0.0, rearCentre.z} + Vector3d{d.FuelTankPos[0], d.FuelTankPos[1], d.FuelTankPos[2]};
  step.fuelTankMount = chassis->orientation.TransformTransposed(mount - chassis->position);
  step.fuelTankStiffness = d.FuelTankMotion[0];
  // Doubled because ApplyFuelTankForces multiplies it by the root of mass times stiffness: a
  // definition value of 1 is then critical damping.
  step.fuelTankDamping = 2.0 * d.FuelTankMotion[1];
  if (fuelTank != nullptr) {
    // 100 units of fuel make 74.5; the half unit left at 0 keeps the reciprocal finite.
    fuelTank->mass = kEmptyTankMass + kFuelDensity * engine.fuel;
    fuelTank->inverseMass = 1.0 / fuelTank->mass;
    fuelTank->velocity = {};
    fuelTank->SetAngularVelocity({});
  }
  // Holds the factor for one step, so stepLength must be set before this runs.
  engine.fuelUseFactor = static_cast<double>(Linked<SpecialFX>().playerFuelMult) * step.stepLength;
  // 7. Engine.
  if (!ApplyEngineKeys(s, d)) return false;
  // 8. Gearbox and differentials.
  DrivetrainValues& dv = drive;
  dv.layout = std::clamp(d.WheelDrive, 0, 2);
  dv.forwardGears = std::clamp(d.ForwardGears, 0, VehicleDefinition::kMaxForwardGears);
  dv.ratios = {};
  // Reverse sits in slot 0 and forward gear g in slot g; slots past the last gear stay 0.
  dv.ratios[0] = s.GetSettingValue(VehicleSetup::kReverse);
  for (int g = 1; g <= dv.forwardGears; ++g) dv.ratios[static_cast<std::size_t>(g)] = s.GetSettingValue(VehicleSetup::kGear1 + g - 1);
  for (double& r : dv.ratios)
    if (!std::isfinite(r)) r = 0.0;
  dv.finalDrive = s.GearRatio();
  dv.inverseFinalDrive = dv.finalDrive != 0.0 && std::isfinite(dv.finalDrive) ? 1.0 / dv.finalDrive : 0.0;
  if (!Reciprocal(d.ClutchInertia, "ClutchInertia", dv.inverseDrivelineInertia)) return false;
  dv.clutchTorque = std::max(d.ClutchTorque, 0.0);
  dv.clutchFriction = d.ClutchFriction;
  dv.baulkTorque = std::max(d.BaulkTorque, 0.0);
  dv.pump = d.DiffPumpTorque * s.General(VehicleSetup::kDiffPump).Value();
  dv.power = s.General(VehicleSetup::kDiffPower).Value();
  dv.coast = s.General(VehicleSetup::kDiffCoast).Value();
  dv.preload = s.General(VehicleSetup::kDiffPreload).Value();
  dv.rearSplit = s.General(VehicleSetup::kRearSplit).Value();
  dv.pump4wd = d.Pump4WDEffect;
  dv.power4wd = d.Power4WDEffect;
  dv.coast4wd = d.Coast4WDEffect;
  dv.preload4wd = d.Preload4WDEffect;
  dv.handbrakeRelease = std::max(0.001, d.Handbrake4WDRelease);
  engine.upshiftDelay = d.UpshiftDelay;
  engine.downshiftDelay = d.DownshiftDelay;
  engine.upshiftClutchTime = -d.UpshiftClutchTime;
  engine.downshiftClutchTime = -d.DownshiftClutchTime;
  engine.upshiftLiftThrottle = d.UpshiftLiftThrottle;
  engine.downshiftBlipThrottle = d.DownshiftBlipThrottle;
  SetupControls(s, d);
  engine.semiAutomatic = d.SemiAutomatic ? 1 : 0;
  // 9. Brake split, boost counters, driver input.
  controls.rearBrakeShare = s.General(VehicleSetup::kRearBrake).Value();
  controls.brakePressure = s.General(VehicleSetup::kBrakePressure).Value();
  controls.onboardBias = d.OnboardBrakeBias ? 1 : 0;
  controls.rearBrakeValue = s.General(VehicleSetup::kRearBrake);
  engine.boostCount = 0;
  engine.boostStart = -1.0;
  engine.lastBoostEnd = -999999.0;
  // A player watching from the monitor does not drive.
  controls.takesInput = Linked<OptionsService>().monitorMode ? 0 : 1;
  return true;
}

bool HDVehicle::ApplyEngineKeys(VehicleSetup& s, const VehicleDefinition& d) {
  const EngineDefinition& e = d.engine;
  if (!Reciprocal(e.EngineInertia, "EngineInertia", drive.inverseEngineInertia)) return false;
  const int count = std::clamp(e.RPMTorqueCount, 0, EngineDefinition::kMaxTorquePoints);
  const double top = count > 0 ? e.RPMTorque[static_cast<std::size_t>(count - 1)].speed : 0.0;
  if (count == 0 || !(top > 0.0) || !std::isfinite(top)) {
    TRACE(1, "Player car: the engine has no torque curve; the car is not driven");
    return false;
  }
  EngineTorqueCurve& curve = engine.torque;
  curve = EngineTorqueCurve{};
  // The table runs to twice the speed of the last torque point, plus the entry at 0: a top of 800
  // with a spacing of 10 would need 161 pairs.
  const std::size_t pairs = static_cast<std::size_t>(2.0 * top / EngineTorqueCurve::kSpacing) + 1;
  curve.table.resize(pairs);
  for (std::size_t i = 0; i < pairs; ++i) {
    double closed = 0.0;
    double full = 0.0;
    TorqueCurve::Evaluate(e, EngineTorqueCurve::kSpacing * static_cast<double>(i), 0.0, 0.0, closed, full);
    // Keeps the closed-throttle torque and the gain to full throttle: -40 and 300 are stored as
    // -40 and 340, so a straight blend at half throttle is -40 + 170 = 130.
    curve.table[i] = {closed, full - closed};
  }
  curve.ramTorqueMult = e.RamEffects[2];
  curve.ramSpeedMult = e.RamEffects[3];
  const double revLimit = s.General(VehicleSetup::kRevLimit).Value();
  engine.revLimit = revLimit > 0.0 && std::isfinite(revLimit) ? revLimit : top;
  engine.limiterBand = std::max(e.RevLimitLogic, 1e-6);
  engine.idleLow = e.IdleRPMLogic[0];
  engine.idleHigh = e.IdleRPMLogic[1];
  engine.inverseIdleSpan = engine.idleHigh > engine.idleLow ? 1.0 / (engine.idleHigh - engine.idleLow) : 0.0;
  engine.idleThrottle = e.IdleThrottle;
  engine.starterTiming = e.StarterTiming;
  engine.onboardStarter = e.OnboardStarter ? 1 : 0;
  engine.limiterFitted = e.SpeedLimiter ? 1 : 0;
  engine.boostLimitStep = e.BoostEffects[0];
  engine.launchEfficiency = std::isfinite(e.LaunchEfficiency) ? e.LaunchEfficiency : 0.0;
  engine.launchLow = e.LaunchRPMLogic[0];
  engine.launchHigh = e.LaunchRPMLogic[1];
  engine.launchVariables = e.LaunchVariables;
  engine.boostTorque = e.BoostTorque;
  engine.boostPower = e.BoostPower;
  engine.ramEffects = e.RamEffects;
  engine.boostEffects = e.BoostEffects;
  engine.fuelConsumption = e.FuelConsumption;
  engine.optimumOil = e.OptimumOilTemp;
  engine.combustionHeat = e.CombustionHeat;
  engine.engineSpeedHeat = e.EngineSpeedHeat;
  engine.oilMinimumCooling = e.OilMinimumCooling;
  engine.oilWaterTransfer = e.OilWaterHeatTransfer;
  engine.waterMinimumCooling = e.WaterMinimumCooling;
  engine.boostLevel = -1;
  const GarageValue& boost = s.General(VehicleSetup::kEngineBoost);
  SetBoostLevel(boost.Count > 1 ? boost.Setting : 0);
  const double ambient = outside.airCelsius + kCelsius;
  // Halfway between the air and the optimum: 293.16 and 373.16 give 333.16.
  oilTemperature = (ambient + e.OptimumOilTemp) / 2.0;
  waterTemperature = ambient;
  engine.oilPressure = engine.waterPressure = 0.0;
  // An average of 7200 with variation 1000 and a draw of -0.5 gives 6700. A draw low enough to
  // reach 0 or less falls back to the average below.
  double life = static_cast<double>(randomSource.NextGaussian()) * e.LifetimeVar + e.LifetimeAvg;
  PlayerFileItems& settings = Linked<PlayerFileItems>();
  const std::int32_t failureRate = settings.failureRate[kModeCurrent].value;
  const double timeScale = settings.raceTimeScale[kModeCurrent].value;
  engine.life = ScaledEngineLife(life > 0.0 ? life : e.LifetimeAvg, failureRate,
                                 game.sessionType >= 10 && game.sessionType <= 13, timeScale);
  // Multiplies the rate in place, so it must be unscaled when this is reached; a second pass over
  // the same rate would apply the factor twice.
  for (HDWheel& w : wheels) w.brake.wearRate *= BrakeWearRateFactor(failureRate, timeScale);
  engine.lifetimeRpm = e.LifetimeEngineRPM[0];
  engine.lifetimeRpmScale = e.LifetimeEngineRPM[1] != 0.0 ? 1.0 / e.LifetimeEngineRPM[1] : 0.0;
  engine.lifetimeOil = e.LifetimeOilTemp[0];
  engine.lifetimeOilScale = e.LifetimeOilTemp[1] != 0.0 ? 1.0 / e.LifetimeOilTemp[1] : 0.0;
  // Three spreads above the middle value, for example 390 + 3 * 5 = 405; EmitWheelEffects adds oil
  // smoke above it.
  engine.oilSmokeThreshold = e.LifetimeOilTemp[0] + 3.0 * e.LifetimeOilTemp[1];
  engine.roughness = 0.0;
  engine.failureLevels = {};
  engine.ignition = 1;
  return true;
}

// The compound is stored for the whole axle, but only the given wheel is set up again, so the
// other side needs its own call.
void HDVehicle::SetAxleCompound(int wheel, std::int32_t compound) {
  if (wheel < 0 || wheel > 3) return;
  (wheel < 2 ? choices.frontCompound : choices.rearCompound) = compound;
  SetupTires(wheel);
}

void HDVehicle::SetupTires(int wheel) {
  if (wheel < 0 || wheel > 3) return;
  HDWheel& w = wheels[static_cast<std::size_t>(wheel)];
  const TireBrand* brand = choices.tyreBrand;
  const TireCompound* compound =
      brand != nullptr ? brand->GetCompound(wheel < 2 ? choices.frontCompound : choices.rearCompound) : nullptr;
  if (compound == nullptr) {
    w.Radius = CompoundRadius(wheel);
    return;
  }
  const TireWheelParams& p = compound->wheels[static_cast<std::size_t>(wheel)];
  using P = TireWheelParams;
  w.Radius = CompoundRadius(wheel);
  w.RadiusRPM = p[P::kRadiusRPM];
  w.Width = p[P::kWidth];
  w.tyreSpring = TireSpringRate(p, w.gaugePressure);
  w.tyreDamper = p[P::kDamper];
  w.SpeedEffects = {p[P::kSpeedEffects], p[P::kSpeedEffects + 1]};
  w.latLoadSens.Fit(p[P::kLoadSensLat], p[P::kLoadSensLat + 1], p[P::kLoadSensLat + 2]);
  w.longLoadSens.Fit(p[P::kLoadSensLong], p[P::kLoadSensLong + 1], p[P::kLoadSensLong + 2]);
  w.dryLat = p[P::kDryLatLong];
  w.dryLong = p[P::kDryLatLong + 1];
  // Stored as a loss, so 1.6 dry and 1.2 wet give 0.4; the wet figure is got back by subtracting,
  // as at the end of this method.
  w.latWetLoss = w.dryLat - p[P::kWetLatLong];
  w.longWetLoss = w.dryLong - p[P::kWetLatLong + 1];
  w.latPeak.Set(p[P::kLatPeak], p[P::kLatPeak + 1], p[P::kLatPeak + 2]);
  w.longPeak.Set(p[P::kLongPeak], p[P::kLongPeak + 1], p[P::kLongPeak + 2]);
  w.latCurve = brand->FindCurve(p.LatCurve);
  w.brakingCurve = brand->FindCurve(p.BrakingCurve);
  w.tractiveCurve = brand->FindCurve(p.TractiveCurve);
  if (w.latCurve == nullptr || w.brakingCurve == nullptr || w.tractiveCurve == nullptr)
    TRACE(1, "Could not find one of tire slip curves %s/%s/%s", p.LatCurve, p.BrakingCurve, p.TractiveCurve);
  const double c0 = w.latCurve != nullptr ? w.latCurve->Evaluate(1.0, 0.0001) : 0.0;
  // The inverse of the curve's slope near 0: a value of 0.0004 at 0.0001 gives 0.25, which brings
  // the starting slope to 1. A missing curve, or one that gives 0 there, gets 1.
  w.curveNormaliser = c0 != 0.0 && std::isfinite(c0) ? 0.0001 / c0 : 1.0;
  w.PneumaticTrail = p[P::kPneumaticTrail];
  constexpr double kHalfPi = 1.5707963267948966;
  const double optimum = p[P::kCamberLatLong];
  if (optimum >= kHalfPi) TRACE(1, "Tire optimum camber angle should be less than 90 degrees");
  w.optimumCamber = optimum;
  w.camberThrust = p[P::kCamberLatLong + 1];
  // The factor is 2 / pi, so multiplying by a camber of 90 degrees gives the definition's value
  // back.
  w.camberLongLoss = p[P::kCamberLatLong + 2] * 0.6366197723675814;
  // Scaled so that camber times camberRise reaches pi / 2 at the optimum; camberFall spreads pi
  // over the range from there to 90 degrees. An optimum outside these ranges gives 0, not a
  // division by zero.
  w.camberRise = optimum > 0.0 ? kHalfPi / optimum : 0.0;
  w.camberFall = optimum < kHalfPi ? 3.141592653589793 / (kHalfPi - optimum) : 0.0;
  const double a = p[P::kHeatBasePeakFirst];
  const double b = p[P::kHeatBasePeakSecond];
  w.heatBase = a * b;
  w.heatPeak = 1.0 - b;
  w.rollingResistance = p[P::kRollingResistance];
  // The floor of 0.1 keeps the reciprocal at 10 or less.
  w.MinSpeed = std::max(0.1, p[P::kMinSpeed]);
  w.inverseMinSpeed = 1.0 / w.MinSpeed;
  w.rimRadius = p[P::kRim] > 0.0 ? p[P::kRim] : 0.5 * w.Radius;
  w.rimSpring = p[P::kRim + 1];
  w.rimDamper = p[P::kRim + 2];
  w.sparkSpeedSquared = p[P::kRim + 3] * p[P::kRim + 3];
  const double wear = static_cast<double>(Linked<VehicleProfile>().TyreWearMultiplier()) *
                      static_cast<double>(Linked<SpecialFX>().playerTireWear);
  w.SetupTyreThermal(p, wear, SeasonTyreHeatMultiplier(wheel));
  SpecialFX& ground = Linked<SpecialFX>();
  std::vector<const TerrainMaterial*> materials;
  for (std::int32_t m = 0; m < ground.MaterialCount(); ++m) materials.push_back(ground.GetTerrainMaterial(m));
  // One ratio serves the whole car, so each call that gets here overwrites it and the last wheel
  // set up decides. Both frictions are the means of the lateral and lengthwise figures.
  choices.wetGripRatio = WetGripRatio(materials, 0.5 * (w.dryLat + w.dryLong),
                                      0.5 * (w.dryLat - w.latWetLoss + w.dryLong - w.longWetLoss));
}
