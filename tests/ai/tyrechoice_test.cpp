// A computer driver's choice of tyres for a stop, by the track's wetness and
// the compounds its car's brand offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/aidriver.h"
#include "ai/aiworld.h"
#include "ai/driver/drivercar.h"
#include "foundation/base/link.h"
#include "vehicle/tyres/tirecompoundkind.h"

namespace {

class WeatherOnlyWorld : public AIWorld {
 public:
  explicit WeatherOnlyWorld(float wetness) : wetness_(wetness) {}
  void TrackWetness(float& first, float& second) override {
    first = wetness_;
    second = wetness_;
  }

 private:
  float wetness_;
};

// A parked car that only knows its tyre brand's compounds.
class CompoundCar : public DriverCar {
 public:
  explicit CompoundCar(std::vector<std::string> names) : names_(std::move(names)) {}
  Vector3 Position() const override { return {}; }
  Vector3 Velocity() const override { return {}; }
  float Yaw() const override { return 0.0f; }
  float SteerLock() const override { return 0.35f; }
  float AICornerSpeed(float, float) const override { return 0.0f; }
  float AISpeedLookup(float, const Vector3&, float, float) const override { return 0.0f; }
  float AICornerLimit(float, float, const Vector3&, float, float) const override { return 0.0f; }
  std::int32_t TyreCompoundCount() const override { return static_cast<std::int32_t>(names_.size()); }
  const char* TyreCompoundName(std::int32_t index) const override {
    return names_[static_cast<std::size_t>(index)].c_str();
  }

 private:
  std::vector<std::string> names_;
};

TEST(TyreChoiceTest, CompoundKindsFollowTheirNames) {
  struct Case {
    const char* name;
    std::int32_t kind;
  };
  const Case cases[] = {
      {"Dry", kCompoundDry},           {"dRY", kCompoundDry},
      {"Intermediate Compound", kCompoundIntermediate},
      {"WET COMPOUND", kCompoundWet},  {"Monsoon Compound", kCompoundMonsoon},
      {"Wet", kCompoundOther},         {"", kCompoundOther},
      {nullptr, kCompoundOther},
  };
  for (const Case& c : cases) EXPECT_EQ(TireCompoundKind(c.name), c.kind) << (c.name ? c.name : "null");
}

TEST(TyreChoiceTest, TheHighestCompoundOfTheWantedKindIsFitted) {
  struct Case {
    float wetness;
    std::vector<std::string> compounds;
    std::int32_t expected;
  };
  const std::vector<Case> cases = {
      // Dry track: the last of the dry compounds.
      {0.0f, {"Dry", "Dry", "Wet Compound", "Dry"}, 3},
      // Just under a quarter wet still counts as dry.
      {0.24f, {"Dry", "Wet Compound", "Dry", "Wet Compound"}, 2},
      // A quarter wet: the highest wet compound.
      {0.25f, {"Dry", "Wet Compound", "Dry", "Wet Compound", "Intermediate Compound"}, 3},
      // No compound of the wanted kind: the first one.
      {0.8f, {"Dry", "Intermediate Compound"}, 0},
      {0.0f, {"Soft", "Hard"}, 0},
      {0.0f, {}, 0},
  };
  for (const Case& c : cases) {
    WeatherOnlyWorld world(c.wetness);
    LinkRegistration<AIWorld> worldLink{world};
    CompoundCar car(c.compounds);
    AIDriver driver;
    driver.SetVehicle(&car, nullptr);
    EXPECT_EQ(driver.ChooseTyreCompound(), c.expected) << "wetness " << c.wetness;
  }
}

TEST(TyreChoiceTest, ADriverWithoutACarFitsTheFirstCompound) {
  AIDriver driver;
  EXPECT_EQ(driver.ChooseTyreCompound(), 0);
}

}  // namespace
