// The wear-and-damage record of a driver swap comes from a peer: any bytes
// are either refused whole, leaving the car as it was, or give finite
// temperatures, tread and thicknesses within their encodings (a single
// precision step beyond their ends at most) and fuel and
// engine life that are not negative.
#include <cmath>
#include <cstdint>
#include <span>

#include "foundation/messages/wearstaterecord.h"
#include "vehicle/playercar/hdvehicle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static HDVehicle car;
  car.Release();
  const double fuelBefore = car.engine.fuel;
  const bool applied = car.ApplyDamageState(std::span<const std::uint8_t>(data, size));
  if (size != WearStateRecord::kSize && applied) __builtin_trap();
  if (!applied) {
    if (car.engine.fuel != fuelBefore || car.wheels[0].tyre.tread != 1.0) __builtin_trap();
    return 0;
  }
  if (!(car.engine.fuel >= 0.0) || !(car.engine.life >= 0.0)) __builtin_trap();
  for (const HDWheel& w : car.wheels) {
    for (double t : w.treadTemperature)
      if (!(t >= -100.0 && t <= 1000.001)) __builtin_trap();
    if (!(w.tyre.tread >= 0.0 && w.tyre.tread <= 1.0)) __builtin_trap();
    if (!(w.brakeTemperature >= -100.0 && w.brakeTemperature <= 5000.001)) __builtin_trap();
    if (!(w.discThickness >= 0.0 && w.discThickness <= 0.1000001)) __builtin_trap();
    if (!std::isfinite(w.bend) || w.detached > 1 || w.tyre.failed > 1) __builtin_trap();
    if (std::fabs(w.misalignment.y) > 0.175 || std::fabs(w.misalignment.z) > 0.175) __builtin_trap();
  }
  return 0;
}
