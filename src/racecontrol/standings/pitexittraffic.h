#pragma once
// Whether cars come by the pit exit: some car out on the track (not in the
// pit lane) lies within the distance it covers in 5 s before the pit-out
// light's lap distance. A window that begins before the finish line reaches
// back across it into the end of the lap.
#include <span>

class VehicleRules;

bool PitExitTrafficNear(std::span<VehicleRules* const> field, float pitOutDistance);
