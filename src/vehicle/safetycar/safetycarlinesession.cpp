/*
 * Answers the line order from the run's `active` flag and the lap distance query.
 */
#include "vehicle/safetycar/safetycarlinesession.h"

#include "foundation/base/link.h"
#include "vehicle/safetycar/safetycarcontrol.h"
#include "vehicle/safetycar/safetycarqueries.h"

bool SafetyCarLineSession::SafetyCarDeployed() { return Linked<SafetyCarControl>().active; }

float SafetyCarLineSession::SafetyCarLapDistanceOnPath(int pathIndex) {
  // Without the leading :: this method would call itself endlessly.
  return ::SafetyCarLapDistanceOnPath(pathIndex);
}
