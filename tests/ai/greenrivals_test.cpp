// At the green one car in four starts ready to try a pass on anyone at
// once and counts as held up by every car of the field for a while.
#include <gtest/gtest.h>

#include "decisionrig.h"

namespace {

using GreenRivalsTest = DecisionRig;

TEST_F(GreenRivalsTest, OneCarInFourStartsReadyToPass) {
  struct Case {
    std::int32_t slotId;
    bool ready;
  };
  for (const Case& c : {Case{4, true}, Case{5, false}, Case{8, true}}) {
    SCOPED_TRACE(c.slotId);
    field.sessionType = 10;
    field.sessionPhase = 5;
    field.activeCars = 3;
    driver.SetSlotId(c.slotId);
    driver.personality.aggression = 0.5f;
    driver.lastPhase = 4;
    driver.rivals = {};
    driver.SetState(AIState::Idle);
    driver.UpdateStandingCar();
    ASSERT_EQ(driver.state, AIState::Racing);
    for (std::size_t n = 0; n < 3; ++n) {
      EXPECT_EQ(driver.rivals[n].passAttemptAt, c.ready ? 1.0f : -1.0f);
      EXPECT_EQ(driver.rivals[n].heldUntil, c.ready ? driver.now + 30.0f : 0.0f);
    }
    // Only the field's cars.
    EXPECT_EQ(driver.rivals[3].passAttemptAt, -1.0f);
  }
}

}  // namespace
