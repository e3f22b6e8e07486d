/*
 * Copies a snapshot of the car into the feedback's plain record and passes steering feedback
 * requests on to the car. Most readings that are not finite become 0, so one bad physics value
 * does not spread.
 */
#include "vehicle/playercar/playercarfeedback.h"

#include <algorithm>
#include <cmath>

#include "physics/rigidbody.h"
#include "vehicle/playercar/hdvehicle.h"

// The record is reset first, so a car without a chassis leaves defaults behind and returns false.
bool PlayerCarReadings::Read(FeedbackReadings& out) {
  out = FeedbackReadings{};
  if (car_.chassis == nullptr) return false;
  for (std::size_t i = 0; i < 4 && i < car_.wheels.size(); ++i) {
    const HDWheel& wheel = car_.wheels[i];
    out.wheelSpin[i] = std::isfinite(wheel.spin) ? wheel.spin : 0.0;
    // A wheel counts only while attached and pressed on the ground.
    out.wheelCounts[i] = wheel.wheelBody != nullptr && wheel.detached == 0 && wheel.load > 0.0;
    if (i < 2) out.frontGrip[i] = std::clamp(wheel.gripFactor, 0.0, 1.0);
  }
  const auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
  out.steeringTorque = finite(car_.step.aligningAverage);
  out.engineSpeed = finite(car_.engineSpeed);
  out.brake = finite(car_.controls.brake);
  out.assisted = car_.controls.takesInput == 0;
  out.assistSteering = finite(car_.controls.steering);
  out.hasBody = true;
  for (int r = 0; r < 3; ++r) {
    const Vector3d row = car_.chassis->orientation.Row(r);
    // Row by row: element (r, c) lands at 3r + c.
    out.orientation[static_cast<std::size_t>(3 * r)] = row.x;
    out.orientation[static_cast<std::size_t>(3 * r + 1)] = row.y;
    out.orientation[static_cast<std::size_t>(3 * r + 2)] = row.z;
  }
  return true;
}

double PlayerCarReadings::SteeringFeedback(const SteeringAxisBinding& binding) {
  return car_.GetSteeringFeedback(binding);
}
