// The driver's pit-limiter switch.
#include "vehicle/playercar/hdvehicle.h"

void HDVehicle::TogglePitLimiter() {
  // Ignored with the ignition off, the autopit aid on or no limiter fitted.
  if (engine.ignition == 0 || choices.aids[kAutopitAid] != 0 || engine.limiterFitted == 0) return;
  SetSpeedLimiter(engine.limiterOn == 0, false);
}
