#pragma once
// Where a car is put when it is placed at the start of a session or sent
// back: its grid spot, its garage spot, or for the safety car one of the two
// auxiliary locations (0 on the grid, 1 in the pit lane).
#include <cstdint>

enum class StartSpot { kGrid, kGarage, kAuxGrid, kAuxPit };

struct StartSpotSituation {
  bool race = false;
  std::int32_t phase = 0;
  std::int32_t startType = 0;
  std::int32_t startLocation = 0;
  std::int32_t reconnaissanceLaps = 0;
  float sinceFormationStart = 0.0f;  // seconds since the phase began
  bool skipRequested = false;        // a formation skip time is set
  bool menusShown = false;
};

struct StartSpotCar {
  bool safetyCar = false;
  bool eligible = true;
  bool localPlayer = false;
  bool inPitLane = false;
};

// The formation lap is about to start or has just started.
bool FormationCondition(const StartSpotSituation& session);
StartSpot ChooseStartSpot(const StartSpotSituation& session, const StartSpotCar& car);
