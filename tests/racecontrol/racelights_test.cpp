// The race lights: a state change is reported once and shown once, the
// caution lights are found by name, and the lights message replays them.
#include "app/services/camera.h"
#include "stewardfixture.h"
#include "straighttrackpath.h"

namespace {

// Keeps the last light record handed to the replay service. In the playback test below the four
// values come out as start light 2 first and pit-out 0 third, with the pit-in and caution states,
// both 1, in the other two places.
class ReplayStub : public StatefulReplay {
 public:
  void StoreLightRecord(const std::int32_t (&states)[4]) override { stored.assign(states, states + 4); }
  std::vector<std::int32_t> stored;
};

class RaceLightsTest : public StewardFixture {
 protected:
  // The lights messages among the records raised since the last look.
  std::vector<VehicleMessage> LightsMessages() {
    // Picks the records of class 1 and type 10 out of the event queue and then empties the whole
    // queue. Records of other kinds are lost as well, so a test that needs them must read them
    // first.
    std::vector<VehicleMessage> found;
    for (std::int32_t n = 0; n < events.Count(); ++n)
      if (events.Record(n).Class() == 1 && events.Record(n).Type() == 10) found.push_back(events.Record(n));
    events.Reset();
    return found;
  }

  ReplayStub replay;
  // The link refers to the stub, so the stub is declared first and outlives it on destruction.
  LinkRegistration<ReplayService> replayLink{replay};
};

TEST_F(RaceLightsTest, ARepeatedStateIsReportedAndShownOnce) {
  scene.Add("STARTLIGHT");
  scene.Add("STARTGLOW");
  ASSERT_TRUE(steward.startLight.Attach("STARTLIGHT", "STARTGLOW"));
  steward.startLight.SetState(3);
  steward.startLight.SetState(3);
  const std::vector<VehicleMessage> sentLights = LightsMessages();
  ASSERT_EQ(sentLights.size(), 1u);
  EXPECT_EQ(sentLights[0].Length(), 2);
  EXPECT_EQ(sentLights[0].Delivery(), 1);
  // The low four bits of byte 0 hold the start light's state. The mask drops the pit-in state in
  // the upper four.
  EXPECT_EQ(sentLights[0].ReadU8(0) & 0xF, 3);
  EXPECT_EQ(scene.frames["STARTLIGHT"], (std::vector<std::int32_t>{3}));
  EXPECT_EQ(scene.frames["STARTGLOW"], (std::vector<std::int32_t>{3}));
}

// Attach returns false because the scene has neither instance, yet SetState still raises the
// message and records the shown state. The pit-out state travels in the low four bits of byte 1.
TEST_F(RaceLightsTest, ALightWithoutInstancesStillReportsItsState) {
  EXPECT_FALSE(steward.pitOutLight.Attach("PITLIGHTOUT", "PITGLOWOUT"));
  steward.pitOutLight.SetState(2);
  const std::vector<VehicleMessage> sentLights = LightsMessages();
  ASSERT_EQ(sentLights.size(), 1u);
  EXPECT_EQ(sentLights[0].ReadU8(1) & 0xF, 2);
  EXPECT_EQ(steward.pitOutLight.shownState, 2);
}

// The pit-out light's place on the lap is that of the waypoint nearest to
// it; without the light, or without a path, it is the start of the lap.
TEST_F(RaceLightsTest, ThePitOutLightTakesTheLapDistanceOfItsNearestWaypoint) {
  StraightTrackPath path(1000.0f, 300.0f, 700.0f);
  struct Case {
    const char* name;
    bool light;
    bool placed;
    TrackPath* path;
    float distance;
  };
  // The light stands at 432 and the expected distance is 430, so the result is the waypoint's own
  // distance and not the light's exact position along the track.
  const Case cases[] = {
      {"beside the path", true, true, &path, 430.0f},
      {"no light", false, true, &path, 0.0f},
      {"a light without a mesh", true, false, &path, 0.0f},
      {"no path", true, true, nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.instances.clear();
    scene.positions.clear();
    if (c.light) scene.Add("PITLIGHTOUT");
    if (c.placed) scene.positions["PITLIGHTOUT"] = Vector3{432.0f, 1.5f, -12.0f};
    TrackPath plain;
    // The case without a path still registers a TrackPath, a default one, so the service is
    // present but has no waypoints set up by the test.
    LinkRegistration<TrackPath> pathLink(c.path != nullptr ? *c.path : plain);
    // A value the search cannot yield here, so an expected 0 proves that Start wrote it.
    steward.pitOutLightDistance = -1.0f;
    Start(10);
    EXPECT_FLOAT_EQ(steward.pitOutLightDistance, c.distance);
    // Ends the session before this case's path and its link go out of scope.
    steward.Post();
  }
}

TEST_F(RaceLightsTest, CautionLightsAreFoundByNameAndFollowThePhase) {
  struct Case {
    const char* name;
    std::vector<const char*> instances;
    std::int32_t phase;
    std::uint32_t yellow;
    std::int32_t topNibble;
  };
  // The name may have text before or after CAUTIONLIGHT. A stopped session gives state 2, but only
  // if a caution light exists. Yellow state 3 gives 1 under full-course yellow and 0 on the
  // formation lap, while 7 gives 2 under green.
  const Case cases[] = {
      {"no caution light", {"STARTLIGHT"}, Steward::kSessionStopped, 0, 0},
      {"session stopped", {"CAUTIONLIGHT07", "CAUTIONGLOW07"}, Steward::kSessionStopped, 0, 2},
      {"full-course yellow", {"TURN1CAUTIONLIGHT", "CAUTIONLIGHTB"}, Steward::kFullCourseYellow, 3, 1},
      {"yellow state 7", {"CAUTIONLIGHT1"}, Steward::kGreenFlag, 7, 2},
      {"no yellow before the start", {"CAUTIONLIGHT1"}, Steward::kFormationLap, 3, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    scene.instances.clear();
    scene.frames.clear();
    for (const char* name : test.instances) scene.Add(name);
    // The scene's instances were just replaced, so the lights must be looked up again before they
    // are updated.
    steward.FindCautionLights();
    steward.yellowState = test.yellow;
    game.sessionPhase = test.phase;
    steward.UpdateCautionLights();
    // Called only to empty the queue: the update may have raised a lights message of its own, and
    // the count below must cover just the one sent next.
    LightsMessages();
    steward.SendLightsMessage();
    const std::vector<VehicleMessage> sentLights = LightsMessages();
    ASSERT_EQ(sentLights.size(), 1u);
    EXPECT_EQ(sentLights[0].ReadU8(1) >> 4, test.topNibble);
    EXPECT_EQ(steward.GetCautionLightState(), test.topNibble);
  }
  // The glow of CautionLight07 is CAUTIONGLOW07.
  scene.instances.clear();
  scene.frames.clear();
  // The two names differ in letter case on purpose, so the pairing has to work regardless of case.
  scene.Add("CautionLight07");
  scene.Add("CAUTIONGLOW07");
  steward.FindCautionLights();
  ASSERT_EQ(steward.cautionLights.size(), 1u);
  EXPECT_NE(steward.cautionLights[0]->glow, nullptr);
}

TEST_F(RaceLightsTest, TheLightsMessageSetsTheLightsOnlyDuringPlayback) {
  Start(Game::kRace1);
  VehicleMessage record;
  // Type 10 with two bytes of data, the same shape as the message the lights themselves raise.
  record.header = VehicleMessage::MakeHeader(1, 1, 10, 2, VehicleMessage::kNoSlot, game.sessionType);
  record.WriteU8(0, 0x12);  // pit-in 1, start 2
  record.WriteU8(1, 0x10);  // caution 1, pit-out 0
  events.Alloc() = record;
  events.Dispatch();
  // Outside playback the record is neither stored nor shown.
  EXPECT_TRUE(replay.stored.empty());
  EXPECT_EQ(steward.startLight.shownState, 0);

  replay.state = ReplayService::kPlaying;
  events.Alloc() = record;
  events.Dispatch();
  EXPECT_EQ(replay.stored, (std::vector<std::int32_t>{2, 1, 0, 1}));
  EXPECT_EQ(steward.startLight.shownState, 2);
  EXPECT_EQ(steward.pitOutLight.shownState, 0);

  // A start-light state beyond green is no state of this light.
  record.WriteU8(0, 0x16);
  events.Alloc() = record;
  events.Dispatch();
  EXPECT_EQ(steward.startLight.shownState, 2);
}

}  // namespace

namespace {

// While the host says cars come by the pit exit, the open pit-out light
// shows its warning in the second half of every second.
TEST_F(RaceLightsTest, ThePitOutLightWarnsOfTrafficTheHostReports) {
  SessionPeersStub peers;
  LinkRegistration<MessageSource> peersLink(peers);
  game.networkRole = 2;
  Start(1);
  RunTo(40.0);
  ASSERT_EQ(steward.pitOutLight.sentState, Steward::kPitOpen);
  struct Step {
    std::int32_t type;  // 20 traffic, 21 clear, 0 none
    std::int32_t node;
    double at;
    std::int32_t state;
  };
  // Traffic reported by a peer that is not the host changes nothing at 41.75. The host's report is
  // in force from 42.25, but that is the first half of the second, so the warning first shows at
  // 42.75. The fourth step sends nothing and relies on the report of the third; the steps cannot
  // be reordered.
  const Step steps[] = {{0, 0, 40.75, 0},
                        {20, SessionPeersStub::kPeerNode, 41.75, 0},
                        {20, SessionPeersStub::kHostNode, 42.25, 0},
                        {0, 0, 42.75, 1},
                        {21, SessionPeersStub::kHostNode, 43.75, 0}};
  for (const Step& step : steps) {
    if (step.type != 0) {
      VehicleMessage record;
      record.header = VehicleMessage::MakeHeader(3, 2, step.type, 0, VehicleMessage::kNoSlot, 1);
      record.sourceNode = step.node;
      // Queued before time moves on, so the message is handled on the way to the step's time.
      received.Push(record);
    }
    RunTo(step.at);
    Frame();
    EXPECT_EQ(steward.pitOutLight.sentState, step.state) << step.at;
  }
}

}  // namespace
