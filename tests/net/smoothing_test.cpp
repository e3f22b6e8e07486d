// Remote cars: the newest received state of a slot, the shown pose pulled
// toward it by springs, the jump beyond 10 m, the shown and collidable
// flags by the state's age, and states that must never reach the springs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/messages/vehiclemessage.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "net/session/linkstats.h"
#include "net/session/remotesamples.h"
#include "net/session/remotesmoothing.h"
#include "net/support/fakelinksession.h"

namespace {

using VSM = VehicleStateMessage;

// Three different numbers, so code that mixes up slot, owner and session fails here.
constexpr std::int32_t kSlot = 6;
constexpr std::int32_t kOwner = 5;
constexpr std::int32_t kSession = 4;

// Builds a state as the owner would send it. The session goes into the header, where
// SmoothRemoteVehicle's session type is compared with it, and the heading is the middle angle.
VehicleMessage State(float time, const Vector3& position, const Vector3& velocity = {}, float heading = 0.0f) {
  VehicleMessage record;
  record.header = VehicleMessage::MakeHeader(0, 0, 9, VSM::kFullLength, kSlot, kSession);
  record.time = time;
  record.sourceNode = kOwner;
  VSM::SetPosition(record, position);
  VSM::SetOrientation(record, {0.0f, heading, 0.0f});
  VSM::PackLinearVelocity(record, velocity);
  return record;
}

// The session is declared first because the stats are built from it, and the samples from both.
// The slot needs its owner set before states from that node are stored.
struct Remote {
  Remote() {
    session.owner[kSlot] = kOwner;
    session.kind[kSlot] = 2;
  }
  FakeLinkSession session;
  LinkStats stats{session};
  RemoteSamples samples{stats, session};
};

}  // namespace

