#pragma once
// Pit-exit traffic: is any car on the track (pit lane excluded) close enough
// behind the pit-out light to reach it within five seconds at its own speed?
// The window wraps over the finish line into the end of the lap.
#include <span>

class VehicleRules;

bool PitExitTrafficNear(std::span<VehicleRules* const> field, float pitOutDistance);
