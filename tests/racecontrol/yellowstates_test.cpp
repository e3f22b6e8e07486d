// A full-course yellow on the authority, step by step: the states, their
// messages and results-file events, the caution lights, the laps it lasts,
// the lucky dog and the restart; and a client fed the host's records goes
// through the same states while anyone else's change nothing.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "foundation/base/randgenerator.h"
#include "racecontrol/caution/throwyellow.h"
#include "racecontrol/lineorder/lineordercontrol.h"
#include "racecontrol/receipt/racemessages.h"
#include "racecontrol/rules/vehiclerules.h"
#include "stewardfixture.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/safetycar/safetycarcontrol.h"
#include "vehicle/slots/slot.h"
#include "vehicle/slots/slotrulesfactory.h"
#include "world/events/messagesource.h"

namespace {

constexpr std::int32_t kCars = 4;

class YellowStatesTest : public StewardFixture {
 protected:
  YellowStatesTest() {
    for (std::int32_t id = 0; id < DynMan::kSlots; ++id) dynMan.GetSlot(id)->SetId(id);
    for (std::int32_t id = 0; id < kCars; ++id) dynMan.GetSlot(id)->entry.controlKind = 1;
    dynMan.RebuildActiveList();
    Linked<SafetyCarControl>() = SafetyCarControl{};
    scene.Add("CAUTIONLIGHT01");
  }
  ~YellowStatesTest() override { Linked<SafetyCarControl>() = SafetyCarControl{}; }

  VehicleRules& Car(std::int32_t id) { return *rules.Find(id); }

  // A green race on lap 10 of 50, led by car 0, the field in its place order.
  void GreenRace() {
    Start(Game::kRace1);
    steward.raceLapLimit = 50;
    game.sessionPhase = Steward::kGreenFlag;
    for (std::int32_t id = 0; id < kCars; ++id) {
      Car(id).lapsCompleted = 10;
      Car(id).lapDistance = 3000.0f - 100.0f * static_cast<float>(id);
    }
    yellow.clear();
  }
  // Every car takes up caution mode, as the line under caution makes it.
  void AllInCautionMode(bool on) {
    for (std::int32_t id = 0; id < kCars; ++id)
      Car(id).raceState = on ? VehicleRules::kUnderCaution : VehicleRules::kRacing;
  }
  void CautionLaps(std::int32_t laps) { Linked<SafetyCarControl>().counter = laps; }
  // Frames with the yellow states seen in them, as the results file's
  // events and the sent records name them.
  void Frames(std::int32_t n) {
    for (std::int32_t k = 0; k < n; ++k) {
      Frame();
      for (const VehicleMessage& record : sent)
        if (record.Class() == 3 && record.Type() == racemessages::kYellowState.type) {
          yellowRecords.push_back(record);
          yellow.push_back(record.ReadU8(0));
          arguments.push_back(static_cast<std::int8_t>(record.ReadU8(1)));
        }
    }
  }
  // Runs a requested caution to its end; the yellow-state records the host raised.
  std::vector<VehicleMessage> RunCaution() {
    steward.RequestYellow(nullptr, 0);
    std::vector<VehicleMessage> raised;
    for (std::int32_t n = 0; n < events.Count(); ++n)
      if (events.Record(n).Type() == racemessages::kYellowState.type) raised.push_back(events.Record(n));
    events.Dispatch();
    yellowRecords.clear();
    Frames(1);
    AllInCautionMode(true);
    Frames(1);
    CautionLaps(steward.yellowLaps - 1);
    Frames(30);  // to the green, once the lines have stood still
    AllInCautionMode(false);
    Frames(2);
    raised.insert(raised.end(), yellowRecords.begin(), yellowRecords.end());
    return raised;
  }

