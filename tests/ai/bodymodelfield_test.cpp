// Computer drivers racing the sample cars on their real body model over a
// sample circuit's ground (the height tree of its generated scene): the
// same start, run twice, gives the same states bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "bodymodelfield.h"
#include "statehash.h"

namespace {

constexpr const char* kCars[] = {"Meridian/Arvane/A9GT.hdv", "Meridian/Tessaro/VentoPace.hdv",
                                 "Meridian/Korrel/K17GT.hdv", "Meridian/Arvane/A9GT.hdv"};
constexpr std::int32_t kCarCount = 4;

// The sample cars on the circuit's racing line, a few waypoints apart, run
// at 60 frames a second; the hash of every car's state after them.
std::uint64_t RunField(BodyModelField& field, int frames) {
  std::array<FieldPlace, kCarCount> places;
  for (std::int32_t id = 0; id < kCarCount; ++id)
    places[static_cast<std::size_t>(id)] = {kCars[id], field.db.GetWaypoint(10 + 6 * (kCarCount - 1 - id)), 0.0f};
  EXPECT_TRUE(field.Place(places));
  for (int frame = 1; frame <= frames; ++frame) field.RunTo(frame / 60.0);
  StateHash hash;
  for (std::int32_t id = 0; id < kCarCount; ++id) {
    const Vehicle& car = field.dynMan.GetSlot(id)->vehicle;
    hash.Add(car.position);
    hash.Add(car.worldVelocity);
    hash.Add(car.angles);
    hash.Add(car.engineSpeed);
    for (const auto& wheel : car.body.wheels) hash.Add(wheel.load);
    hash.Add(car.inputs.steering);
    hash.Add(car.inputs.throttle);
    hash.Add(car.inputs.brake);
  }
  return hash.Value();
}

class BodyModelFieldTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BodyModelFieldTest, TheSameStartGivesTheSameStatesBitForBit) {
  const std::string track = GetParam();
  CircuitGround ground(track);
  ASSERT_TRUE(ground.loaded) << ground.error;
  const auto run = [&](float& slowest) {
    BodyModelField field(track, ground.tree);
    const std::uint64_t hash = RunField(field, 60 * 20);
    slowest = 1e9f;
    for (std::int32_t id = 0; id < kCarCount; ++id)
      slowest = std::min(slowest, field.dynMan.GetSlot(id)->vehicle.Speed());
    return hash;
  };
  float slowestFirst = 0.0f, slowestSecond = 0.0f;
  const std::uint64_t first = run(slowestFirst);
  const std::uint64_t second = run(slowestSecond);
  EXPECT_EQ(first, second);
  EXPECT_GT(slowestFirst, 15.0f) << "every car is racing after the green";
}

INSTANTIATE_TEST_SUITE_P(SampleCircuits, BodyModelFieldTest, ::testing::Values("KestrelRidge", "PortHalloran"));

}  // namespace
