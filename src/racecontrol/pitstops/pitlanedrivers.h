#pragma once
// PitLaneDrivers: what the garage release reads of the computer drivers:
// where a car is on the path, what it is doing and the lap of its last
// planned stop. The AI registers its answers at start-up; the plain form
// knows no driver (every car counts as back on the main track).
#include <cstdint>

class PitLaneDrivers {
 public:
  struct Car {
    // The path branch the driver is on (0 the main track), its AI state and
    // its speed (m/s).
    std::int32_t branchId = 0;
    std::int32_t state = 0;
    float speed = 0.0f;
  };

  virtual ~PitLaneDrivers() = default;
  virtual Car DriverOf(std::int32_t /*slotId*/) { return {}; }
  // How far along the path the other car's current waypoint lies ahead of
  // the car's own (negative: behind; -1 when the car has no waypoint, 0
  // when the other has none).
  virtual float PathGap(std::int32_t /*carId*/, std::int32_t /*otherId*/) { return 0.0f; }
  // The lap of the car's last planned stop.
  virtual std::int32_t PlannedStopLap(std::int32_t /*slotId*/) { return 0; }
};
