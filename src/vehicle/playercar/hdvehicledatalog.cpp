// The telemetry data log's sample of the player's car.
#include <cmath>

#include "foundation/messages/wearstaterecord.h"
#include "physics/rigidbody.h"
#include "vehicle/playercar/hdvehicle.h"

namespace {

// Copies the car's state at one moment into a flat array of floats, where the index alone tells
// what a value is, so a channel must keep its number. The whole array is cleared first, which
// leaves 0 in the chassis channels when there is no chassis. Each wheel then fills a block of its
// own whose place follows from the wheel's index.
constexpr double kRpm = 9.549296585513721;  // per rad/s

}  // namespace

void HDVehicle::FillDataLogSample(DataLogSample& out) const {
  std::array<float, DataLogSample::kFloats>& v = out.values;
  v = {};
  const auto put = [&v](std::size_t i, double x) { v[i] = static_cast<float>(x); };
  put(0, time);
  if (chassis != nullptr) {
    const RigidBody& c = *chassis;
    put(1, c.position.x);
    put(2, c.position.y);
    put(3, c.position.z);
    // The car drives towards -z, so both parts are negated: straight ahead gives angle 0.
    put(4, std::atan2(-Dot(c.velocity, c.orientation.Column(0)), -Dot(c.velocity, c.orientation.Column(2))));
    const Vector3d acceleration = c.orientation.TransformTransposed(c.force) * c.inverseMass;
    put(5, acceleration.x);
    put(6, acceleration.y);
    put(7, acceleration.z);
  }
  put(8, engineSpeed * kRpm);
  put(9, drivelineSpeed * kRpm);
  const ControlMemory& m = controlMemory;
  put(10, m.rawThrottle);
  put(11, controls.throttle);
  put(12, m.rawBrake);
  put(13, controls.brake);
  put(14, m.rawSteering);
  put(15, controls.steering);
  put(16, 1.0 - m.rawClutch);
  put(17, (1.0 - m.rawClutch) * (1.0 - controls.clutch));
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    const HDWheel& w = wheels[i];
    const std::size_t at = DataLogSample::kWheelFirst + i * DataLogSample::kWheelValues;
    put(at, w.spin);
    put(at + 1, w.springDeflection);
    // Wheel i takes the height of undertray point i; a point below the ground logs 0.
    put(at + 2, contactHeights[i] > 0.0 ? contactHeights[i] : 0.0);
    for (std::size_t z = 0; z < 3; ++z) put(at + 3 + z, w.treadTemperature[z]);
    put(at + 6, w.gaugePressure);
    put(at + 7, w.tyre.tread);
    put(at + 8, w.load);
  }
  put(54, engine.gear);
  put(55, waterTemperature);
  put(56, oilTemperature);
}
