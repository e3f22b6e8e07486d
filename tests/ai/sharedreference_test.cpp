// Every active car's reference corner speed and expected lap time, computed
// once per session and shared between cars of the same vehicle file and
// upgrade code.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ai/aidriver.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "frictioncar.h"
#include "stadiumdatabase.h"

namespace {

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
  FrictionField run(track.db);
  std::vector<std::unique_ptr<KeyedRace>> races;
  for (const Entry& e : entries) {
    races.push_back(std::make_unique<KeyedRace>(e.file, e.code, e.player));
    run.Add(e.mu, e.hasRace ? races.back().get() : nullptr);
  }

  run.drivers[0]->PreparePerformanceAll();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].name);
    run.ExpectValuesOf(i, static_cast<std::size_t>(entries[i].sharesWith));
  }

  // Prepared once: a second call changes nothing until a vehicle is loaded
  // (which clears the flag), and then it computes again.
  run.cars[0]->mu = 0.3f;
  const float before = run.drivers[0]->personality.refCornerSpeed;
  run.drivers[3]->PreparePerformanceAll();
  EXPECT_EQ(run.drivers[0]->personality.refCornerSpeed, before);
  track.db.referenceValuesReady = false;
  run.drivers[3]->PreparePerformanceAll();
  EXPECT_LT(run.drivers[0]->personality.refCornerSpeed, before);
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
