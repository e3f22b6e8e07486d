#pragma once
// The running session as the career and the scoring read it: the active
// vehicles with what race control keeps of each (place, laps, lap records,
// finish status), and the local player's part. Race control and the vehicle
// slots fill it (CareerLinks::Session); the career never changes it.
#include <cstdint>
#include <string>
#include <vector>

#include "profile/upgradeselection.h"

struct SessionVehicle {
  std::int32_t slot = 0;          // the slot number (its id)
  std::int32_t controlKind = 1;   // 0 local player, 1 AI, 2 remote, 3 replay
  std::int32_t place = 0;         // 1 = first
  std::int32_t startPosition = 0;
  std::int32_t completedLaps = 0;
  std::vector<bool> lapLed;       // one per lap record: the car led that lap
  float bestLap = -1.0f;          // <= 0: none
  std::int32_t finishStatus = 0;  // 0 none, 1 finished, 2 retired, 3 disqualified
  bool scored = true;             // the rules count it for points
  std::string vehicleClass;
  float performanceRating = 0.0f;  // the vehicle model's rating of the car
};

struct SessionState {
  // The vehicle in that slot / at that place; null when none is.
  const SessionVehicle* FindSlot(std::int32_t slot) const;
  const SessionVehicle* AtPlace(std::int32_t place) const;
  // The local player's vehicle; null when the session has none.
  const SessionVehicle* LocalPlayer() const;

  std::vector<SessionVehicle> vehicles;  // the active vehicles in slot order
  std::int32_t localPlayer = -1;         // index into vehicles; -1 none
  bool playerOwnsVehicle = true;         // the local player vehicle is the player's own
  float playerDriven = 0.0f;             // how much of the session the player drove it
  float aiDriven = 0.0f;                 // and how much the computer did
  UpgradeSelection playerUpgrades;       // the player slot's upgrade selection
  std::string playerVehicleFile;         // the player slot's vehicle file
  bool replayPlaying = false;
  std::string sceneFile;  // the loaded scene file; "" when none is loaded
};
