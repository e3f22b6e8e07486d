// The bodies of the player's car: wheel placement, masses, the centre of
// gravity, the chassis's inertia and the spring anchors.
#include <algorithm>
#include <cmath>

#include "foundation/base/trace.h"
#include "physics/rigidbody.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/tyres/tirebrand.h"

namespace {

// Turns the model's bodies and the car's definition and setup into a car ready to drive.
// BuildBodies reads the wheel positions, lets PlaceWheelCentres correct them, takes heights from
// CompoundRadius and then works out the chassis: mass, centre of gravity, inertia and spring
// anchors, in that order, since each result feeds the next. Even wheel indices are left and odd
// ones right, 0 and 1 are the front axle, x grows to the left and z towards the rear. A false
// return can leave bodies already moved, so such a car must not be driven.
constexpr double kGravity = 9.81;
constexpr double kEmptyTankMass = 0.5;
constexpr double kDefaultTyreRadius = 0.325;

bool FiniteVector(const Vector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Moves a body by delta and keeps the world points of its attachments: the
// constraints of the model stay where they were.
void ShiftBodyKeepingAttachments(RigidBody& body, const Vector3d& delta) {
  body.position += delta;
  // Attachment points are stored in the body's frame, so the world shift is rotated into it before
  // being subtracted. Position plus rotated point then gives the same world point as before.
  const Vector3d local = body.orientation.TransformTransposed(delta);
  for (std::int32_t i = 0; i < body.barAttachmentCount; ++i) body.barAttachments[static_cast<std::size_t>(i)].bodyPoint -= local;
  for (std::int32_t i = 0; i < body.jointAttachmentCount; ++i) body.jointAttachments[static_cast<std::size_t>(i)].bodyPoint -= local;
}

double Mean(double a, double b) { return 0.5 * (a + b); }

}  // namespace

// Works in place, and the order matters: alignment and centring first, then tracks, then
// wheelbases. Later settings win, so differing left and right wheelbases can put an axle out of
// line again after AlignWheels.
void PlaceWheelCentres(std::array<Vector3d, 4>& c, const VehicleDefinition& d, double bodyCentreX) {
  if (d.AlignWheels) {
    c[0].z = c[1].z = Mean(c[0].z, c[1].z);
    c[2].z = c[3].z = Mean(c[2].z, c[3].z);
  }
  if (d.AlignWheels || d.CenterWheelsOnBodyX) {
    const double centre = d.CenterWheelsOnBodyX ? bodyCentreX : 0.25 * (c[0].x + c[1].x + c[2].x + c[3].x);
    for (std::size_t axle = 0; axle < 4; axle += 2) {
      // Half the signed distance between left and right wheel is kept, so centring moves the pair
      // sideways without changing its track.
      const double half = 0.5 * (c[axle].x - c[axle + 1].x);
      c[axle].x = centre + half;
      c[axle + 1].x = centre - half;
    }
  }
  const auto setTrack = [&](std::size_t axle, double track) {
    // Zero means the definition sets no track and the model's own is kept. Otherwise the axle's
    // centre stays: centre 0 and track 1.6 give x of 0.8 and -0.8.
    if (track == 0.0) return;
    const double centre = Mean(c[axle].x, c[axle + 1].x);
    c[axle].x = centre + 0.5 * track;
    c[axle + 1].x = centre - 0.5 * track;
  };
  setTrack(0, d.FrontWheelTrack);
  setTrack(2, d.RearWheelTrack);
  const auto setBase = [&](std::size_t front, double base) {
    if (base == 0.0) return;
    // The difference is shared between both axles, which keeps the side's midpoint. A base of 2.8
    // over a present 2.7 moves the front wheel 0.05 forward and the rear one 0.05 back.
    const double change = base - (c[front + 2].z - c[front].z);
    c[front].z -= 0.5 * change;
    c[front + 2].z += 0.5 * change;
  };
  setBase(0, d.LeftWheelBase);
  setBase(1, d.RightWheelBase);
}

// Falls back to the default radius when there is no brand, the compound index is out of range, or
// the stored radius is not a positive finite number, so callers can use the result unchecked.
double HDVehicle::CompoundRadius(int wheel) const {
  const TireBrand* brand = choices.tyreBrand;
  const std::int32_t index = wheel < 2 ? choices.frontCompound : choices.rearCompound;
  const TireCompound* compound = brand != nullptr && index >= 0 && index < brand->CompoundCount()
                                     ? &brand->compounds[static_cast<std::size_t>(index)]
                                     : nullptr;
  if (compound == nullptr) return kDefaultTyreRadius;
  const double radius = compound->wheels[static_cast<std::size_t>(wheel)][TireWheelParams::kRadius];
  return radius > 0.0 && std::isfinite(radius) ? radius : kDefaultTyreRadius;
}

bool HDVehicle::BuildBodies(VehicleSetup& carSetup, const VehicleDefinition& d) {
  if (chassis == nullptr) return false;
  // The brand has to be chosen first, because CompoundRadius reads it in step 5.
  ChooseTyreBrand(carSetup, d);
  // 1. Wheel centres, from the model's wheel bodies.
  std::array<Vector3d, 4> centres{};
  for (std::size_t i = 0; i < 4; ++i) centres[i] = wheels[i].wheelBody->position;
  // Taken from the model's positions before any correction. The different weights make the sum
  // depend on which wheel sits where, not just on the total.
  choices.fingerprint = 0.0;
  for (std::size_t i = 0; i < 4; ++i)
    choices.fingerprint += static_cast<double>(i + 1) * centres[i].x + static_cast<double>(i + 5) * centres[i].z;
  // 2 - 4. Alignment, tracks and wheelbases.
  PlaceWheelCentres(centres, d, chassis->position.x);
  // 5. Heights from the tyre radius and the ride height.
  for (int i = 0; i < 4; ++i) {
    const std::size_t w = static_cast<std::size_t>(i);
    // Height zero is the plane from which ride height is measured, so the ground lies at minus the
    // ride height. A radius of 0.325 and a ride height of 0.05 put the centre at 0.275.
    centres[w].y = CompoundRadius(i) - carSetup.Corner(i, VehicleSetup::kRideHeight).Value();
    const Vector3d delta = centres[w] - wheels[w].wheelBody->position;
    wheels[w].wheelBody->position += delta;
    // The spindle moves with its wheel to keep their relative placement. Rear spindles stay where
    // they are if the car has a rear axle body.
    if (wheels[w].spindleBody != nullptr && !(i >= 2 && rearAxle != nullptr)) wheels[w].spindleBody->position += delta;
  }
  // 6. The empty fuel tank.
  if (fuelTank != nullptr) {
    // Must come before the chassis mass, since the loop below subtracts the tank's mass along with
    // the other bodies'.
    fuelTank->mass = kEmptyTankMass;
    fuelTank->inverseMass = 1.0 / kEmptyTankMass;
  }
  // 7. Chassis mass.
  double others = 0.0;
  for (const RigidBody& body : model.bodies)
    if (&body != chassis && &body != driverHead) others += body.mass;
  const double mc = d.Mass - others;
  // Written as a negated comparison so that NaN is refused too; the inverse mass below needs a
  // positive value.
  if (!(mc > 0.0) || !std::isfinite(mc)) {
    TRACE(1, "Player car: the chassis would have a mass of %g kg (Mass %g less %g of other bodies); the car is not driven",
          mc, d.Mass, others);
    return false;
  }
  chassisMass = mc;
  chassis->mass = mc;
  chassis->inverseMass = 1.0 / mc;
  // 8. Centre of gravity.
  double unsprung = kEmptyTankMass;
  Vector3d unsprungMoment;
  const Vector3d rearCentre{Mean(centres[2].x, centres[3].x), 0.0, Mean(centres[2].z, centres[3].z)};
  // The tank hangs lower by the distance at which its spring balances gravity: a value of 981
  // gives 9.81 / 981 = 0.01. Zero means no sag and avoids the division.
  const double sag = d.FuelTankMotion[0] != 0.0 ? kGravity / d.FuelTankMotion[0] : 0.0;
  const Vector3d tankAt = rearCentre + Vector3d{d.FuelTankPos[0], d.FuelTankPos[1] - sag, d.FuelTankPos[2]};
  unsprungMoment += tankAt * kEmptyTankMass;
  for (const RigidBody& body : model.bodies) {
    // The tank was already counted above at its sagged position, so counting it here would double
    // it.
    if (&body == chassis || &body == driverHead || &body == fuelTank) continue;
    unsprung += body.mass;
    unsprungMoment += body.position * body.mass;
  }
  const Vector3d unsprungCentre = unsprungMoment / unsprung;
  const double left = Mean(centres[0].x, centres[2].x);
  const double right = Mean(centres[1].x, centres[3].x);
  const double front = Mean(centres[0].z, centres[1].z);
  const double rear = Mean(centres[2].z, centres[3].z);
  const double referenceHeight = 0.0;
  Vector3d target;
  // The setup gives the centre of gravity as fractions: 0 is the left or front wheel line, 1 the
  // right or rear one. The target is that of chassis and other bodies together, without the
  // driver's head.
  target.x = left + carSetup.General(VehicleSetup::kCGRight).Value() * (right - left);
  target.z = front + carSetup.General(VehicleSetup::kCGRear).Value() * (rear - front);
  target.y = referenceHeight + (unsprung * (unsprungCentre.y - referenceHeight) + mc * d.CGHeight) / (unsprung + mc);
  // Solves the mass balance for the chassis alone. With 100 kg unsprung lying 0.2 behind the
  // target and a 500 kg chassis, the chassis goes 0.04 ahead of it. In height this comes out as
  // exactly CGHeight.
  const Vector3d cg = target - (unsprungCentre - target) * (unsprung / mc);
  if (!FiniteVector(cg)) {
    TRACE(1, "Player car: no finite centre of gravity; the car is not driven");
    return false;
  }
  ShiftBodyKeepingAttachments(*chassis, cg - chassis->position);
  if (fuelTank != nullptr) fuelTank->position = tankAt;
  referenceOffset = Vector3d{-cg.x + d.GraphicalOffset[0], -cg.y, -cg.z + d.GraphicalOffset[2]};
  // Static corner loads of the sprung mass.
  const double a = right != left ? (cg.x - left) / (right - left) : 0.5;
  const double c = rear != front ? (cg.z - front) / (rear - front) : 0.5;
  const double weight = (mc + kEmptyTankMass) * kGravity;
  const std::array<double, 4> cornerLoads{weight * (1 - a) * (1 - c), weight * a * (1 - c), weight * c * (1 - a),
                                          weight * c * a};
  // 9. Chassis inertia: the whole car's less the other bodies'.
  Vector3d inertia{d.Inertia[0], d.Inertia[1], d.Inertia[2]};
  for (const RigidBody& body : model.bodies) {
    if (&body == chassis || &body == driverHead || &body == fuelTank) continue;
    const Vector3d r = body.position - cg;
    // Parallel axis theorem: a body adds its own inertia plus mass times squared distance from the
    // axis through the chassis's new centre. This relies on the wheels already being in their
    // final places.
    inertia.x -= body.inertia.x + body.mass * (r.y * r.y + r.z * r.z);
    inertia.y -= body.inertia.y + body.mass * (r.x * r.x + r.z * r.z);
    inertia.z -= body.inertia.z + body.mass * (r.x * r.x + r.y * r.y);
  }
  if (!(inertia.x > 0.0 && inertia.y > 0.0 && inertia.z > 0.0) || !FiniteVector(inertia)) {
    TRACE(1, "Vehicle has zero or negative inertia in at least one direction");
    TRACE(1, "Player car: chassis inertia (%g, %g, %g) is not usable; the car is not driven", inertia.x, inertia.y,
          inertia.z);
    return false;
  }
  chassis->SetInertia(inertia);
  chassis->UpdateWorldInertia();
  // 10. Spring anchors and rest lengths, nominal spindles, then the model.
  for (int i = 0; i < 4; ++i) {
    HDWheel& w = wheels[static_cast<std::size_t>(i)];
    const WheelDefinition& wd = d.wheels[static_cast<std::size_t>(i)];
    RigidBody* carrier = w.spindleBody != nullptr ? w.spindleBody : rearAxle;
    // The definition's offsets are written for the left side; the right side mirrors x.
    const double side = i % 2 == 0 ? 1.0 : -1.0;
    const Vector3d centre = centres[static_cast<std::size_t>(i)];
    const Vector3d spindleAt = centre + Vector3d{side * wd.PushrodSpindle[0], wd.PushrodSpindle[1], wd.PushrodSpindle[2]};
    const Vector3d bodyAt = centre + Vector3d{side * wd.PushrodBody[0], wd.PushrodBody[1], wd.PushrodBody[2]};
    if (carrier != nullptr) w.springSpindleAnchor = carrier->orientation.TransformTransposed(spindleAt - carrier->position);
    w.springChassisAnchor = chassis->orientation.TransformTransposed(bodyAt - chassis->position);
    w.staticLoad = cornerLoads[static_cast<std::size_t>(i)];
    // The rest length is the distance between the anchors as the car is placed here.
    w.springRestLength = (bodyAt - spindleAt).Length();
    if (w.wheelBody != nullptr)
      w.nominalWheelPoint = chassis->orientation.TransformTransposed(w.wheelBody->position - chassis->position);
    if (w.spindleBody != nullptr) {
      // SetWheelDetached uses these chassis-frame points to put a wheel back on.
      w.nominalSpindlePoint = chassis->orientation.TransformTransposed(w.spindleBody->position - chassis->position);
      w.nominalSpindleRotation = {};
    }
  }
  // Wheels and spindles have moved with their bar ends, so the lengths are reset before the
  // constraints are updated.
  for (ModelBar& bar : model.bars) bar.ResetLength();
  model.UpdateConstraints();
  return true;
}
