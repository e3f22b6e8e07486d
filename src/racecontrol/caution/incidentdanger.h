#pragma once
// How much one car endangers the track, as the incident check sums it: a
// slow car counts more the slower it is (less when it is clearly being
// driven away), a spinning car by the mod's spin severity.
#include <cstdint>

struct CarHazard {
  float slowBelow = 0.0f;    // speed (m/s) below which the car counts as slow
  float weight = 1.0f;       // 1 on the track, less in the pit lane
  float speed = 0.0f;        // along the track's direction (m/s)
  bool offTrack = false;
  bool drivenAway = false;   // clearly being driven: only the speed term counts
  bool spinning = false;
  float spinSeverity = 0.0f;
};

// Right after a race's green the slow speed starts below zero and rises by
// 4 m/s each second, so no car moving forwards counts as slow at first.
float EasedSlowSpeed(float slowBelow, float sinceGreen);
bool IsSlow(const CarHazard& car);
float CarDanger(const CarHazard& car);
