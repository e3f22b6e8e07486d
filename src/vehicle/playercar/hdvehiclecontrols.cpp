// The driver's controls of one physics step, in their smallest form: the
// inputs of the step, gear requests, the steering rack and the brake split;
// then the engine management.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "physics/rigidbody.h"
#include "vehicle/links/inputlink.h"
#include "vehicle/playercar/hdvehicle.h"

namespace {

double Clamp01(float v) { return std::isfinite(v) ? std::clamp(static_cast<double>(v), 0.0, 1.0) : 0.0; }

}  // namespace

void HDVehicle::ProcessControls() {
  PlayerInputs in;
  if (controls.takesInput != 0) {
    Linked<VehicleInput>().GetInputsAt(step.stepLength, in, time + step.stepLength);
  } else {
    in.brake = 0.0f;
  }
  controls.throttle = Clamp01(in.throttle);
  controls.brake = Clamp01(in.brake);
  controls.clutch = Clamp01(in.clutch);
  controls.handbrake = Clamp01(in.handbrake);
  controls.steering = std::isfinite(in.steering) ? std::clamp(static_cast<double>(in.steering), -1.0, 1.0) : 0.0;
  UpdateLaunchControl(in.launchControl);
  if (engine.launchState == 0 && in.gear >= -1 && in.gear <= drive.forwardGears && in.gear != engine.targetGear &&
      engine.shiftDirection == 0)
    RequestGear(in.gear, 0);
  // The rack moves the steering bars' chassis ends.
  for (SteeringSide& side : steering) {
    if (side.chassisEnd == nullptr) continue;
    side.chassisEnd->bodyPoint.x = side.restLateral + controls.steering * lockRatio * side.rackTravel;
  }
  // Brake split between the axles; the handbrake acts on the rear.
  const double rear = std::clamp(controls.rearBrakeShare, 0.0, 1.0);
  for (std::size_t k = 0; k < 4; ++k) {
    const double axle = k < 2 ? 2.0 * (1.0 - rear) : 2.0 * rear;
    const double available = wheels[k].brake.availableTorque;
    double capacity = controls.brake * controls.brakePressure * axle * available;
    if (k >= 2) capacity += controls.handbrake * available;
    controls.brakeCapacity[k] = capacity + drive.baseBrakeTorque[k];
  }
  UpdateEngineControl(choices.aids[4] != 0, choices.shiftAssistance);
}
