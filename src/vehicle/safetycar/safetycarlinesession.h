#pragma once
// The line order's questions about the safety car, answered by the
// safety-car controller: out when its run is active, measured where it
// stands on its path. Race control's form adds its note of line changes.
#include "vehicle/lineorder/lineordersession.h"

class SafetyCarLineSession : public LineOrderSession {
 public:
  bool SafetyCarDeployed() override;
  float SafetyCarLapDistanceOnPath(int pathIndex) override;
};
