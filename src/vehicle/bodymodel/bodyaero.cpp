/*
 * Adds up drag, lift and their moments over the fenders, wings, body and diffuser, and turns the
 * sums into coefficients with the arms at which they act. The body, front wing and diffuser depend
 * on the ride height, which in turn depends on the load they make, so SetupAero evaluates at
 * guessed heights, works out how far the springs sink and evaluates again. The last result goes
 * into the body parameters, whose spring rates and drive layout must already be set.
 */
#include "vehicle/bodymodel/bodyaero.h"

#include <algorithm>
#include <cmath>

#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"

namespace {

float SettingValue(VehicleSetup& setup, int value) { return static_cast<float>(setup.General(value).Value()); }

}  // namespace

AeroSums EvaluateAero(const VehicleDefinition& d, VehicleSetup& setup, float hF, float hR, float frontAxle,
                      float rearAxle) {
  AeroSums sums;
  float lifts = 0.0f;
  float dragMoment = 0.0f;
  float liftMoment = 0.0f;
  // Drag turns about the part's height, lift about its place along the car, which is the axle's
  // position plus the part's own offset.
  const auto part = [&](float drag, float lift, const VehicleDefinition::Triple& centre, float axle) {
    sums.drag += drag;
    lifts += lift;
    dragMoment += drag * static_cast<float>(centre[1]);
    liftMoment += lift * (axle + static_cast<float>(centre[2]));
  };
  for (int side = 0; side < 2; ++side) {
    float drag = 0.0f;
    float lift = 0.0f;
    const FenderDefinition& fender = d.fenders[static_cast<std::size_t>(side)];
    fender.Evaluate(SettingValue(setup, side == 0 ? VehicleSetup::kLeftFenderFlare : VehicleSetup::kRightFenderFlare),
                    drag, lift);
    part(drag, lift, fender.FenderCenter, frontAxle);
  }
  // Shared by the wings and the body: each call overwrites force and lift, so its triple() must
  // follow before the next call.
  VehicleDefinition::FloatTriple force{};
  float lift = 0.0f;
  const auto triple = [&](float partLift, const VehicleDefinition::Triple& centre, float axle) {
    sums.sideDrag += force[0];
    sums.verticalDrag += force[1];
    part(force[2], partLift, centre, axle);
  };
  d.FrontWingAero(SettingValue(setup, VehicleSetup::kFW), hF, lift, force);
  triple(lift, d.FWCenter, frontAxle);
  d.RearWingAero(SettingValue(setup, VehicleSetup::kRW), lift, force);
  triple(lift, d.RWCenter, rearAxle);
  d.BodyAero(SettingValue(setup, VehicleSetup::kBrakeDuct), SettingValue(setup, VehicleSetup::kRadiator), hF, hR, lift,
             force);
  sums.bodyDrag = force[2];
  triple(lift, d.BodyCenter, rearAxle);
  const float diffuser = d.DiffuserAero(hF, hR);
  // lift still holds the body's value here because BodyAero ran last; moving a wing below it would
  // spoil this sum.
  sums.noWingDownforce = -(lift + diffuser);
  lifts += diffuser;
  liftMoment += diffuser * (rearAxle + static_cast<float>(d.DiffuserCenter[2]));

  sums.downforce = -lifts;
  sums.dragArm = sums.drag != 0.0f ? dragMoment / sums.drag : 0.0f;
  sums.downforceArm = sums.downforce != 0.0f ? -liftMoment / sums.downforce : 0.0f;
  // A bias of 0 keeps the computed arm and 1 takes the definition's: arm 0.2, AI arm 0.6 and bias
  // 0.5 give 0.4.
  sums.downforceArm += (static_cast<float>(d.AIDownforceZArm) - sums.downforceArm) * static_cast<float>(d.AIDownforceBias);
  return sums;
}

void SetupAero(const VehicleDefinition& d, VehicleSetup& setup, const std::array<float, 4>& staticOffset,
               BodyParameters& p, float frontAxle, float rearAxle) {
  const auto ride = [&setup](int a, int b) {
    return static_cast<float>(0.5 * (setup.Corner(a, VehicleSetup::kRideHeight).Value() +
                                     setup.Corner(b, VehicleSetup::kRideHeight).Value()));
  };
  const float hF0 = ride(0, 1);
  const float hR0 = ride(2, 3);
  float hF = 0.4f * hF0;
  float hR = 0.4f * hR0;
  AeroSums sums = EvaluateAero(d, setup, hF, hR, frontAxle, rearAxle);
  const float b = std::max(rearAxle - frontAxle, 0.001f);
  for (int evaluation = 1; evaluation < 3; ++evaluation) {
    // Lever rule: with axles at -1.4 and 1.4 and the arm at 0.7, the front carries 0.7 / 2.8 =
    // 0.25. The factor 1800 is 60 squared, halved for the axle's two wheels.
    const float front = (rearAxle - sums.downforceArm) / b;
    const float perFront = front * sums.downforce * 1800.0f;
    const float perRear = (1.0f - front) * sums.downforce * 1800.0f;
    const float frontTerm = -0.5f * (staticOffset[0] + staticOffset[1]) - (hF0 - hF);
    const float rearTerm = -0.5f * (staticOffset[2] + staticOffset[3]) - (hR0 - hR);
    const float driven = p.driveLayout == 2 ? frontTerm : (p.driveLayout == 1 ? 0.5f * (frontTerm + rearTerm) : rearTerm);
    const float moment = (driven + sums.dragArm) * sums.drag * 3600.0f / b;
    const auto height = [&p](float reference, float change, std::size_t first) {
      float sink = 0.0f;
      for (std::size_t w = first; w < first + 2; ++w) sink += 0.5f * change / std::max(p.wheels[w].springRate, 0.001f);
      // The sink is the mean over the axle's wheels: 1000 N on rates of 100000 and 50000 gives
      // 0.005 + 0.01 = 0.015 m. The clamp keeps the height from going below ground or above twice
      // the reference.
      return std::clamp(reference - sink, 0.0f, 2.0f * reference);
    };
    hF = height(hF0, perFront - 0.5f * moment, 0);
    hR = height(hR0, perRear + 0.5f * moment, 2);
    sums = EvaluateAero(d, setup, hF, hR, frontAxle, rearAxle);
  }
  p.sideDrag = sums.sideDrag;
  p.verticalDrag = sums.verticalDrag;
  p.dragCoefficient = sums.drag;
  p.downforce = sums.downforce;
  p.undamagedDrag = sums.drag;
  p.withWingsDownforce = sums.downforce;
  p.noWingDownforce = sums.noWingDownforce;
  p.dragArm = sums.dragArm;
  p.downforceArm = sums.downforceArm;
  const float atZero = EvaluateAero(d, setup, 0.0f, 0.0f, frontAxle, rearAxle).bodyDrag;
  // Swaps the body's drag at the final heights for its drag at height 0, since the height terms
  // are kept apart: 0.40 - 0.25 + 0.22 = 0.37.
  p.dragBase = sums.drag - sums.bodyDrag + atZero;
  p.dragPerHeight = static_cast<float>(d.BodyDragHeightAvg);
  p.dragPerHeightDiff = static_cast<float>(d.BodyDragHeightDiff);
  p.frontUnderbodyHeight = hF0;
  p.rearUnderbodyHeight = hR0;
  p.noseFactor = 1.0f;
  p.tailFactor = 0.0f;
}
