// Every active car's reference corner speed and expected lap time, computed
// once per session and shared between cars of the same vehicle file and
// upgrade code.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/driver/frictionlimits.h"
#include "stadiumdatabase.h"

namespace {

// A car of friction coefficient mu (0: a car that answers 0 everywhere).
class FrictionCar final : public DriverCar {
 public:
  explicit FrictionCar(float friction) : mu(friction) {}
  Vector3 Position() const override { return {}; }
  Vector3 Velocity() const override { return {}; }
  float Yaw() const override { return 0.0f; }
  float SteerLock() const override { return 0.35f; }
  float AICornerSpeed(float radius, float grip) const override { return FrictionLimits::CornerSpeed(mu, radius, grip); }
  float AISpeedLookup(float, const Vector3&, float curvature, float grip) const override {
    return mu > 0.0f ? FrictionLimits::LineSpeed(mu, curvature, grip) : 0.0f;
  }
  float AICornerLimit(float speed, float, const Vector3&, float curvature, float grip) const override {
    return FrictionLimits::AccelerationLeft(mu, speed, curvature, grip);
  }
  float mu;
};

class KeyedRace final : public DriverRace {
 public:
  KeyedRace(const char* file, std::uint64_t code, bool player) : file_(file), code_(code), player_(player) {}
  const char* VehicleFile() const override { return file_.c_str(); }
  std::uint64_t UpgradeCode() const override { return code_; }
  bool IsLocalPlayer() const override { return player_; }

 private:
  std::string file_;
  std::uint64_t code_;
  bool player_;
};

struct Entry {
  const char* name;
  const char* file;
  std::uint64_t code;
  bool player;
  bool hasRace;
  float mu;
  // The entry whose values this car ends with (its own index: computed).
  int sharesWith;
};

TEST(SharedReference, IdenticalCarsShareOneComputation) {
  const std::array<Entry, 6> entries{{
      {"first of its kind", "a.veh", 1, false, true, 1.2f, 0},
      {"same file and code", "a.veh", 1, false, true, 0.6f, 0},
      {"other upgrade code", "a.veh", 2, false, true, 0.6f, 2},
      {"the local player", "a.veh", 1, true, true, 0.8f, 3},
      {"no race record", "", 0, false, false, 1.0f, 4},
      {"the player, no upgrades", "a.veh", 0, true, true, 0.5f, 4},
  }};
  StadiumDatabase track;
  DriverField field;
  field.database = &track.db;
  std::vector<std::unique_ptr<FrictionCar>> cars;
  std::vector<std::unique_ptr<KeyedRace>> races;
  std::vector<std::unique_ptr<AIDriver>> drivers;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    cars.push_back(std::make_unique<FrictionCar>(entries[i].mu));
    races.push_back(std::make_unique<KeyedRace>(entries[i].file, entries[i].code, entries[i].player));
    drivers.push_back(std::make_unique<AIDriver>());
    drivers[i]->SetVehicle(cars[i].get(), &field);
    drivers[i]->SetSlotId(static_cast<std::int32_t>(i));
    if (entries[i].hasRace) drivers[i]->SetRace(races[i].get());
    field.activeIds[i] = static_cast<std::int32_t>(i);
  }
  field.activeCars = static_cast<std::int32_t>(entries.size());

  drivers[0]->PreparePerformanceAll();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].name);
    const Personality& own = drivers[i]->personality;
    const Personality& source = drivers[static_cast<std::size_t>(entries[i].sharesWith)]->personality;
    const float expected = std::sqrt(entries[static_cast<std::size_t>(entries[i].sharesWith)].mu / 1.2f);
    EXPECT_EQ(own.refCornerSpeed, source.refCornerSpeed);
    EXPECT_EQ(own.expectedLapTime, source.expectedLapTime);
    EXPECT_NEAR(own.refCornerSpeed / drivers[0]->personality.refCornerSpeed, expected, 1e-3f);
    EXPECT_GT(own.expectedLapTime, 0.0f);
  }

  // Prepared once: a second call changes nothing until a vehicle is loaded
  // (which clears the flag), and then it computes again.
  cars[0]->mu = 0.3f;
  const float before = drivers[0]->personality.refCornerSpeed;
  drivers[3]->PreparePerformanceAll();
  EXPECT_EQ(drivers[0]->personality.refCornerSpeed, before);
  track.db.referenceValuesReady = false;
  drivers[3]->PreparePerformanceAll();
  EXPECT_LT(drivers[0]->personality.refCornerSpeed, before);
}

TEST(SharedReference, ACornerSpeedOfZeroKeepsTheOldValue) {
  StadiumDatabase track;
  DriverField field;
  field.database = &track.db;
  FrictionCar car(0.0f);
  AIDriver d;
  d.SetVehicle(&car, &field);
  d.SetSlotId(0);
  field.activeCars = 1;
  d.personality.refCornerSpeed = 33.0f;
  d.personality.expectedLapTime = 99.0f;
  d.PreparePerformanceAll();
  EXPECT_EQ(d.personality.refCornerSpeed, 33.0f);
  EXPECT_EQ(d.personality.expectedLapTime, 1.05f * track.db.refLapTime);
}

}  // namespace
