// The client's clock against the host's: what a time reply does, how a
// pending correction is taken up by the game clock's step, and when it
// waits.
#include <gtest/gtest.h>

#include "app/game.h"
#include "foundation/base/link.h"
#include "net/session/clocksync.h"
#include "net/session/netcomm.h"
#include "scene/clockstep.h"
#include "sessionclockstub.h"

namespace {

using clocksync::Outcome;

TEST(ClockSync, ARepliesOffsetIsAbsorbedSteppedOrJumped) {
  struct Row {
    const char* what;
    double remote, local, roundTrip, best, sessionTime;
    Outcome::Kind kind;
    double clock, correction;
    int noticeMs;
    bool physics, replay;
  };
  const Row rows[] = {
      {"0.3 s ahead, best round trip: taken up gradually", 10.3, 10.0, 0.1, 0.1, 10.0, Outcome::kGradual, 0.0, 0.3,
       0, false, false},
      {"0.3 s behind, slow reply trusted less", 9.7, 10.0, 0.4, 0.1, 10.0, Outcome::kGradual, 0.0, -0.13125, 0,
       false, false},
      {"0.9 s ahead over a slow link: raised to c - rtt/2, stepped", 30.9, 30.0, 0.4, 0.1, 30.0, Outcome::kStep,
       30.4, 0.5, 200, false, false},
      {"0.9 s behind: the same the other way", 29.1, 30.0, 0.4, 0.1, 30.0, Outcome::kStep, 29.6, -0.5, -200, false,
       false},
      {"1.5 s ahead: jump, physics follows", 31.5, 30.0, 0.1, 0.1, 30.0, Outcome::kJump, 31.5, 0.0, 0, true, false},
      {"1.5 s behind: jump, physics does not go back", 28.5, 30.0, 0.1, 0.1, 30.0, Outcome::kJump, 28.5, 0.0, 0,
       false, false},
      {"6 s ahead early in the session: the replay restarts", 16.0, 10.0, 0.1, 0.1, 10.0, Outcome::kJump, 16.0, 0.0,
       0, true, true},
      {"6 s ahead after two minutes: no replay restart", 136.0, 130.0, 0.1, 0.1, 130.0, Outcome::kJump, 136.0, 0.0, 0,
       true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    clocksync::Reply reply{row.remote, row.local, row.roundTrip, row.best, row.sessionTime};
    const Outcome out = clocksync::Decide(reply);
    EXPECT_EQ(out.kind, row.kind);
    if (row.kind != Outcome::kGradual) {
      EXPECT_NEAR(out.clock, row.clock, 1e-9);
    }
    EXPECT_NEAR(out.correction, row.correction, 1e-9);
    EXPECT_EQ(out.noticeMs, row.noticeMs);
    EXPECT_EQ(out.setPhysicsClock, row.physics);
    EXPECT_EQ(out.restartReplay, row.replay);
  }
}

TEST(ClockSync, ACorrectionMovesTheClockAtMostTwoPercentAFrame) {
  struct Row {
    double correction, frame, sessionTime, advance, left;
  };
  const Row rows[] = {
      {0.3, 0.02, 10.0, 0.0204, 0.2996},       // large and early: 2 %
      {0.3, 0.02, 60.0, 0.02026, 0.29974},     // large: 1.3 %
      {0.1, 0.02, 60.0, 0.02016, 0.09984},     // small: 0.8 %
      {-0.3, 0.02, 60.0, 0.01974, -0.29974},   // behind: slower
      {-0.0001, 0.02, 60.0, 0.0199, 0.0},      // the rest at once, cleared
      {0.0001, 0.02, 60.0, 0.0201, 0.0},
      {0.0, 0.02, 10.0, 0.02, 0.0},            // none: the frame time
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.correction << " at " << row.sessionTime);
    double correction = row.correction;
    EXPECT_NEAR(clocksync::Absorb(correction, row.frame, row.sessionTime), row.advance, 1e-12);
    EXPECT_NEAR(correction, row.left, 1e-12);
  }
}

// The game clock's step asks the session for the correction only while the
// game runs at the normal time scale.
TEST(ClockSync, TheClockStepTakesTheCorrectionOnlyUnpausedAtTimeScaleOne) {
  SessionClockStub clock;
  clock.clock = 10.0;
  LinkRegistration<VidManService> clockLink{clock};
  NetComm net;
  net.Data().clockCorrection = 0.3;

  GameClockStep step = StepGameClock(0.02, true, 1.0, 0.5, net);
  EXPECT_EQ(step.advance, 0.0);
  EXPECT_EQ(step.frameStep, 0.0);
  EXPECT_EQ(net.Data().clockCorrection, 0.3);

  step = StepGameClock(0.02, false, 2.0, 0.5, net);
  EXPECT_DOUBLE_EQ(step.advance, 0.04);
  EXPECT_EQ(net.Data().clockCorrection, 0.3);

  step = StepGameClock(0.02, false, 1.0, 0.5, net);
  EXPECT_NEAR(step.advance, 0.0204, 1e-12);
  EXPECT_NEAR(step.frameStep, 0.0204, 1e-12);
  EXPECT_NEAR(net.Data().clockCorrection, 0.2996, 1e-12);

  // A long frame: the clock takes it all, the simulated step is capped.
  net.Data().clockCorrection = 0.0;
  step = StepGameClock(2.0, false, 1.0, 0.5, net);
  EXPECT_EQ(step.advance, 2.0);
  EXPECT_EQ(step.frameStep, 0.5);
}

}  // namespace
