// The renderer's own rules: rotating scenery read from instance names and
// turned frame by frame, the gamma ramps, hexadecimal name suffixes, which
// cars are drawn in full detail, and the scene engine showing and hiding
// track instances.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "foundation/base/link.h"
#include "foundation/math/pointdiffers.h"
#include "foundation/text/hextext.h"
#include "physics/matrix3dpoint.h"
#include "scene/drawlist.h"
#include "scene/gammaramp.h"
#include "scene/render.h"
#include "scene/rotatingscenery.h"
#include "scene/sceneengine.h"
#include "scene/vehicledrawlink.h"

namespace {

// Most tests are tables: a row holds an input and the result wanted, and SCOPED_TRACE tells which
// row failed. The scenery tests follow a name from parsing, through a single rotation step, to
// instances turned in a hand-built Scene. The draw list is checked first as plain functions and
// then through Render, which reads its cars from LineOfCars, registered as the VehicleDrawLink,
// and calls back to reduce or restore them. No test here sets up a graphics device.
constexpr double kRpm = 0.10471975511965977;
// Written as a float and then widened, so the expected run times carry the float's rounding.
constexpr double kDegrees = static_cast<double>(0.01745433f);

TEST(RotatingSceneryTest, NamesGiveAxisSpeedRunAndPause) {
  struct Case {
    const char* name;
    int axis;
    float speed, runTime, pauseTime;
  };
  // Revolutions per minute become radians per second: 33 * 2 * pi / 60 is about 3.456.
  const float speed33 = static_cast<float>(33 * kRpm);
  const float speed10 = static_cast<float>(10 * kRpm);
  // The numbers after the axis letter are speed, degrees to turn and seconds to pause, parted by
  // underscores or by P and D. For 33_90_2 the run lasts 1.5708 / 3.456, about 0.4545 s. Without
  // an angle the run time is so long that the pause is never reached. A speed of 0 drops the whole
  // rest of the name, its pause of 1 included.
  const Case cases[] = {
      {"ROTATEY_33_90_2", 1, speed33, static_cast<float>(90 * kDegrees / speed33), 2.0f},
      {"ROTATE", 1, 0.2f, 999999995904.0f, 0.0f},
      {"ROTATEZ_10P45D5", 2, speed10, static_cast<float>(45 * kDegrees / speed10), 5.0f},
      {"ROTATEX_10", 0, speed10, 999999995904.0f, 0.0f},
      // Outside input that would divide by zero or is no number: defaults.
      {"ROTATEX_0_90_1", 0, 0.2f, 999999995904.0f, 0.0f},
      {"ROTATEY_fast_90", 1, 0.2f, 999999995904.0f, 0.0f},
      {"ROTATEY_10_360_0", 1, speed10, static_cast<float>(360 * kDegrees / speed10), 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RotatingInstance entry = ParseRotatingName(c.name);
    EXPECT_EQ(entry.axis, c.axis);
    EXPECT_FLOAT_EQ(entry.speed, c.speed);
    EXPECT_FLOAT_EQ(entry.runTime, c.runTime);
    EXPECT_FLOAT_EQ(entry.pauseTime, c.pauseTime);
  }
}

TEST(RotatingSceneryTest, ACycleTurnsThenStandsThenStartsAgain) {
  const RotatingInstance entry = ParseRotatingName("ROTATEY_33_90_2");
  struct Case {
    const char* name;
    double elapsed;
    bool turns;
    bool restarts;
  };
  // With a run of about 0.4545 s and a pause of 2 s, the rows fall at 0.1, 1.4545 and 2.4545 s.
  // The last lies exactly on run plus pause, so that moment already counts as the restart.
  const Case cases[] = {
      {"turning", 0.1, true, false},
      {"standing", entry.runTime + 1.0, false, false},
      {"cycle over", entry.runTime + 2.0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool restart = false;
    const float angle = RotationStep(entry, c.elapsed, 0.02, restart);
    // A turning step is speed times frame time, 3.456 * 0.02 or about 0.069 radians; standing and
    // restarting steps add nothing.
    EXPECT_FLOAT_EQ(angle, c.turns ? static_cast<float>(entry.speed * 0.02) : 0.0f);
    EXPECT_EQ(restart, c.restarts);
  }
}

TEST(RotatingSceneryTest, OnlyMoveableInstancesTurn) {
  Scene scene;
  auto MakeInstance = [&](const char* name, bool moveable) {
    auto instance = std::make_unique<Instance>(&scene);
    std::strcpy(instance->name, name);
    if (moveable) instance->flags |= Instance::kMoveable;
    return instance;
  };
  // One instance has the name but not the flag, another the flag but not the name, so both
  // conditions are shown to be needed.
  const auto turning = MakeInstance("ROTATEY_33_90_2", true);
  const auto still = MakeInstance("ROTATEY_33_90_2", false);
  const auto plain = MakeInstance("SIGN01", true);
  // The scene's lists hold plain pointers; the unique_ptrs above own the instances and must stay
  // alive while the lists are used.
  scene.moveableInstances = {turning.get(), plain.get()};
  scene.staticInstances = {still.get()};
  std::vector<RotatingInstance> entries = FindRotatingScenery(scene);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].instance, turning.get());
  TurnRotatingScenery(entries, 0.5);
  float ax = 0.0f, ay = 0.0f, az = 0.0f;
  GetInstanceAngles(*turning, &ax, &ay, &az);
  // The whole step is applied, 3.456 * 0.5 or about 1.728 radians, although the run is over after
  // 0.4545 s: a step is not cut off at the end of a run.
  EXPECT_FLOAT_EQ(ay, entries[0].speed * 0.5f);
  EXPECT_EQ(ax, 0.0f);
  EXPECT_EQ(az, 0.0f);
  GetInstanceAngles(*still, &ax, &ay, &az);
  EXPECT_EQ(ay, 0.0f);
}

TEST(GammaRampTest, KindsFillEveryChannel) {
  struct Case {
    int kind;
    std::size_t entry;
    std::uint16_t value;
  };
  // Kind 2 is the straight ramp, entry * 256, so 255 gives 65280. Kind 1 is flat at 60000. Kind 3
  // is 0 at entry 127 and back on the straight ramp at 128, with 128 * 256 = 32768.
  const Case cases[] = {{2, 255, 65280}, {2, 1, 256}, {1, 0, 60000}, {1, 255, 60000}, {0, 128, 0},
                        {3, 127, 0},     {3, 128, 32768}, {6, 255, 61440}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    GammaRamp ramp{};
    ASSERT_TRUE(BuildGammaRamp(c.kind, ramp));
    // The three channels lie one after another, 256 entries each.
    for (std::size_t channel = 0; channel < 3; ++channel) EXPECT_EQ(ramp[channel * 256 + c.entry], c.value);
  }
  // An unknown kind returns false and must leave the caller's ramp as it was, hence the filling
  // with 7.
  GammaRamp kept{};
  kept.fill(7);
  EXPECT_FALSE(BuildGammaRamp(11, kept));
  EXPECT_EQ(kept[100], 7);
}

TEST(HexTextTest, DigitsAtTheEndAreRead) {
  struct Case {
    const char* text;
    int value;
  };
  // Digits are read from the end of the text back to the first character that is not hexadecimal,
  // so "1G" has none and gives 0. Of more than eight digits the last eight count, and eight f's
  // fill the signed int as -1.
  const Case cases[] = {{"1f", 31},
                        {"1G", 0},
                        {"", 0},
                        {nullptr, 0},
                        {"NAME_A0", 0xA0},
                        {"123456789", 0x23456789},
                        {"ffffffff", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "null");
    EXPECT_EQ(ParseHexText(c.text), c.value);
  }
}

TEST(SmallRoutinesTest, PointsMovedAndTransformed) {
  const Vector3 point{1.0f, 2.0f, 3.0f};
  EXPECT_FALSE(PointDiffers(point, 1.0f, 2.0f, 3.0f));
  EXPECT_TRUE(PointDiffers(point, 1.0f, 2.0f, 3.5f));
  EXPECT_TRUE(PointDiffers(point, -1.0f, 2.0f, 3.0f));
  const Matrix3d turn = Matrix3d::FromRows({0, -1, 0}, {1, 0, 0}, {0, 0, 1});
  Vector3d out;
  // The rows turn (1, 2, 3) into (-2, 1, 3), and the offset is added after that: 10 - 2 = 8, 20 +
  // 1 = 21, 30 + 3 = 33.
  TransformPoint(turn, {10, 20, 30}, {1, 2, 3}, out);
  EXPECT_EQ(out.x, 8.0);
  EXPECT_EQ(out.y, 21.0);
  EXPECT_EQ(out.z, 33.0);
}

// Cars on a line along x, the viewed car first; distances are the x values.
std::vector<DrawListCar> CarsAt(const std::vector<float>& xs) {
  std::vector<DrawListCar> cars;
  for (const float x : xs) cars.push_back({{x, 0.0f, 0.0f}, {x, 0.0f, 0.0f}, false});
  return cars;
}

std::vector<float> Spread(int n) {
  std::vector<float> xs;
  // Spread(3) gives 0, 10 and 20.
  for (int k = 0; k < n; ++k) xs.push_back(static_cast<float>(k) * 10.0f);
  return xs;
}

TEST(DrawListTest, TheNearestCarsGetFullDetail) {
  struct Case {
    const char* name;
    std::vector<float> xs;
    int full;
    std::vector<std::uint8_t> already;
    std::vector<bool> selected;
  };
  // With a limit of 6, the rows fit a threshold at the seventh smallest distance, with only
  // strictly nearer cars chosen. In the tie row that distance is 60, so both cars at 60 drop out
  // and five remain. Being in full detail already does not save the car at 60 when the threshold
  // is 58; the one at 54 qualifies by distance.
  const Case cases[] = {
      {"fewer cars than the limit", {0, 50, 300}, 6, {}, {true, true, true}},
      {"the nearest", {0, 10, 20, 30, 40, 50, 60, 70}, 6, {}, {true, true, true, true, true, true, false, false}},
      {"ties at the threshold are both reduced",
       {0, 10, 20, 30, 40, 60, 60, 70},
       6,
       {},
       {true, true, true, true, true, false, false, false}},
      {"in full detail but still farther",
       {0, 10, 20, 30, 40, 50, 60, 58},
       6,
       {0, 0, 0, 0, 0, 0, 1, 0},
       {true, true, true, true, true, true, false, false}},
      {"in full detail, 5 nearer",
       {0, 10, 20, 30, 40, 58, 54, 70},
       6,
       {0, 0, 0, 0, 0, 0, 1, 0},
       {true, true, true, true, true, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseFullDetail(CarsAt(c.xs), 0, {0.0f, 0.0f, 1.0f}, c.full, c.already), c.selected);
  }
  EXPECT_EQ(FullDetailCount(20, 6, false, 1.0), 20);
  // The factor scales the first number, 20 * 0.5 = 10. At 0.1 the product of 2 is raised to the
  // minimum, and a count of 100 is capped at the size of the draw list.
  EXPECT_EQ(FullDetailCount(20, 6, false, 0.5), 10);
  EXPECT_EQ(FullDetailCount(20, 6, false, 0.1), kMinVisibleVehicles);
  EXPECT_EQ(FullDetailCount(100, 20, true, 1.0), kMaxDrawListCars);
}

// Cars spread along x for the renderer, the first viewed; counts reductions.
class LineOfCars : public VehicleDrawLink {
 public:
  explicit LineOfCars(int n) : xs_(Spread(n)) {}
  std::int32_t CarCount() override { return static_cast<std::int32_t>(xs_.size()); }
  DrawListCar Car(std::int32_t n) override { return CarsAt({xs_[static_cast<std::size_t>(n)]})[0]; }
  std::int32_t ViewedCar() override { return 0; }
  void ReduceCar(std::int32_t n) override { reduced.push_back(n); }
  void RestoreViewMode(std::int32_t n) override { restored.push_back(n); }
  std::vector<std::int32_t> reduced;
  std::vector<std::int32_t> restored;

 private:
  std::vector<float> xs_;
};

TEST(DrawListTest, TheRendererReducesTheFarCars) {
  struct Case {
    int cars;
    double detailFactor;
    int full;
  };
  // The factor scales the renderer's own allowance of 20 and not the number of cars, so 30 cars at
  // 0.5 leave 10 in full detail, not 15. At 0.1 the minimum of 6 applies.
  const Case cases[] = {{20, 1.0, 20}, {30, 0.5, 10}, {30, 0.1, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cars);
    LineOfCars cars(c.cars);
    LinkRegistration<VehicleDrawLink> link{cars};
    Render render;
    render.Restart();
    render.UpdateDrawList(c.detailFactor);
    for (int k = 0; k < c.cars; ++k) EXPECT_EQ(render.fullDetail[static_cast<std::size_t>(k)], k < c.full ? 1 : 0) << k;
    EXPECT_EQ(cars.reduced.size(), static_cast<std::size_t>(c.cars - c.full));
    // On the first update after a restart each car is reported once, either reduced or restored,
    // so the two counts add up to the number of cars.
    EXPECT_EQ(cars.restored.size(), static_cast<std::size_t>(c.full));
    EXPECT_EQ(render.lastVehicleCount, c.cars);
    // The next frame changes nothing.
    cars.reduced.clear();
    cars.restored.clear();
    // Only changes are passed to the link, so a second update with the same cars and factor must
    // make no calls.
    render.UpdateDrawList(c.detailFactor);
    EXPECT_TRUE(cars.reduced.empty());
    EXPECT_TRUE(cars.restored.empty());
  }
}

TEST(SceneEngineShowTest, HidingATrackInstanceHidesItsChildren) {
  Scene scene;
  Instance parent(&scene);
  parent.children.push_back(std::make_unique<Instance>(&scene));
  Instance& child = *parent.children.front();
  SceneEngine engine;
  engine.ShowInstance(&parent, false);
  // Both bits are checked on parent and child, since one call on the parent has to set or clear
  // them throughout.
  for (const Instance* instance : {&parent, &child})
    EXPECT_EQ(instance->flags & (Instance::kHidden | Instance::kNotRendered), Instance::kHidden | Instance::kNotRendered);
  engine.ShowInstance(&parent, true);
  for (const Instance* instance : {&parent, &child})
    EXPECT_EQ(instance->flags & (Instance::kHidden | Instance::kNotRendered), 0u);
}

}  // namespace
