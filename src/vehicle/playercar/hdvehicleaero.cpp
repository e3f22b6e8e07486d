// The aerodynamic state of the player's car: set-up from the definition
// and setup, setting changes and collision damage.
#include <algorithm>

#include "foundation/base/random.h"
#include "vehicle/definition/fenderdefinition.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/playercar/hdvehicle.h"

namespace {

// Damage raises a constant by rate x amount, never beyond its set-up value
// plus limit.
constexpr double kLiftDamageRate = 0.23;
constexpr double kLiftDamageLimit = 0.25;
constexpr double kDragDamageRate = 0.18;
constexpr double kDragDamageLimit = 0.2;
constexpr double kDiffuserDamageRate = 0.37;
constexpr double kDiffuserDamageLimit = 0.4;

Vector3d ToVector(const std::array<double, 3>& t) { return {t[0], t[1], t[2]}; }

// The result is clamped between the set-up value and set-up plus limit, so repeated hits add up
// only as far as the limit. With a lift rate of 0.23 and a limit of 0.25, a first amount of 1 adds
// 0.23 and a second one only the last 0.02. A negative amount lowers the constant again, at the
// lowest to its set-up value.
void Damage(double& constant, double setUp, double rate, double limit, double amount) {
  constant = std::clamp(constant + rate * amount, setUp, setUp + limit);
}

// What both wings take from the definition.
struct WingDefinition {
  bool present;
  // The arrays and the rake refer into the definition, so this value must not outlive it;
  // SetupWing copies out what it keeps.
  const std::array<double, 3>& lift;
  const std::array<double, 3>& drag;
  double draftLiftMult;
  double sideways;
  const std::array<double, 2>& peakYaw;
  const AeroRake& rake;
  const std::array<double, 3>& center;
};

// Starts from a fresh WingState, so anything set on the wing earlier is lost. The first lift and
// drag constants are also kept as the set-up values that DamageWing measures from. The
// coefficients for the wing's setting are only right once SetWing has run.
void SetupWing(WingState& wing, const WingDefinition& d) {
  wing = WingState{};
  wing.present = d.present ? 1 : 0;
  wing.yaw.Setup(d.sideways, d.peakYaw[0], d.peakYaw[1]);
  wing.box.Setup(d.rake);
  wing.lift = d.lift;
  wing.drag = d.drag;
  wing.draftLiftMult = d.draftLiftMult;
  wing.liftConstantSetUp = d.lift[0];
  wing.dragConstantSetUp = d.drag[0];
  wing.center = ToVector(d.center);
}

// Keeps the setting beside the values derived from it, so that DamageWing can derive them again
// from changed constants.
void SetWing(WingState& wing, double value) {
  wing.value = value;
  wing.liftCoefficient = AeroQuadratic(wing.lift, value);
  wing.box.directions[AeroBox::kFore].z = AeroQuadratic(wing.drag, value);
}

void DamageWing(WingState& wing, double amount) {
  Damage(wing.lift[0], wing.liftConstantSetUp, kLiftDamageRate, kLiftDamageLimit, amount);
  Damage(wing.drag[0], wing.dragConstantSetUp, kDragDamageRate, kDragDamageLimit, amount);
  // The lift coefficient and the box's fore drag were worked out from the old constants; without
  // this call the damage would not show until the next setting change.
  SetWing(wing, wing.value);
}

}  // namespace

