/*
 * Reads a car's definition and setup files and passes the results on in two directions. Loading
 * fills the plain values the car object keeps, and a later call gives the body model its wheel
 * mounts, setup and definition. The definition and setup stay in the record between calls, so a
 * setup file can be read over the definition loaded before it. A definition therefore has to be
 * loaded before a setup file or the body model can make use of it.
 */
#include "vehicle/car/vehiclesetuprecord.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/base/trace.h"
#include "vehicle/car/definitionvalues.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/location/wheelcentres.h"

namespace {

// A file's double as a float, limited to the float range.
float ToFloat(double value) {
  // Converting a double outside the float range is undefined behaviour, so it is limited first:
  // 1e40 becomes the largest float, about 3.4e38.
  constexpr double kLargest = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(value, -kLargest, kLargest));
}

// Values the car object takes from a definition and its setup.
void FillValues(const VehicleDefinition& definition, VehicleSetup& setup, DefinitionValues& values) {
  values.aiMinPassesPerTick = definition.AIMinPassesPerTick;
  values.aiRotationThreshold = ToFloat(definition.AIRotationThreshold);
  values.aiAimSpeedsPerWP = definition.AIAimSpeedsPerWP;
  values.aiSlipReaction = definition.AISlipReaction;
  values.speedLimiter = definition.engine.SpeedLimiter;

  const EngineDefinition& engine = definition.engine;
  // The midpoint of the idle range: 3000 and 4000 give 3500.
  values.idleSpeed = ToFloat((engine.IdleRPMLogic[0] + engine.IdleRPMLogic[1]) / 2.0);
  // The setup's rev limit comes first, then the speed of the last point on the torque curve. With
  // neither, the speed limit already in the values stands.
  const double revLimit = setup.General(VehicleSetup::kRevLimit).Value();
  if (revLimit > 0.0) {
    values.speedLimit = ToFloat(revLimit);
  } else if (engine.RPMTorqueCount > 0) {
    values.speedLimit = ToFloat(engine.RPMTorque[static_cast<std::size_t>(engine.RPMTorqueCount - 1)].speed);
  }

  std::vector<float> ratios;
  for (int gear = 0; gear < definition.ForwardGears; ++gear) {
    const double ratio = setup.GetSettingValue(VehicleSetup::kGear1 + gear);
    // Unusable ratios are dropped and the later ones close up: 3.0, 0 and 2.0 give a list of two,
    // with 2.0 in second place. If none is usable, the earlier list is kept.
    if (ratio > 0.0 && std::isfinite(ratio)) ratios.push_back(ToFloat(ratio));
  }
  if (!ratios.empty()) values.gearRatios = ratios;
  values.driveLayout = definition.WheelDrive;
  if (definition.Mass > 0.0) values.dryMass = ToFloat(definition.Mass);
  // A negative fuel value counts as an empty tank.
  values.fuel = ToFloat(std::max(setup.General(VehicleSetup::kFuel).Value(), 0.0));
  values.lapsPerFuel = ToFloat(setup.LapsPerFuel);
  values.rules = setup.Rules;

  const DamageDefinition& damage = definition.damage;
  values.deactivateInstance = damage.DeactivateInstance.data();
  values.activateInstance = damage.ActivateInstance.data();
  values.radiatorCoverInstance = damage.RadiatorCoverInstance.data();
  values.drafting = {definition.BaseDropoff,  definition.LeadingExponent,     definition.FollowingExponent,
                     definition.VehicleWidth, definition.SideEffect,          definition.SideLeadingExponent,
                     definition.SideFollowingExponent};
}

}  // namespace

// The definition exists from the start, because loading and the body set-up dereference it without
// a check.
VehicleSetupRecord::VehicleSetupRecord() : definition(std::make_unique<VehicleDefinition>()) {}

int VehicleSetupRecord::Load(const char* name, const char* entryFile, std::int32_t mode, DefinitionValues& values) {
  // A new definition starts from defaults so that nothing of the previous car shows through where
  // the file is silent. The other modes must keep what was read.
  if (mode == VehicleDefinition::kReadDefinition) *definition = VehicleDefinition{};
  const int result = definition->Load(name, setup, entryFile, mode);
  // A setup file changes what the car takes from its setup (fuel, gears, rev limit).
  if (result == 0 && mode != VehicleDefinition::kReadWithoutCompanions) FillValues(*definition, setup, values);
  return result;
}

void VehicleSetupRecord::SetupBodyModel(Vehicle& vehicle) {
  std::array<Vector3, 4> centres{};
  if (!ReadWheelCentres(definition->PhysicalModelFile, centres)) {
    TRACE(1, "Vehicle: no wheel bodies in \"%s\", the definition places the wheels",
          definition->PhysicalModelFile.c_str());
    // A failed read may have filled some centres already; clearing them keeps a car from mixing
    // found and missing wheels.
    centres = {};
  }
  // The mounts go in before the body model is built, so that the set-up below starts from them.
  for (std::size_t w = 0; w < centres.size(); ++w) vehicle.wheels[w].mount = centres[w];
  vehicle.SetupBodyModel(setup, *definition);
}
