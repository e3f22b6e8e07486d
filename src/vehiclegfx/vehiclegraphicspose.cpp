// Placing a loaded car: its pose from the physics, and each wheel's tyre and
// spindle turned by steering, camber and spin.
#include "engine/instances/instancepose.h"
#include "vehiclegfx/vehiclegraphics.h"

namespace {

// The tyre takes the spindle's orientation turned about its axle.
void SpinTyre(WheelGraphics& wheel) {
  // Starting again from the spindle each time keeps turns from adding up, so spin is the whole
  // angle and not a step.
  wheel.tyre.orientation = wheel.spindle.orientation;
  wheel.tyre.orientation.RotateLocalX(wheel.spin, wheel.tyre.angles);
}

}  // namespace

// Only stores the pose; UpdateInstancePose hands it to the instance. The graphical offset is held
// in the car's own axes and turned into the world's here: on a level car at height 2.0, an offset
// of 0.1 upwards puts the root at 2.1 while bodyPosition stays at 2.0.
void VehicleGraphics::SetPose(const Vector3& position, const Vector3& angles, const Matrix3& orientation) {
  root.angles = angles;
  root.orientation = orientation;
  bodyPosition = position;
  Vector3 offset;
  orientation.Transform(graphicalOffset, offset);
  root.position = offset + position;
}

void VehicleGraphics::UpdateInstancePose() {
  if (root.instance == nullptr) return;
  // The instance is given the angles and not the matrix, so the two passed to SetPose must
  // describe the same rotation.
  SetInstancePose(*root.instance, root.position.x, root.position.y, root.position.z, root.angles.x, root.angles.y,
                  root.angles.z);
}

void VehicleGraphics::SetWheelState(std::int32_t n, float height, float spin, float steer) {
  if (n < 0 || n >= kWheelCount) return;
  WheelGraphics& wheel = wheels[static_cast<std::size_t>(n)];
  // The wheel is placed relative to the root, which already carries the graphical offset, so the
  // offset is taken off again: height 0.3 with an offset of 0.1 gives 0.2.
  const Vector3 place{wheel.rest.x, height - graphicalOffset.y, wheel.rest.z};
  wheel.tyre.position = place;
  wheel.spindle.position = place;
  wheel.spin = spin;
  // The spindle is rebuilt only when the steering changes, but the spin below is applied on every
  // call.
  if (steer != wheel.steer) {
    wheel.steer = steer;
    wheel.spindle.orientation.FromTwoAngles(steer, wheel.camber);
    wheel.spindle.orientation.ToEuler(wheel.spindle.angles);
  }
  SpinTyre(wheel);
}

void VehicleGraphics::SetWheelPlacement(std::int32_t n, const Vector3& position, float spin, float camber) {
  if (n < 0 || n >= kWheelCount) return;
  WheelGraphics& wheel = wheels[static_cast<std::size_t>(n)];
  wheel.tyre.position = position - graphicalOffset;
  wheel.spindle.position = wheel.tyre.position;
  wheel.spin = spin;
  // Steering is zeroed to match the orientation built below, so SetWheelState rebuilds it as soon
  // as it is given another angle, then with this camber.
  wheel.steer = 0.0f;
  wheel.camber = camber;
  wheel.spindle.orientation.FromTwoAngles(0.0f, camber);
  wheel.spindle.orientation.ToEuler(wheel.spindle.angles);
  SpinTyre(wheel);
}

// Takes finished orientations and leaves steer, camber and spin untouched. A later SetWheelState
// with the same steer therefore goes on from the spindle given here.
void VehicleGraphics::SetWheelTransforms(std::int32_t n, const Vector3& position, const Matrix3& tyre,
                                         const Matrix3& spindle) {
  if (n < 0 || n >= kWheelCount) return;
  WheelGraphics& wheel = wheels[static_cast<std::size_t>(n)];
  wheel.tyre.position = position - graphicalOffset;
  wheel.spindle.position = wheel.tyre.position;
  wheel.tyre.orientation = tyre;
  wheel.tyre.orientation.ToEuler(wheel.tyre.angles);
  wheel.spindle.orientation = spindle;
  wheel.spindle.orientation.ToEuler(wheel.spindle.angles);
}
