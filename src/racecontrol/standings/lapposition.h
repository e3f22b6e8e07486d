#pragma once
// Where a car stands round the lap for the standings.
class Slot;
class VehicleRules;

// A retired car keeps the distance at which it retired. Otherwise the
// distance comes from the car's nearest waypoint, projected along the path;
// a car that reached the finish line without crossing it for the rules
// (still in the last sector) stands at the lap length, and one that crossed
// it while its nearest waypoint still lies in the last sector at 0. Without
// a waypoint path the record keeps its value.
void UpdateLapPosition(Slot& slot, VehicleRules& rules);
