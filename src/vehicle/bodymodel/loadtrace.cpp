// A computer car's support on its wheels in the trace log, every 10 s of
// simulation: how much of its weight the wheels carry and how fast it moves.
#include <cmath>

#include "foundation/base/trace.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr double kTraceInterval = 10.0;
constexpr float kGravity = 9.81f;

}  // namespace

void Vehicle::TraceWheelLoads(double previous, double time) const {
  if (trace.level < 2 || std::floor(previous / kTraceInterval) == std::floor(time / kTraceInterval)) return;
  float load = 0.0f;
  for (const BodyWheelState& wheel : body.wheels) load += wheel.load;
  TRACE(2, "Vehicle %d: wheel loads %.1f N of weight %.1f N at %.1f s, speed %.3f m/s", Owner().Id(), load,
        mass * kGravity, time, Speed());
}
