#pragma once
// DriverField: what every computer driver of a session shares: the track's
// waypoints, the session clock and values, the player settings the drivers
// read, the field's drivers by slot id, the track order ring and the
// per-slot geometry cache, and the seedable generator of every draw.
// The dynamics manager's AI service fills it; tests make their own.
#include <array>
#include <cstdint>
#include <string>

#include "ai/ring/nearcarcache.h"
#include "ai/ring/trackorderring.h"
#include "foundation/base/randgenerator.h"

class AIDatabase;
class AIDriver;
class DataNode;
class SafetyCar;

struct DriverField {
  static constexpr std::int32_t kSlots = 105;
  static constexpr std::int32_t kSafetyCarId = 104;

  AIDatabase* database = nullptr;
  // Session seconds of this AI step, and the step length.
  float now = 0.0f;
  float dt = 0.025f;
  // Session type (qualifying 5..8, races 10..13) and phase.
  std::int32_t sessionType = 10;
  std::int32_t sessionPhase = 5;
  std::int32_t yellowState = 0;
  // Until this session time a car that completed a lap under caution keeps
  // to the formation speed; before it for none. Race control's state of
  // every car, worked out once per tick.
  float cautionSlowUntil = -1.0f;
  bool paceCarOut = false;
  std::int32_t startType = 0;
  // Race control freezes the running order while a full-course yellow is
  // pending.
  bool freezeOrder = false;
  float pitLaneSpeedLimit = 80.0f / 3.6f;
  float formationSpeed = 30.0f;
  // How far a car must get from its garage spot before it is in the lane.
  float garageDepth = 10.0f;
  // Start-line hold distance of the track (metres).
  float startHoldDistance = 50.0f;
  // Session time at which the start countdown began.
  float countdownStart = 0.0f;
  // The safety car may leave the field.
  bool safetyCarReleased = false;
  // The safety-car controller the drivers may ask to give way; null when
  // there is none to ask.
  SafetyCar* safetyCar = nullptr;
  // The front end's monitor page is up (the local player's car stands).
  bool monitorMode = false;
  // The first driver to see the green after an AI reset spreads the grid.
  bool gridSpread = false;
  std::int32_t lapAllowance = 0;
  std::int32_t raceLaps = 0;
  // The race's time limit (seconds).
  float raceSeconds = 7200.0f;
  // The rules' "Fuel Consumption Multiplier" and "Tire Wear Multiplier".
  std::int32_t fuelMultiplier = 1;
  std::int32_t tyreWearMultiplier = 1;
  // The current season race's node of the global data tree (its
  // "PitWindow" and "PitStopStrategies"); null for none.
  const DataNode* seasonRace = nullptr;
  // Player settings.
  float aiRealism = 1.0f;
  float aiLimiter = 0.0f;
  float aiMistakes = 0.0f;
  std::int32_t autocalibrate = 0;
  // The global data tree's root, under which each driver's talent node
  // hangs; null for none.
  const DataNode* talents = nullptr;
  // Active cars of the session and each driver's place (1 the leader).
  std::int32_t activeCars = 0;
  std::array<std::int32_t, kSlots> places{};
  // Drivers whose slump runs.
  std::int32_t slumpCount = 0;
  // The working copies of the track's AISpec values, taken from
  // the database whenever a driver takes a car at its start spot.
  std::array<float, 4> aiSpec{1.0f, 1.0f, 1.0f, 1.0f};

  // Track learning: the current scene's file name and the user-data folder
  // that receives learned-line files ("" for none: nothing is written there).
  std::string sceneName;
  std::string learnedLineFolder;

  std::array<AIDriver*, kSlots> drivers{};
  // Slot ids of the active cars, in the active list's order.
  std::array<std::int32_t, kSlots> activeIds{};
  TrackOrderRing ring;
  NearCarCache cache;
  RandGenerator rand;

  AIDriver* Driver(std::int32_t id) const {
    return id >= 0 && id < kSlots ? drivers[static_cast<std::size_t>(id)] : nullptr;
  }
  bool IsRace() const { return sessionType >= 10 && sessionType <= 13; }
  bool IsQualifying() const { return sessionType >= 5 && sessionType <= 8; }
};