TEST(RemoteSmoothingTest, ShownAndCollidableByTheAgeOfTheNewestState) {
  struct Case {
    const char* name;
    float age;
    std::int32_t sessionType;
    bool shown;
    bool collidable;
  };
  // Fade threshold 0.7 s, "Extrapolation Time" 2 s.
  const Case cases[] = {
      {"fresh", 0.3f, kSession, true, true},
      {"fading", 1.5f, kSession, true, false},
      {"too old", 2.5f, kSession, false, false},
      {"ahead", -1.5f, kSession, true, false},
      {"another session", 0.3f, kSession + 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Remote remote;
    remote.samples.StoreVehicleSample(kSlot, State(50.0f, {1.0f, 0.0f, 2.0f}), 50.0f);
    VehicleMessage out;
    // The result only says that a state exists, so it is true even for one too old or from another
    // session. Whether to draw or collide is read from the flags.
    EXPECT_TRUE(remote.samples.SmoothRemoteVehicle(kSlot, out, 50.0f + c.age, c.sessionType));
    EXPECT_EQ(remote.samples.FlagsOf(kSlot).shown, c.shown);
    // At 1.5 s the age is past 0.7 but within 2, so the car is drawn without collisions. A state
    // 1.5 s ahead of the clock is treated the same way.
    EXPECT_EQ(remote.samples.FlagsOf(kSlot).collidable, c.collidable);
  }
  Remote empty;
  VehicleMessage out;
  EXPECT_FALSE(empty.samples.SmoothRemoteVehicle(kSlot, out, 50.0f, kSession));
  EXPECT_FALSE(empty.samples.FlagsOf(kSlot).shown);
}

TEST(RemoteSmoothingTest, AJumpBeyondTenMetresSnapsAShorterOneIsFollowed) {
  for (const float jump : {11.0f, 5.0f}) {
    SCOPED_TRACE(jump);
    Remote remote;
    remote.samples.StoreVehicleSample(kSlot, State(10.0f, {0.0f, 0.0f, 0.0f}), 10.0f);
    VehicleMessage out;
    // This first call sets the shown pose at x = 0, so that the next state counts as a jump from
    // there.
    ASSERT_TRUE(remote.samples.SmoothRemoteVehicle(kSlot, out, 10.0f, kSession));
    EXPECT_NEAR(VSM::GetPosition(out).x, 0.0f, 1e-4f);
    remote.samples.StoreVehicleSample(kSlot, State(10.1f, {jump, 0.0f, 0.0f}), 10.1f);
    ASSERT_TRUE(remote.samples.SmoothRemoteVehicle(kSlot, out, 10.1f, kSession));
    const float shown = VSM::GetPosition(out).x;
    if (jump > RemoteSmoothing::kSnapDistance) {
      EXPECT_FLOAT_EQ(shown, jump);
    } else {
      EXPECT_GT(shown, 0.0f);
      // After 0.1 s the springs have moved the car, but by less than half the way: under 2.5 m of
      // the 5 m.
      EXPECT_LT(shown, 0.5f * jump);
    }
  }
}

TEST(RemoteSmoothingTest, TheShownCarFollowsACarDrivingStraight) {
  Remote remote;
  const Vector3 velocity{0.0f, 0.0f, 40.0f};
  VehicleMessage out;
  float worst = 0.0f;
  // Ten states a second for 3 s, shown at every vehicle update of a remote
  // car (40 a second, the smoothing's own step); the shown car starts 4 m
  // off.
  remote.samples.StoreVehicleSample(kSlot, State(20.0f, {4.0f, 0.0f, 0.0f}, velocity), 20.0f);
  remote.samples.SmoothRemoteVehicle(kSlot, out, 20.0f, kSession);
  for (int step = 1; step <= 120; ++step) {
    const float t = 20.0f + RemoteSmoothing::kStep * static_cast<float>(step);
    // A state arrives every fourth step, 0.1 s apart. In between, the newest one is up to 0.075 s
    // old, which is 3 m at 40 m/s, so its position must be carried forward by its velocity to stay
    // within the limit below.
    if (step % 4 == 0) remote.samples.StoreVehicleSample(kSlot, State(t, {0.0f, 0.0f, 40.0f * (t - 20.0f)}, velocity), t);
    ASSERT_TRUE(remote.samples.SmoothRemoteVehicle(kSlot, out, t, kSession));
    const Vector3 p = VSM::GetPosition(out);
    ASSERT_TRUE(IsFinite(p));
    // The first 80 steps, 2 s, are left out to give the springs time to close the initial 4 m.
    // After that, the sideways and lengthwise errors are added together.
    if (step > 80) worst = std::max(worst, std::fabs(p.x) + std::fabs(p.z - 40.0f * (t - 20.0f)));
  }
  EXPECT_LT(worst, 0.1f);
}

TEST(RemoteSmoothingTest, SpringsScaleWithTheLinkWeight) {
  RemoteSmoothing smoothing;
  smoothing.Reset();
  EXPECT_FLOAT_EQ(smoothing.positionSpring.x, 30.0f);
  EXPECT_FLOAT_EQ(smoothing.positionSpring.y, 64.0f);
  EXPECT_FLOAT_EQ(smoothing.orientationSpring, 60.0f);
  const VehicleMessage now = State(1.0f, {});
  VehicleMessage out = now;
  // Latency 0.2 s and 0.1 s since the previous state: 2 / 0.3.
  smoothing.Follow(now, now, 2.0f / 0.3f, out);
  EXPECT_NEAR(smoothing.positionSpring.x, 106.67f, 0.01f);
  EXPECT_NEAR(smoothing.positionSpring.z, 106.67f, 0.01f);
  EXPECT_NEAR(smoothing.positionSpring.y, 106.67f, 0.01f);
  // Twice the root of the stiffness is critical damping for a unit mass: the pose closes in
  // without swinging past. It has to be derived again whenever the spring changes.
  EXPECT_NEAR(smoothing.positionDamping.x, 2.0f * std::sqrt(106.67f), 0.01f);
  EXPECT_NEAR(smoothing.orientationSpring, 28.0f * 2.0f / 0.3f, 0.01f);
  // A poor link: the vertical spring keeps an eighth of the upper limit.
  smoothing.Follow(now, now, 0.5f, out);
  // 16 * 0.5 = 8 for the horizontal spring. The vertical one would also be 8 but is held at 512 /
  // 8 = 64.
  EXPECT_FLOAT_EQ(smoothing.positionSpring.x, 8.0f);
  EXPECT_FLOAT_EQ(smoothing.positionSpring.y, 64.0f);
  // A perfect one stops at the upper limit.
  smoothing.Follow(now, now, 1000.0f, out);
  // 16 * 1000 would be 16000, so the limit of 512 applies.
  EXPECT_FLOAT_EQ(smoothing.positionSpring.x, 512.0f);
  EXPECT_FLOAT_EQ(smoothing.orientationSpring, 512.0f);
}

TEST(RemoteSmoothingTest, BrokenOrAbsurdStatesNeverReachTheSprings) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    VehicleMessage record;
  };
  VehicleMessage nanTime = State(30.5f, {1.0f, 0.0f, 1.0f});
  nanTime.time = nan;
  // The values 1e30 and 1e20 are finite floats, so testing for finiteness alone would let them
  // through; a bound on size is needed too.
  const Case cases[] = {
      {"position not a number", State(30.5f, {nan, 0.0f, 1.0f})},
      {"infinite height", State(30.5f, {1.0f, inf, 1.0f})},
      {"far beyond any track", State(30.5f, {1e30f, 0.0f, 1.0f})},
      {"angles absurd", State(30.5f, {1.0f, 0.0f, 1.0f}, {}, 1e20f)},
      {"time not a number", nanTime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Remote remote;
    remote.samples.StoreVehicleSample(kSlot, State(30.0f, {1.0f, 0.0f, 1.0f}), 30.0f);
    remote.samples.StoreVehicleSample(kSlot, c.record, 30.5f);
    const VehicleMessage* kept = remote.samples.GetRemoteSampleState(kSlot);
    ASSERT_NE(kept, nullptr);
    // The bad state is refused when stored and the good one from 30.0 stays, so smoothing below
    // still has something to work from.
    EXPECT_FLOAT_EQ(kept->time, 30.0f);
    VehicleMessage out;
    ASSERT_TRUE(remote.samples.SmoothRemoteVehicle(kSlot, out, 30.5f, kSession));
    EXPECT_TRUE(IsFinite(VSM::GetPosition(out)));
    EXPECT_TRUE(IsFinite(VSM::GetOrientation(out)));
  }
}

