#pragma once
// The rules and pit records of a slot as plain data: race control owns their
// meaning and reaches them through its link (racecontrollink.h); the fields
// here are those the vehicles read and write. The rules values shared with
// the session code (place, grid position, laps, finish status) live in the
// slot's rules record (slotrules.h), which its SessionCar entry views.
#include <cstdint>

struct RulesRecord {
  bool takePart = true;
  // 0 normal; 2 excluded from the stuck check.
  std::int32_t status = 0;
  bool returnedToGarage = false;
  bool aiControl = false;
};

struct PitRecord {
  // 2 and 3 approaching the box, 3 in it, 4 stopping.
  std::int32_t state = 0;
  bool inPitLane = false;
  bool holdInBox = false;
  bool exitAllowed = true;
};
