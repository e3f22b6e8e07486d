#pragma once
// The rolling start's green check: whether the car at the front of the
// formation is where the green may be given, one second before it falls.
//
// Plain form until the line order and the safety car arrive ("Race control
// IV", "Race-control services"): the front car is the car furthest round
// the formation lap (cars keep no order of their own yet, and none may
// reach the line before the green) in place of the line order's first; the
// safety car leads the field round until that car has passed the formation
// lap's second sector line; the other line's first car and the wait after a
// change of the line order are not looked at.
//
// The window before the line is one the check cannot step over: a frame is
// at most half a second, so the first frame that finds the front car within
// 1.75 s of the line finds it at least 1.25 s before it, and the green, a
// second later, still falls before the line.
#include <cstdint>

struct FormationFront {
  bool present = false;
  // Its rules record's sector (2: past the second sector line) and lap
  // distance (metres), and its speed over the ground (m/s).
  std::int32_t sector = 0;
  float lapDistance = 0.0f;
  float speed = 0.0f;
};

// No front car: nothing holds the green.
bool FrontReadyForGreen(const FormationFront& front, float trackLength);
