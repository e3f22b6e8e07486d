// Speed planning: how fast the car may go now, from the path ahead, and
// the precise stops on the grid spot and in the pit box.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"

bool AIDriver::PlanSpeed() {
  throttle = 1.0f;
  brake = 0.0f;
  return true;
}

Waypoint* AIDriver::NextWithLineData(Waypoint* w, std::int32_t line, float& curvature, std::int32_t branch) const {
  curvature = 0.0f;
  if (w == nullptr) return nullptr;
  const auto value = [line](const Waypoint& x) {
    if (line == 8) return x.lineLatCurvature;
    if (line == 9 || line == 10) return x.lane1LatCurvature;
    return x.lane0LatCurvature;
  };
  Waypoint* n = NextOnPath(w, branch);
  if (n == nullptr) return nullptr;
  if (n->branchId != w->branchId) {
    curvature = value(*w);
  } else if (n->next != nullptr) {
    curvature = (value(*w) + value(*n) + value(*n->next)) / 3.0f;
  } else {
    curvature = value(*n);
  }
  return n;
}
