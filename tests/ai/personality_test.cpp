// Personality: the talent node, the player's settings and the track's
// range; the race-time speed scale; the mistakes and their timers.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/driverfield.h"
#include "foundation/datatree/datatree.h"
#include "kinematiccar.h"

namespace {

class PersonalityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.AIRange = 0.1f;
    field.database = &db;
    field.talents = &talents;
    driver.SetVehicle(&car, &field);
    driver.SetSlotId(3);
  }
  void AddTalent(const std::string& name, const std::map<std::string, std::string>& keys) {
    DataNode* node = talents.AddChild(name.c_str(), nullptr, "talent", nullptr);
    for (const auto& [key, value] : keys) talents.AddChild(key.c_str(), value.c_str(), nullptr, node);
  }

  AIDatabase db;
  DataTree talents;
  DriverField field;
  KinematicCar car{{}, 0.0f};
  AIDriver driver;
};

TEST_F(PersonalityTest, LoadFromTalentAndSettings) {
  AddTalent("Fast One", {{"Speed", "150"}, {"Aggression", "200"}, {"Composure", "40"}, {"Crash", "3"},
                         {"CompletedLaps", "97"}, {"MinRacingSkill", "80"}});
  AddTalent("Calm One", {{"Aggression", "0"}});
  struct Case {
    const char* name;
    float realism;
    float limiter;
    float talentSpeed, minRacingSkill, aggression, baseSpeed, composureRate, crash, finish;
  };
  const Case cases[] = {
      // No talent node: the defaults, scaled all the same.
      {"Nobody", 1.0f, 0.5f, 1.0f, 0.94f, 1.0f, 1.0f, 0.005f, 0.0f, 90.0f},
      {"Fast One", 1.0f, 0.0f, 1.0f, 1.0f, 0.95f, 1.0f, 0.004f, 3.0f, 97.0f},
      {"Nobody", 0.0f, 1.0f, 1.0f, 0.88f, 0.5f, 1.0f, 0.005f, 0.0f, 90.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field.aiRealism = c.realism;
    field.aiLimiter = c.limiter;
    driver.LoadPersonality(c.name);
    const Personality& p = driver.personality;
    EXPECT_FLOAT_EQ(p.talentSpeed, c.talentSpeed);
    EXPECT_FLOAT_EQ(p.minRacingSkill, c.minRacingSkill);
    EXPECT_FLOAT_EQ(p.aggression, c.aggression);
    EXPECT_FLOAT_EQ(p.baseSpeed, c.baseSpeed);
    EXPECT_FLOAT_EQ(p.speedFactor, c.baseSpeed);
    EXPECT_FLOAT_EQ(p.composureRate, c.composureRate);
    EXPECT_FLOAT_EQ(p.crashChance, c.crash);
    EXPECT_FLOAT_EQ(p.finishChance, c.finish);
  }

  // Realism 0 halves the aggression, which never drops below 0.01.
  field.aiRealism = 0.0f;
  driver.LoadPersonality("Calm One");
  EXPECT_GE(driver.personality.aggression, 0.01f);
  EXPECT_LE(driver.personality.aggression, 0.95f * 0.2f * 0.5f + 0.01f);
}

// Every key the talent entry lacks reads 0; only a driver without any
// entry keeps the defaults.
TEST_F(PersonalityTest, KeysTheTalentEntryLacksReadZero) {
  AddTalent("Only Aggression", {{"Aggression", "50"}});
  field.aiLimiter = 0.5f;
  driver.LoadPersonality("Only Aggression");
  const Personality& p = driver.personality;
  // A zero rating plus the draw of up to about three deviations of 0.05 / 3.
  EXPECT_LE(p.talentSpeed, 0.06f);
  EXPECT_NEAR(p.baseSpeed, 0.9f, 0.01f) << "a tenth of the speed goes with the track's range of 0.1";
  EXPECT_FLOAT_EQ(p.minRacingSkill, 0.5f) << "0 scaled by the limiter";
  EXPECT_EQ(p.composure, 0.0f);
  EXPECT_EQ(p.composureRate, 0.0f);
  EXPECT_EQ(p.crashChance, 0.0f);
  EXPECT_EQ(p.finishChance, 0.0f);
}

// The session reset gives a computer-driven car the database's strength
// scale; a car someone else drives, or a reset that keeps the personality,
// is left alone.
TEST_F(PersonalityTest, TheSessionResetScalesAComputerDrivenCarToTheStrength) {
  struct Case {
    const char* name;
    std::int32_t strength;
    std::int32_t controlKind;
    bool reload;
    float scale;
  };
  const Case cases[] = {
      {"weakest", 70, 1, true, 0.8f},
      {"strongest", 120, 1, true, 1.2f},
      {"the local player drives", 120, 0, true, 1.0f},
      {"a remote driver drives", 120, 2, true, 1.0f},
      {"no reload", 120, 1, false, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.SetStrengthAdjust(c.strength);
    car.controlKind = c.controlKind;
    car.performanceScale = 1.0f;
    driver.ResetForSession(c.reload);
    EXPECT_FLOAT_EQ(car.performanceScale, c.scale);
  }
}

TEST_F(PersonalityTest, SafetyCarAndAutocalibrationKeepTheDefaults) {
  AddTalent("Slow One", {{"Speed", "10"}, {"Aggression", "10"}});
  field.aiRealism = 0.0f;
  driver.LoadPersonality("Slow One");
  ASSERT_LT(driver.personality.speedFactor, 1.0f);

  field.autocalibrate = 1;
  driver.LoadPersonality("Slow One");
  EXPECT_EQ(driver.personality.speedFactor, 1.0f);
  EXPECT_EQ(driver.personality.aggression, 1.0f);

  field.autocalibrate = 0;
  AIDriver safety;
  car.safetyCar = true;
  safety.SetVehicle(&car, &field);
  safety.SetSlotId(AIDriver::kSafetyCarId);
  safety.LoadPersonality("Slow One");
  EXPECT_EQ(safety.personality.speedFactor, 1.0f);
  EXPECT_EQ(safety.personality.talentSpeed, 1.0f);
}

TEST_F(PersonalityTest, FewerThanFourCarsPinTheSpeedAndNeverSlump) {
  AddTalent("Mid", {{"Speed", "50"}, {"Composure", "100"}});
  field.aiLimiter = 1.0f;
  driver.LoadPersonality("Mid");
  const float base = driver.personality.baseSpeed;
  field.activeCars = 3;
  field.places[3] = 3;
  for (int k = 0; k < 200; ++k) driver.UpdateComposure();
  EXPECT_EQ(driver.personality.speedFactor, base);
  EXPECT_EQ(field.slumpCount, 0);

  // A big field: the leader is held back towards base - 0.05, and slumps
  // end at their floor.
  field.activeCars = 20;
  field.places[3] = 1;
  for (int k = 0; k < 10; ++k) driver.UpdateComposure();
  EXPECT_FLOAT_EQ(driver.personality.speedFactor, base - 0.05f);
  field.places[3] = 20;
  driver.personality.slumpRate = 0.5f;
  field.slumpCount = 1;
  driver.UpdateComposure();
  EXPECT_FLOAT_EQ(driver.personality.speedFactor, base);
  EXPECT_EQ(driver.personality.slumpRate, 0.0f);
  EXPECT_EQ(field.slumpCount, 0);
}

// With the limiter off nothing moves a driver's speed scale off the one
// the talent gave: no rubber band, and a slump ends where it starts.
TEST_F(PersonalityTest, WithoutTheLimiterTheTalentSpeedHoldsAllRace) {
  AddTalent("Mid", {{"Speed", "90"}, {"MinRacingSkill", "80"}, {"Composure", "100"}});
  field.aiLimiter = 0.0f;
  driver.LoadPersonality("Mid");
  const float base = driver.personality.baseSpeed;
  ASSERT_LT(base, 1.0f);
  field.activeCars = 12;
  for (int k = 0; k < 600; ++k) {
    field.places[3] = 1 + k % 12;
    driver.UpdateComposure();
    ASSERT_EQ(driver.personality.speedFactor, base) << "tick " << k;
  }
}

TEST_F(PersonalityTest, MistakeTimersFollowTheSetting) {
  driver.personality.composure = 50.0f;
  for (const float mistakes : {0.5f, 2.0f}) {
    SCOPED_TRACE(mistakes);
    field.aiMistakes = mistakes;
    driver.nextMistakeAt = 0.0f;
    const float m = std::max(1.0f, mistakes);
    for (int k = 0; k < 30; ++k) {
      driver.now = driver.nextMistakeAt + 1.0f;
      RandGenerator copy = field.rand;
      const float t = static_cast<float>(copy.Next() % 500) * 0.01f;
      const int kind = copy.Next() % 4;
      const float spacing = (static_cast<float>(copy.Next() % 25 + 1) * 50.0f * 0.06f + 50.0f) / mistakes;
      driver.ScheduleMistake();
      const float timers[] = {driver.turnOffsetUntil, driver.softBrakeUntil, driver.throttleHalfUntil,
                              driver.brakeHalfUntil};
      EXPECT_FLOAT_EQ(timers[kind], driver.now + (kind == 0 ? m * 0.75f : m * t));
      EXPECT_FLOAT_EQ(driver.nextMistakeAt, driver.now + spacing);
    }
  }
  // Off below 0.01.
  field.aiMistakes = 0.01f;
  const float next = driver.nextMistakeAt;
  driver.now = next + 100.0f;
  driver.ScheduleMistake();
  EXPECT_EQ(driver.nextMistakeAt, next);
}

}  // namespace