// Order matters here: each part's constants must be in place before its setting is applied, and
// the set-up values are taken while no damage is in them.
void HDVehicle::SetupAero(VehicleSetup& setup, const VehicleDefinition& d) {
  const auto value = [&setup](int index) { return setup.General(index).Value(); };
  const std::array<int, 2> flares{VehicleSetup::kLeftFenderFlare, VehicleSetup::kRightFenderFlare};
  for (std::size_t side = 0; side < aero.fenders.size(); ++side) {
    aero.fenders[side].Setup(d.fenders[side]);
    aero.fenders[side].SetValue(value(flares[side]));
  }

  SetupWing(aero.frontWing, {d.FrontWingPresent, d.FWLiftParams, d.FWDragParams, d.FWDraftLiftMult, d.FWLiftSideways,
                             d.FWLiftPeakYaw, d.frontWingRake, d.FWCenter});
  aero.frontWingProbeHint = nullptr;
  // Set after SetupWing, whose reset of the whole wing state would wipe these two heights.
  aero.frontWing.maxHeight = d.FWMaxHeight;
  aero.frontWing.liftHeight = d.FWLiftHeight;
  SetFrontWing(value(VehicleSetup::kFW));
  SetupWing(aero.rearWing, {d.RearWingPresent, d.RWLiftParams, d.RWDragParams, d.RWDraftLiftMult, d.RWLiftSideways,
                            d.RWLiftPeakYaw, d.rearWingRake, d.RWCenter});
  SetRearWing(value(VehicleSetup::kRW));

  aero.BodyDragHeightAvg = d.BodyDragHeightAvg;
  aero.BodyDragHeightDiff = d.BodyDragHeightDiff;
  aero.BodyMaxHeight = d.BodyMaxHeight;
  aero.DraftBalanceMult = d.DraftBalanceMult;
  aero.BodyDraftLiftMult = d.BodyDraftLiftMult;
  aero.body.Setup(d.bodyRake);
  aero.bodyCenter = ToVector(d.BodyCenter);

  const double duct = value(VehicleSetup::kBrakeDuct);
  // Reads the fore lift that body.Setup has just written. It has to happen before SetRadiator,
  // which overwrites that same field with the base plus the radiator's share.
  aero.bodyLiftBase = d.BrakeDuctLift * duct + aero.body.directions[AeroBox::kFore].y;
  aero.bodyDragBase = d.BrakeDuctDrag * duct + d.BodyDragBase;
  aero.bodyLiftBaseSetUp = aero.bodyLiftBase;
  aero.bodyDragBaseSetUp = aero.bodyDragBase;
  aero.RadiatorLift = d.RadiatorLift;
  aero.RadiatorDrag = d.RadiatorDrag;
  aero.coolingBase = d.engine.RadiatorCooling[0];
  aero.coolingSlope = d.engine.RadiatorCooling[1];
  const GarageValue& radiator = setup.General(VehicleSetup::kRadiator);
  // The top step of the radiator's range: a minimum of 0, a step of 1 and a count of 5 give 4.
  aero.radiatorMax = radiator.Min + (radiator.Count - 1) * radiator.Step;
  SetRadiator(radiator.Value());

  aero.diffuserPresent = d.DiffuserPresent ? 1 : 0;
  aero.DiffuserBase = d.DiffuserBase;
  aero.diffuserBaseSetUp = d.DiffuserBase[0];
  aero.DiffuserLimits = d.DiffuserLimits;
  aero.DiffuserFrontHeight = d.DiffuserFrontHeight;
  aero.DiffuserRake = d.DiffuserRake;
  aero.DiffuserDraftLiftMult = d.DiffuserDraftLiftMult;
  aero.diffuserCenter = ToVector(d.DiffuserCenter);
  const double stallStart = d.DiffuserLimits[0];
  const double depth = d.DiffuserStall[1];
  // Together with stallConstant these form 1 - depth (1 - x / stallStart)^2, which rises from 1 -
  // depth at x = 0 to 1 at stallStart, where it is level. For stallStart 0.02 and depth 0.5 the
  // terms are 50, -1250 and 0.5, giving 0.875 at x = 0.01. A start of zero or less would break the
  // division, so both terms are then 0.
  aero.stallLinear = stallStart > 0.0 ? depth * 2.0 / stallStart : 0.0;
  aero.stallQuadratic = stallStart > 0.0 ? depth * -1.0 / (stallStart * stallStart) : 0.0;
  aero.stallBlend = d.DiffuserStall[0];
  aero.stallConstant = 1.0 - depth;
  aero.diffuserYaw.Setup(d.DiffuserSideways, d.DiffuserPeakYaw[0], d.DiffuserPeakYaw[1]);

  aero.ramCenter = ToVector(d.engine.RamCenter);
  aero.RamDraftMult = d.engine.RamDraftMult;
}

void HDVehicle::SetFrontWing(double value) { SetWing(aero.frontWing, value); }

void HDVehicle::SetRearWing(double value) { SetWing(aero.rearWing, value); }

// Works each value out afresh from its base instead of adding to the last one, so repeated calls
// do not pile up.
void HDVehicle::SetRadiator(double value) {
  aero.radiatorValue = value;
  aero.body.directions[AeroBox::kFore].y = aero.RadiatorLift * value + aero.bodyLiftBase;
  aero.bodyDrag = aero.RadiatorDrag * value + aero.bodyDragBase;
  aero.cooling = aero.coolingSlope * value + aero.coolingBase;
}

void HDVehicle::DamageFrontWing(double amount) { DamageWing(aero.frontWing, amount); }

void HDVehicle::DamageRearWing(double amount) { DamageWing(aero.rearWing, amount); }

void HDVehicle::DamageBody(double amount) {
  Damage(aero.bodyLiftBase, aero.bodyLiftBaseSetUp, kLiftDamageRate, kLiftDamageLimit, amount);
  Damage(aero.bodyDragBase, aero.bodyDragBaseSetUp, kDragDamageRate, kDragDamageLimit, amount);
  // Only the bases were raised; applying the present radiator value again carries the damage into
  // the body's lift and drag.
  SetRadiator(aero.radiatorValue);
}

void HDVehicle::DamageDiffuser(double amount) {
  // Only the first diffuser constant takes damage, and it is changed in place, with no derived
  // value to refresh here.
  Damage(aero.DiffuserBase[0], aero.diffuserBaseSetUp, kDiffuserDamageRate, kDiffuserDamageLimit, amount);
}

void HDVehicle::AeroImpactFront(double amount) {
  DamageFrontWing(0.25 * amount);
  DamageBody(0.75 * amount);
}

void HDVehicle::AeroImpactSide(double amount) {
  // One draw splits the hit, so the two parts still add up to amount: a share of 0.3 sends 0.3 of
  // it to the body and 0.7 to the diffuser.
  const double share = randomSource.NextUnit();
  DamageBody(share * amount);
  DamageDiffuser((1.0 - share) * amount);
}

// An amount of 0.4 gives the wing 0.1 and the diffuser 0.3, which raises the diffuser's constant
// by 0.3 x 0.37 = 0.111 unless the limit cuts it.
void HDVehicle::AeroImpactRear(double amount) {
  DamageRearWing(0.25 * amount);
  DamageDiffuser(0.75 * amount);
}
