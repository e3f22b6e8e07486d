// The steward's Setup registers the track triggers' names with the vehicles'
// callbacks through the scene engine; every later pass registers the same
// again without harm.
#include <gtest/gtest.h>

#include "app/services/racecontrol.h"
#include "engine/collision/collisionpoints.h"
#include "engine/scenefiles/actorregistry.h"
#include "foundation/base/link.h"
#include "scene/sceneengine.h"

namespace {

void CountTiming(CollisionContact&) {}
void CountPitStop(CollisionContact&) {}

class TriggerRegistrationTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearActorRegistry(); }
  SceneEngine engine_;
  LinkRegistration<SceneEngineService> engineLink_{engine_};
};

TEST_F(TriggerRegistrationTest, EverySetupPassLeavesOneEntryPerNameWithItsCallback) {
  int context = 0;
  StewardService steward;
  steward.timingTrigger = {&CountTiming, &context};
  steward.pitStopTrigger = {&CountPitStop, &context};
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(steward.Setup(), 0);
    ASSERT_NE(FindActor("VEHICLE"), nullptr);
    const Response* timing = FindResponse("TIMING");
    const Response* pitStop = FindResponse("PITSTOP");
    ASSERT_NE(timing, nullptr);
    ASSERT_NE(pitStop, nullptr);
    EXPECT_EQ(timing->callback, &CountTiming);
    EXPECT_EQ(pitStop->callback, &CountPitStop);
    EXPECT_EQ(timing->context, &context);
  }
  // A name registered earlier without a callback (a scene loaded first) takes it.
  ClearActorRegistry();
  RegisterResponse("TIMING", nullptr, nullptr);
  EXPECT_EQ(steward.Setup(), 0);
  EXPECT_EQ(FindResponse("TIMING")->callback, &CountTiming);
}

}  // namespace
