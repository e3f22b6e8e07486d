// The car's fields taken from elsewhere: the local player's full model after
// its step, the replay's turn, and the pose handed to the graphics.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "vehicle/car/playermodelstate.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/car/vehicleparts.h"
#include "vehicle/links/presentationlink.h"

namespace {

constexpr float kFuelDensity = 0.74f;

Vector3 ToFloat(const Vector3d& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

}  // namespace

// Takes one snapshot of the full model in double precision and narrows it to the car's float
// fields. When the model has no state to give, every field keeps its old value.
void Vehicle::CopyFromPhysics() {
  PlayerModelState s;
  if (!Linked<VehicleParts>().PlayerState(*this, s)) return;
  const Matrix3d& r = s.chassisOrientation;
  // The car's position is the reference point, not the chassis position, so the offset is first
  // turned into world axes and then added.
  const Vector3d reference = r.Transform(s.referenceOffset) + s.chassisPosition;
  position = ToFloat(reference);
  for (int i = 0; i < 3; ++i) {
    const Vector3d row = r.Row(i);
    orientation.m[i][0] = static_cast<float>(row.x);
    orientation.m[i][1] = static_cast<float>(row.y);
    orientation.m[i][2] = static_cast<float>(row.z);
  }
  orientation.ToEuler(angles);
  worldVelocity = ToFloat(s.chassisVelocity);
  // The transposed rotation takes world vectors into the car's own axes; the same step gives the
  // local spin and acceleration.
  localVelocity = ToFloat(r.TransformTransposed(s.chassisVelocity));
  localAngularVelocity = ToFloat(r.TransformTransposed(s.chassisAngularVelocity));
  for (std::size_t w = 0; w < wheels.size(); ++w) {
    const PlayerModelState::Wheel& from = s.wheels[w];
    BodyWheelState& state = body.wheels[w];
    wheels[w].spin = from.spin;
    wheels[w].centreHeight = from.height;
    state.wear = from.tread;
    state.load = from.load;
    // A grip use strictly between 0 and 1 is inverted, so 0.5 gives 2; anything from 1 up gives 1,
    // and 0 stays 0 without a division.
    state.forceRatio = from.gripUse > 0.0f && from.gripUse < 1.0f ? 1.0f / from.gripUse : std::min(from.gripUse, 1.0f);
  }
  gear = s.gear;
  engineSpeed = std::clamp(s.engineSpeed, 0.0f, body.params.revLimit);
  inputs.throttle = s.throttle;
  inputs.steering = s.steering;
  inputs.brake = s.brake;
  fuel = s.fuel;
  // The order matters: mass needs the new fuel, inverseMass the new mass, and the acceleration the
  // new inverseMass. A fuel of 100 adds 74 to dryMass.
  mass = fuel * kFuelDensity + dryMass;
  // A mass of zero or less gives an inverse of 0, which makes the acceleration below zero instead
  // of infinite.
  inverseMass = mass > 0.0f ? 1.0f / mass : 0.0f;
  const Vector3d acceleration = s.chassisForce * static_cast<double>(inverseMass);
  worldAcceleration = ToFloat(acceleration);
  localAcceleration = ToFloat(r.TransformTransposed(acceleration));
}

// Expresses the vector in the axes of the orientation passed in; the car's own orientation is
// neither read nor changed.
void Vehicle::SetReplayRotation(const Matrix3& replayOrientation, const Vector3& vector) {
  replayOrientation.TransformTransposed(vector, replayRotation);
}

void Vehicle::SyncGraphicsPose() { Linked<VehiclePresentation>().SetPose(Owner(), position, angles, orientation); }
