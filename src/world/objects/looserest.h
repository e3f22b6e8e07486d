#pragma once
// Two rules of the loose bodies' motion, kept apart so that they read as
// written: how much larger the rest thresholds grow, and how several ground
// contacts share out their push.
#include <cstdint>
#include <span>

// The factor k of the rest thresholds: the time since the last contact
// (scaled by the rest rate, 1 to 5) times the crowd factor of the awake
// bodies in the last step (at least 1), squared.
double RestThresholdScale(float time, float sleepTime, float activePeriod, float restRate,
                          std::int32_t steppedLastStep);

// Scales the force lengths of the points in contact so that together they
// push no harder than the strongest (nothing changes for a single contact).
void ShareOutContactForces(std::span<double> lengths);
