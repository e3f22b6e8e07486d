#pragma once
// Distance and time bases of the rule checks, taken from the safety car of
// the dynamics manager (0 when the session has none).

// The safety car's distance along the lap, wrapped into it.
float SafetyCarPathDistance();
// The safety car's lap distance as a car counted in lap sector `pathIndex`
// (0..2) measures it: continuous across the start line.
float SafetyCarLapDistanceOnPath(int pathIndex);
// The clock the rules run on: on a network client the time of the safety
// car's last received state (the host's clock), elsewhere the session time.
double RulesClockTime();
