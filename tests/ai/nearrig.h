#pragma once
// Four computer drivers on a straight looped road 16 m wide (waypoints
// 10 m apart along +z, right is +x), with cars the test places and sets
// rolling: enough to run one driver's reactions to the cars around it and
// read what it decided.
#include <gtest/gtest.h>

#include <array>
#include <span>

#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/states/aistate.h"
#include "waypointtext.h"

// A car at a point rolling along +z at a set speed.
class RollingCar final : public DriverCar {
 public:
  Vector3 Position() const override { return position; }
  Vector3 Velocity() const override { return {0.0f, 0.0f, speed}; }
  // Heading +z.
  float Yaw() const override { return 3.14159265f; }
  float SteerLock() const override { return 0.35f; }
  float AICornerSpeed(float, float) const override { return 60.0f; }
  float AISpeedLookup(float, const Vector3&, float, float) const override { return 60.0f; }
  float AICornerLimit(float, float, const Vector3&, float, float) const override { return 5.0f; }
  float PerformanceFigure() const override { return performance; }

  Vector3 position;
  float speed = 0.0f;
  float performance = 10.0f;
};

// A slot's race record: far from its pit and garage spots unless the test
// puts them under the car.
class RollingRace final : public DriverRace {
 public:
  bool IsLocalPlayer() const override { return localPlayer; }
  Vector3 PitSpot() const override { return pitSpot; }
  Vector3 GarageSpot() const override { return garageSpot; }

  bool localPlayer = false;
  Vector3 pitSpot{1000.0f, 0.0f, -1000.0f};
  Vector3 garageSpot{1000.0f, 0.0f, -1000.0f};
};

// One scene per case: the road, the field and four drivers, each parked
// well away until the test places it.
class NearScene {
 public:
  static constexpr int kCars = 4;

  // withPitLane: a pit lane at x = -8 beside z = 160..290.
  explicit NearScene(std::int32_t drivingLines = 1, bool withPitLane = false)
      : file(FileOf(Road(withPitLane))) {
    EXPECT_TRUE(file.read);
    file.db.Restart();
    file.db.drivinglines = drivingLines;
    field.database = &file.db;
    field.rand.Seed(3);
    for (int i = 0; i < kCars; ++i) {
      AIDriver& d = drivers[static_cast<std::size_t>(i)];
      d.SetVehicle(&cars[static_cast<std::size_t>(i)], &field);
      d.SetRace(&races[static_cast<std::size_t>(i)]);
      d.SetSlotId(i);
      d.SetState(AIState::Racing);
      d.passingParams[3] = 3.0f;
      field.activeIds[static_cast<std::size_t>(i)] = i;
      Place(i, 0.0f, 450.0f + 10.0f * static_cast<float>(i), 0.0f);
    }
    field.activeCars = kCars;
  }

  void Place(int i, float x, float z, float speed) {
    RollingCar& car = cars[static_cast<std::size_t>(i)];
    car.position = {x, 0.0f, z};
    car.speed = speed;
  }

  // Every car's path tracking and the order ring, as at the start of a step.
  void Track() {
    field.now += field.dt;
    for (AIDriver& d : drivers) EXPECT_TRUE(d.TrackPath());
    field.ring.Update(std::span(field.activeIds.data(), static_cast<std::size_t>(field.activeCars)));
    for (Waypoint& w : file.db.waypoints) w.plannedSpeed = plannedSpeed;
  }

  // Driver i's near cars, bounds and reactions, as its update runs them.
  void React(int i, float speedMargin = 20.0f) {
    AIDriver& d = drivers[static_cast<std::size_t>(i)];
    d.passSideClaim = 0;
    d.speedMargin = speedMargin;
    d.UpdateNearCars();
    d.UpdateLateralBounds();
    d.ReactToNearCars();
  }

  // Driver i's near record of car `other`; null when not among its five.
  const NearCar* RecordOf(int i, int other) const {
    for (const NearCar& n : drivers[static_cast<std::size_t>(i)].near)
      if (n.other == other) return &n;
    return nullptr;
  }

  const Rival& RivalOf(int i, int other) const {
    return drivers[static_cast<std::size_t>(i)].rivals[static_cast<std::size_t>(other)];
  }

  static std::vector<RecordText> Road(bool withPitLane) {
    std::vector<RecordText> records = StraightPath(60, 10.0f, true, 8.0f);
    if (withPitLane) AddPitLane(records, 15, 30, 14, 10.0f);
    return records;
  }

  DatabaseFromText file;
  DriverField field;
  std::array<RollingCar, kCars> cars;
  std::array<RollingRace, kCars> races;
  std::array<AIDriver, kCars> drivers;
  // The speed every waypoint's planning note carries.
  float plannedSpeed = 40.0f;
};
