#pragma once
// One computer driver on a straight looped path, with a car and a race
// record whose every answer the test sets: enough to drive the state and
// decision steps one call at a time.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/states/aistate.h"
#include "waypointtext.h"

// A car that stands or rolls straight along +z; its engine values are set
// by the test.
class StillCar final : public DriverCar {
 public:
  Vector3 Position() const override { return position; }
  Vector3 Velocity() const override { return {0.0f, 0.0f, speed}; }
  float Yaw() const override { return yaw; }
  float SteerLock() const override { return 0.35f; }
  std::int32_t ControlKind() const override { return controlKind; }
  float AICornerSpeed(float, float) const override { return 50.0f; }
  float AISpeedLookup(float, const Vector3&, float, float) const override { return 50.0f; }
  float AICornerLimit(float, float, const Vector3&, float, float) const override { return 5.0f; }
  float EngineSpeed() const override { return revs; }
  float RevLimit() const override { return 8000.0f; }
  float LaunchRevs() const override { return 6000.0f; }
  std::int32_t DamageState() const override { return damage; }
  void Stop() override { stopped = true; }
  void StartEngine() override { engineOn = true; }
  void SetControls(float s, float t, float b) override {
    steer = s;
    throttle = t;
    brake = b;
  }

  Vector3 position{0.0f, 0.0f, 50.0f};
  // Travelling along +z.
  float yaw = 3.14159265f;
  float speed = 0.0f;
  float revs = 5000.0f;
  std::int32_t controlKind = 1;
  std::int32_t damage = 0;
  bool stopped = false;
  bool engineOn = false;
  float steer = 0.0f;
  float throttle = 0.0f;
  float brake = 0.0f;
};

class TestRace final : public DriverRace {
 public:
  std::int32_t FinishStatus() const override { return finishStatus; }
  std::int32_t RaceState() const override { return raceState; }
  std::int32_t Place() const override { return place; }
  bool InSecondLine() const override { return secondLine; }
  std::int32_t GridPosition() const override { return gridPosition; }
  void PlaceOnGarageSpot() override { ++garagePlacements; }
  void PlaceOnGridSpot() override { ++gridPlacements; }
  bool LinedUpOnGrid() const override { return linedUp; }
  bool IsLocalPlayer() const override { return localPlayer; }

  std::int32_t finishStatus = 0;
  std::int32_t raceState = 5;
  std::int32_t place = 3;
  bool secondLine = false;
  std::int32_t gridPosition = 3;
  int garagePlacements = 0;
  int gridPlacements = 0;
  bool linedUp = true;
  bool localPlayer = false;
};

class DecisionRig : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(file.read);
    file.db.Restart();
    field.database = &file.db;
    field.rand.Seed(7);
    driver.SetVehicle(&car, &field);
    driver.SetRace(&race);
    driver.SetSlotId(0);
    field.activeIds[0] = 0;
    field.activeCars = 1;
    driver.TrackPath();
    ASSERT_NE(driver.Current(), nullptr);
  }

  // Moves the clock on by one AI step and tracks the path again.
  void Tick() {
    field.now += field.dt;
    driver.TrackPath();
  }

  DatabaseFromText file{FileOf(StraightPath(60, 10.0f, true, 8.0f))};
  DriverField field;
  StillCar car;
  TestRace race;
  AIDriver driver;
};
