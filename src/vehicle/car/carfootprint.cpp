/*
 * Spans the wheel mounts with a box, one radius fore and aft and half a radius to each side.
 */
#include "vehicle/car/carfootprint.h"

#include <algorithm>

#include "vehicle/car/vehicle.h"

CarFootprint FootprintOf(const Vehicle& car) {
  CarFootprint box{1e30f, -1e30f, 1e30f, -1e30f};
  for (const Vehicle::Wheel& wheel : car.wheels) {
    box.front = std::min(box.front, wheel.mount.z - wheel.radius);
    box.rear = std::max(box.rear, wheel.mount.z + wheel.radius);
    box.left = std::min(box.left, wheel.mount.x - 0.5f * wheel.radius);
    box.right = std::max(box.right, wheel.mount.x + 0.5f * wheel.radius);
  }
  // Still inverted when no wheel widened it, so zeros come back.
  if (!(box.front <= box.rear) || !(box.left <= box.right)) return {};
  return box;
}