  LinkRegistration<SlotRulesFactory> rulesMaker{rules};
  DynMan dynMan;
  LinkRegistration<DynMan> dynManLink{dynMan};
  std::vector<std::int32_t> yellow;
  std::vector<std::int32_t> arguments;
  std::vector<VehicleMessage> yellowRecords;
  SessionPeersStub peers;
  LinkRegistration<MessageSource> peersLink{peers};
};

TEST_F(YellowStatesTest, ACautionRunsThroughItsStatesWithPhasesLightsAndEvents) {
  GreenRace();
  settings.doubleFileOverride.value = 0;
  steward.RequestYellow(nullptr, 0);
  EXPECT_EQ(steward.yellowState, 1u);
  EXPECT_EQ(game.sessionPhase, Steward::kFullCourseYellow);
  EXPECT_EQ(steward.GetCautionLightState(), 1);
  events.Dispatch();
  Frames(3);
  EXPECT_EQ(steward.yellowState, 1u) << "waits for the field to take up caution mode";
  AllInCautionMode(true);
  Frames(1);
  EXPECT_EQ(steward.yellowState, 2u);
  const std::int32_t laps = steward.yellowLaps;
  EXPECT_TRUE(laps == 2 || laps == 3) << laps;
  CautionLaps(laps - 2);
  Frames(3);
  EXPECT_EQ(steward.yellowState, 2u) << "the caution laps are not yet run";
  CautionLaps(laps - 1);
  Frames(3);
  EXPECT_EQ(steward.yellowState, 5u);
  Frames(24);
  EXPECT_EQ(steward.yellowState, 6u);
  EXPECT_EQ(game.sessionPhase, Steward::kGreenFlag);
  AllInCautionMode(false);
  Frames(1);
  EXPECT_EQ(steward.yellowState, 0u);
  EXPECT_EQ(steward.GetCautionLightState(), 0);
  // With two laps the pits open to all at once; with three, to the lead lap first.
  const std::vector<std::int32_t> expected =
      laps == 2 ? std::vector<std::int32_t>{2, 4, 5, 6, 0} : std::vector<std::int32_t>{2, 3, 4, 5, 6, 0};
  EXPECT_EQ(yellow, expected);
  // "Double File Override" 0: the restart is single file.
  const auto restart = std::find(yellow.begin(), yellow.end(), 5) - yellow.begin();
  EXPECT_EQ(arguments[static_cast<std::size_t>(restart)], 0);
}

// The flag may fall while a caution runs: the caution still winds down
// through its states, but the session stays over for the cars on their way
// to the line.
TEST_F(YellowStatesTest, ACautionWoundDownAfterTheFlagLeavesTheSessionOver) {
  GreenRace();
  steward.RequestYellow(nullptr, 0);
  AllInCautionMode(true);
  Frames(1);
  ASSERT_EQ(steward.yellowState, 2u);
  game.sessionPhase = Steward::kSessionOver;
  for (const std::uint32_t state : {3u, 4u, 5u, 6u, 0u}) {
    SCOPED_TRACE(state);
    steward.SetYellowState(state, -1);
    EXPECT_EQ(steward.yellowState, state);
    EXPECT_EQ(game.sessionPhase, Steward::kSessionOver);
  }
}

TEST_F(YellowStatesTest, TheCautionLastsTheMinimumPlusARandomShareOfLaps) {
  struct Case {
    const char* name;
    const char* minimum;
    const char* random;
    std::set<std::int32_t> seen;
  };
  const Case cases[] = {
      {"2 and up to 1 more", "2", "1", {2, 3}},
      {"a negative random share counts as none", "2", "-3", {2}},
      {"4 exactly", "4", "0", {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dataTree.DeleteChildren();
    ModKey("MinimumYellowLaps", c.minimum);
    ModKey("RandomYellowLaps", c.random);
    std::set<std::int32_t> seen;
    for (std::uint32_t seed = 1; seed <= 16; ++seed) {
      randGenerator.Seed(seed);
      GreenRace();
      steward.RequestYellow(nullptr, 0);
      events.Dispatch();
      AllInCautionMode(true);
      Frames(1);
      ASSERT_EQ(steward.yellowState, 2u);
      seen.insert(steward.yellowLaps);
      AllInCautionMode(false);
    }
    EXPECT_EQ(seen, c.seen);
  }
  // Laps asked for with the request win over the mod's.
  GreenRace();
  steward.RequestYellow(nullptr, 7);
  events.Dispatch();
  AllInCautionMode(true);
  Frames(1);
  EXPECT_EQ(steward.yellowLaps, 7);
}

TEST_F(YellowStatesTest, OnlyFlagRulesTwoLetsACautionBeCalled) {
  for (const std::int32_t rules : {0, 1}) {
    settings.flagRules[kModeCurrent].value = rules;
    GreenRace();
    steward.RequestYellow(nullptr, 0);
    EXPECT_EQ(steward.yellowState, 0u) << rules;
  }
}

TEST_F(YellowStatesTest, ThrowYellowIsForAdministratorsWithAtMost99Laps) {
  struct Case {
    const char* line;
    bool administrator;
    bool command;
    std::uint32_t state;
    std::int32_t laps;
  };
  const Case cases[] = {
      {"/throwyellow 5", true, true, 1, 5},
      {"/THROWYELLOW", true, true, 1, 0},
      {"/throwyellow 100000", true, true, 1, 99},
      {"/throwyellow -4", true, true, 1, 0},
      {"/throwyellow 5", false, true, 0, 0},
      {"/throwyellowish 5", true, false, 0, 0},
      {"throwyellow 5", true, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    GreenRace();
    EXPECT_EQ(ThrowYellowCommand(steward, c.line, c.administrator), c.command);
    EXPECT_EQ(steward.yellowState, c.state);
    EXPECT_EQ(steward.requestedYellowLaps, c.laps);
    events.Dispatch();
  }
}

// The session knows transport node 4 as an administrator, node 5 as a
// plain driver.
class AdministratorAtNode4 : public MessageSource {
 public:
  bool IsAdministrator(std::int32_t node) const override { return node == 4; }
};

TEST_F(YellowStatesTest, APeersThrowYellowIsObeyedFromAnAdministratorOnTheHostOnly) {
  AdministratorAtNode4 peers;
  LinkRegistration<MessageSource> peersLink{peers};
  struct Case {
    const char* line;
    std::int32_t node;
    std::int32_t networkRole;
    std::uint32_t state;
    std::int32_t laps;
  };
  const Case cases[] = {
      {"/throwyellow 7", 4, 3, 1, 7},
      {"/throwyellow 500", 4, 3, 1, 99},
      {"/throwyellow 7", 5, 3, 0, 0},
      {"/throwyellow 7", 4, 2, 0, 0},  // a client leaves it to the host
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " from node " + std::to_string(c.node));
    GreenRace();
    game.networkRole = c.networkRole;
    PeerThrowYellowCommand(steward, c.line, c.node);
    EXPECT_EQ(steward.yellowState, c.state);
    EXPECT_EQ(steward.requestedYellowLaps, c.laps);
    game.networkRole = 3;
    events.Dispatch();
  }
}

// Hears the session events race control sends to the other machines.
class SessionEvents : public StatefulNetComm {
 public:
  void SendNetworkEvent(std::int32_t event, std::int32_t value) override { sent.push_back({event, value}); }
  std::vector<std::vector<std::int32_t>> sent;
};

TEST_F(YellowStatesTest, ALapCountedBeforeTheGreenIsAlsoASessionEventWhenOnline) {
  struct Case {
    int netState;
    std::vector<std::vector<std::int32_t>> events;
  };
  const Case cases[] = {{0, {}}, {1, {{30, 0}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.netState);
    SessionEvents session;
    session.state = c.netState;
    LinkRegistration<NetCommService> sessionLink{session};
    GreenRace();
    // The leader of the line, early in the lap, came round while the green
    // was waited for: its lap under caution is counted.
    steward.lineOrder.Reset();
    LineOrderControl::Insert(steward.lineOrder.second, 0, 0.0f, true);
    Car(0).lineLaps = 1;
    Car(0).lapDistance = 0.1f * track.length;
    steward.greenWait = true;
    events.Dispatch();
    EXPECT_FALSE(steward.ReadyForGreen());
    ASSERT_EQ(events.Count(), 1);
    EXPECT_EQ(events.Record(0).Type(), racemessages::kCautionLapCounted.type);
    EXPECT_EQ(session.sent, c.events);
    events.Dispatch();
  }
}

TEST_F(YellowStatesTest, TheLuckyDogIsTheFirstLappedCarOfTheCautionLine) {
  struct Case {
    const char* name;
    std::int32_t lapLimit;
    bool inPitLane;
    bool awarded;
    bool done;
  };
  const Case cases[] = {
      {"one lap down behind the leader", 50, false, true, true},
      {"too few laps left", 15, false, false, true},
      {"the candidate is in the pit lane: later", 50, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.luckyDogOverride.value = 3;
    GreenRace();
    steward.raceLapLimit = c.lapLimit;
    // Car 2 runs a lap down, behind the leader on the lap; the caution
    // line holds the field in running order.
    Car(2).lapsCompleted = 9;
    steward.lineOrder.Reset();
    for (std::int32_t id = 0; id < kCars; ++id) {
      LineOrderList::Entry& e = steward.lineOrder.second.entries[static_cast<std::size_t>(id)];
      e.slotId = static_cast<std::int16_t>(id);
    }
    steward.lineOrder.second.count = kCars;
    dynMan.GetSlot(2)->pit.inPitLane = c.inPitLane;
    steward.PickLuckyDog(10);
    events.Dispatch();
    EXPECT_EQ(Car(2).lineLaps, c.awarded ? -1 : 0);
    EXPECT_EQ(steward.luckyDogDone, c.done);
    if (c.awarded) {
      EXPECT_EQ(steward.lineOrder.second.GetSlotId(kCars - 1), 2);
    }
    dynMan.GetSlot(2)->pit.inPitLane = false;
    Car(2).lineLaps = 0;
  }
}

TEST_F(YellowStatesTest, AClientAppliesTheHostsYellowStatesAndNobodyElses) {
  GreenRace();
  const std::vector<VehicleMessage> records = RunCaution();
  const std::vector<std::int32_t> hostStates = yellow;
  ASSERT_GE(hostStates.size(), 5u);
  EXPECT_EQ(records.front().ReadU8(0), 1);

  struct Case {
    const char* name;
    std::int32_t node;
    bool follows;
  };
  const Case cases[] = {{"the host", SessionPeersStub::kHostNode, true}, {"a peer", SessionPeersStub::kPeerNode, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.networkRole = 2;
    GreenRace();
    std::vector<std::uint32_t> seen;
    for (VehicleMessage record : records) {
      DeliverFrom(record, c.node);
      if (seen.empty() || seen.back() != steward.yellowState) seen.push_back(steward.yellowState);
    }
    if (c.follows) {
      std::vector<std::uint32_t> expected = {1};
      for (const std::int32_t s : hostStates) expected.push_back(static_cast<std::uint32_t>(s));
      EXPECT_EQ(seen, expected);
    } else {
      EXPECT_EQ(seen, std::vector<std::uint32_t>{0});
      EXPECT_EQ(game.sessionPhase, Steward::kGreenFlag);
    }
    game.networkRole = 3;
  }
  // A state beyond 7, even from the host, changes nothing.
  game.networkRole = 2;
  GreenRace();
  VehicleMessage bad = records.front();
  bad.WriteU8(0, 9);
  DeliverFrom(bad, SessionPeersStub::kHostNode);
  EXPECT_EQ(steward.yellowState, 0u);
  game.networkRole = 3;
}

TEST_F(YellowStatesTest, SegmentFlagsFromTheHostReachEveryMachine) {
  GreenRace();
  const std::int32_t count = static_cast<std::int32_t>(steward.segmentFlags.size());
  ASSERT_GE(count, 21);
  // Twenty flagged segments: a whole list of 16, then the other 4.
  auto entry = [](std::int32_t segment, std::int32_t flag) { return static_cast<std::uint16_t>(segment * 64 + flag); };
  VehicleMessage whole;
  whole.header = VehicleMessage::MakeHeader(3, 2, racemessages::kSegmentFlags.type, 32, 255, game.sessionType);
  for (std::int32_t k = 0; k < 16; ++k) whole.WriteU16(2 * static_cast<std::size_t>(k), entry(k, 2));
  VehicleMessage rest = whole;
  rest.SetType(racemessages::kSegmentFlagsMore.type);
  rest.SetLength(8);
  for (std::int32_t k = 0; k < 4; ++k) rest.WriteU16(2 * static_cast<std::size_t>(k), entry(16 + k, 8));
  game.networkRole = 2;
  DeliverFrom(whole, SessionPeersStub::kPeerNode);
  EXPECT_EQ(std::count(steward.segmentFlags.begin(), steward.segmentFlags.end(), 2), 0) << "a peer's flags";
  DeliverFrom(whole, SessionPeersStub::kHostNode);
  DeliverFrom(rest, SessionPeersStub::kHostNode);
  EXPECT_EQ(std::count(steward.segmentFlags.begin(), steward.segmentFlags.end(), 2), 16);
  EXPECT_EQ(std::count(steward.segmentFlags.begin(), steward.segmentFlags.end(), 8), 4);
  EXPECT_EQ(steward.SegmentFlagAt(0.5f / steward.segmentsPerMetre), 2);
  EXPECT_EQ(steward.SegmentFlagBehind(0.5f / steward.segmentsPerMetre), 0) << "the last segment";
  // A new whole list clears the rest.
  whole.SetLength(2);
  DeliverFrom(whole, SessionPeersStub::kHostNode);
  EXPECT_EQ(std::count_if(steward.segmentFlags.begin(), steward.segmentFlags.end(), [](int f) { return f != 0; }), 1);
  game.networkRole = 3;
  // The authority sends a clear track as one empty whole list.
  steward.segmentFlags.assign(steward.segmentFlags.size(), 0);
  steward.previousSegmentFlags.assign(steward.segmentFlags.size(), 1);
  steward.incidentCheckTime = -10.0f;
  steward.DetectIncidents();
  ASSERT_EQ(events.Count(), 1);
  EXPECT_EQ(events.Record(0).Type(), racemessages::kSegmentFlags.type);
  EXPECT_EQ(events.Record(0).Length(), 0);
  events.Dispatch();
}

}  // namespace