TEST(RemoteSmoothingTest, OlderStatesAreRefusedUnlessTheClockWentBack) {
  Remote remote;
  remote.samples.StoreVehicleSample(kSlot, State(30.0f, {1.0f, 0.0f, 1.0f}), 30.0f);
  // One second older than the kept state counts as a late arrival and is dropped.
  remote.samples.StoreVehicleSample(kSlot, State(29.0f, {2.0f, 0.0f, 1.0f}), 30.0f);
  EXPECT_FLOAT_EQ(remote.samples.GetRemoteSampleState(kSlot)->time, 30.0f);
  // Six seconds older is taken as a clock that was set back. Refusing it would freeze the car
  // until the sender's clock passed 30 again.
  remote.samples.StoreVehicleSample(kSlot, State(24.0f, {3.0f, 0.0f, 1.0f}), 30.0f);
  EXPECT_FLOAT_EQ(remote.samples.GetRemoteSampleState(kSlot)->time, 24.0f);
  double latest = 0.0;
  EXPECT_TRUE(remote.samples.LatestStateTime(kSlot, latest));
  EXPECT_DOUBLE_EQ(latest, 24.0);
  remote.samples.ResetAllSamples();
  EXPECT_EQ(remote.samples.GetRemoteSampleState(kSlot), nullptr);
  EXPECT_FALSE(remote.samples.LatestStateTime(kSlot, latest));
}

TEST(RemoteSmoothingTest, LatencyQueriesOfTheStandings) {
  Remote remote;
  // Nothing known of the owner yet.
  EXPECT_FLOAT_EQ(remote.samples.GetSlotLatency(kSlot), LinkStats::kUnknownLatency);
  // A negative limit stands for the built-in one. Taken literally, -1 would also make the 0.3 s
  // latency further down laggy.
  EXPECT_TRUE(remote.samples.IsLaggy(kSlot, -1.0f));
  // A slot without owner has no latency but is laggy by its unknown one.
  EXPECT_FLOAT_EQ(remote.samples.GetSlotLatency(9), 0.0f);
  EXPECT_TRUE(remote.samples.IsLaggy(9, 1.0f));
  // Each record is stamped 0.3 s before the clock at which it is received, so the measured latency
  // must come out as 0.3 s.
  for (int n = 0; n < 16; ++n) {
    remote.stats.Step(0.6f);
    VehicleMessage record = State(static_cast<float>(remote.session.clock) - 0.3f, {});
    remote.stats.OnReceive(record, static_cast<float>(remote.session.clock));
  }
  EXPECT_NEAR(remote.samples.GetSlotLatency(kSlot), 0.3f, 0.001f);
  EXPECT_FALSE(remote.samples.IsLaggy(kSlot, -1.0f));
  // The same 0.3 s passes the built-in limit but exceeds an explicit one of 0.25 s.
  EXPECT_TRUE(remote.samples.IsLaggy(kSlot, 0.25f));
}
