// The look-up caches of a car's preparation and of its speed planner: over a
// whole race of one sample car on a sample circuit's real ground (the
// program's ground look-ups on its height tree, both smoothing passes), every
// answer taken from a cache is worked out again without it and must match
// bit for bit.
#include <gtest/gtest.h>

#include <array>

#include "ai/driver/speedlookupcache.h"
#include "ai/groundmemo.h"
#include "ai/heighttreeaiground.h"
#include "bodymodelfield.h"

namespace {

// Turns the answer checks on for its lifetime, counters from zero.
struct CheckedCaches {
  CheckedCaches() {
    GroundMemo::check.Start();
    SpeedLookupCache::check.Start();
  }
  ~CheckedCaches() { GroundMemo::check.on = SpeedLookupCache::check.on = false; }
};

TEST(LookupCaches, AWholeRaceOfOneCarGetsEveryAnswerBitForBitAsWithoutThem) {
  CircuitGround ground("KestrelRidge");
  ASSERT_TRUE(ground.loaded) << ground.error;
  const CheckedCaches checks;
  BodyModelField field("KestrelRidge", ground.tree);
  HeightTreeAIGround aiGround(ground.tree);
  LinkRegistration<AIGround> aiGroundLink(aiGround);
  field.db.lineSmoothing = 3;
  const std::array<FieldPlace, 1> places{FieldPlace{"Meridian/Arvane/A9GT.hdv", field.db.GetWaypoint(10), 0.0f}};
  ASSERT_TRUE(field.Place(places));
  const std::int64_t preparation = GroundMemo::check.checked;
  EXPECT_GT(preparation, 10000) << "the smoothing asks the same ground questions again";
  EXPECT_EQ(GroundMemo::check.differences, 0);

  // Two minutes of racing: more than a lap, with the tables rebuilt and the
  // fuel (the mass) going down on the way.
  for (int frame = 1; frame <= 20 * 120; ++frame) field.RunTo(frame / 20.0);
  const Vehicle& car = field.dynMan.GetSlot(0)->vehicle;
  EXPECT_GT(car.odometer, 3000.0f) << "the car raced";
  EXPECT_GT(SpeedLookupCache::check.checked, 10000);
  EXPECT_EQ(SpeedLookupCache::check.differences, 0);
  EXPECT_EQ(GroundMemo::check.differences, 0);
}

}  // namespace
