#pragma once
// Point-mass racing fields for the driver tests: cars placed in a pack on
// a sample circuit's main path, each with the pace the test gives it, and
// what a race of them shows: where each car is round the race, its boxes
// for the overlap count, and how long each has been off the road.
#include <cmath>
#include <cstdint>
#include <vector>

#include "decidingfield.h"
#include "menus/caroverlaps.h"

// The racing cars answer their steering like a car with some understeer:
// the driver steers its wheels at the point it aims at, several waypoints
// ahead, and a car that turned exactly as steered would cut every bend a
// metre or more inside the line it is given (two cars side by side would
// both cut in and close on each other). With this gradient a car holds its
// lateral target round Kestrel Ridge within 0.2 m on average and 1 m at
// worst (0.7 m and 1.9 m when it turns exactly as steered).
inline constexpr float kRacingUndersteer = 0.006f;

// Adds a racing car `behind` metres behind `front` along the path, `lateral`
// metres to the right of the racing line there, with the pace `speedFactor`
// (held: no slump changes it); returns its slot id. The driver's session
// values are the program's defaults (no personality file).
inline std::int32_t AddRacingCar(DecidingField& run, Waypoint& front, float behind, float lateral, float speedFactor) {
  Waypoint* w = &front;
  float covered = 0.0f;
  while (w->prev != nullptr && covered < behind) {
    w = w->prev;
    covered += w->segmentLength;
  }
  const std::int32_t id = run.AddCar(*w, AIState::Racing);
  KinematicCar& car = *run.cars[static_cast<std::size_t>(id)];
  car.position = car.position + w->perp * lateral;
  car.understeer = kRacingUndersteer;
  // Set up for the session and taken over at its place, as the program
  // does with every computer-driven car, then let go racing.
  AIDriver& d = *run.drivers[static_cast<std::size_t>(id)];
  d.ResetForSession(false);
  d.InitForControl();
  d.SetState(AIState::Racing);
  Personality& p = d.personality;
  p.baseSpeed = speedFactor;
  p.speedFactor = speedFactor;
  p.composureRate = 0.0f;
  return id;
}

// Every car's length x width box as its driver knows the car.
inline std::vector<CarBox> Boxes(const DecidingField& run) {
  std::vector<CarBox> boxes;
  for (std::size_t i = 0; i < run.cars.size(); ++i) {
    const KinematicCar& car = *run.cars[i];
    const AIDriver& d = *run.drivers[i];
    boxes.push_back({static_cast<std::int32_t>(i), car.position.x, car.position.z, car.yaw, d.carLength, d.carWidth});
  }
  return boxes;
}

// How far a car has come in the race: its laps and its way round the lap.
inline double RaceDistance(const DecidingField& run, std::size_t i) {
  return static_cast<double>(run.laps[i]) * run.db.lap_length + run.drivers[i]->lapDistance;
}

// Seconds each car has been off the road without a break, and the longest
// such spell of any car.
struct OffRoadWatch {
  void Sample(const DecidingField& run) {
    spells.resize(run.drivers.size(), 0.0);
    for (std::size_t i = 0; i < run.drivers.size(); ++i) {
      spells[i] = run.drivers[i]->onRoad != 0 ? 0.0 : spells[i] + run.field.dt;
      longest = std::max(longest, spells[i]);
    }
  }
  std::vector<double> spells;
  double longest = 0.0;
};
