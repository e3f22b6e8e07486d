// The Steward's lines: cars joining by the time they took the caution, the
// grid's two lines, the double-file split, the Longest Line rule, the lap
// corrections against the frozen order, and the lines message from the host
// to a client (the host's lines rebuilt, a bad one refused).
#include <gtest/gtest.h>

#include <vector>

#include "app/services/net.h"
#include "racecontrol/lineorder/lineordercontrol.h"
#include "racecontrol/lineorder/lineorderreceipts.h"
#include "standingsfixture.h"
#include "vehicle/lineorder/lineorder.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/safetycar/safetycarcontrol.h"

namespace {

// Stands in for the network service and keeps every event with its value in the order sent, so a
// test can compare the whole sequence and also see that nothing was sent.
class NetEvents : public NetCommService {
 public:
  void SendNetworkEvent(std::int32_t event, std::int32_t value) override { sent.push_back({event, value}); }
  std::vector<std::vector<std::int32_t>> sent;
};

// The tests act through control and read the result through lines, which refers to the Steward's
// own line order and not to a copy. net and track are declared before the registrations that refer
// to them, so they are built first and destroyed last.
class LineOrderTest : public StandingsFixture {
 protected:
  static std::vector<std::int32_t> Cars(const LineOrderList& list) {
    std::vector<std::int32_t> ids;
    for (std::int32_t n = 0; n < list.Used(); ++n) ids.push_back(list.GetSlotId(n));
    return ids;
  }
  // Gives, front to back, the slot id each car has in front of it. The first car of a line has
  // kNone. The links are stored apart from the order, so they can be wrong while Cars is right.
  static std::vector<std::int32_t> Followed(const LineOrderList& list) {
    std::vector<std::int32_t> ids;
    for (std::int32_t n = 0; n < list.Used(); ++n) ids.push_back(list.entries[static_cast<std::size_t>(n)].followed);
    return ids;
  }
  // Returns copies of the matching records, so a test can go on using them after it has reset the
  // event queue.
  std::vector<VehicleMessage> Raised(std::int32_t messageClass, std::int32_t type) const {
    std::vector<VehicleMessage> found;
    for (std::int32_t n = 0; n < events.Count(); ++n)
      if (events.Record(n).Class() == messageClass && events.Record(n).Type() == type) found.push_back(events.Record(n));
    return found;
  }

  LineOrder& lines = steward.lineOrder;
  LineOrderControl control{steward, dynMan};
  NetEvents net;
  LinkRegistration<NetCommService> netLink{net};
  TrackLengthStub track;
  LinkRegistration<AIDatabaseService> trackLink{track};
};

// A car goes in front of one whose time is later than its own by less than a second. At 11.5 s car
// 2 is 0.5 s ahead of car 1's 12 s and gets in before it. At 8.5 s it is 1.5 s ahead of car 0, at
// 10.5 s it is 1.5 s ahead of car 1, so in both cases it goes to the back.
TEST_F(LineOrderTest, ACarJoinsInFrontOfOneThatTookTheCautionLessThanASecondAfterIt) {
  struct Case {
    float joinTime;
    std::vector<std::int32_t> order;
  };
  // Car 0 took the caution at 10 s, car 1 at 12 s; car 2 joins.
  const Case cases[] = {{9.5f, {2, 0, 1}}, {11.5f, {0, 2, 1}}, {8.5f, {0, 1, 2}}, {10.5f, {0, 1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joinTime);
    LineOrderList list;
    LineOrderControl::Insert(list, 0, 10.0f, false);
    LineOrderControl::Insert(list, 1, 12.0f, false);
    LineOrderControl::Insert(list, 2, c.joinTime, false);
    EXPECT_EQ(Cars(list), c.order);
    // Each car follows the one in front of it.
    std::vector<std::int32_t> followed{LineOrderList::kNone, c.order[0], c.order[1]};
    EXPECT_EQ(Followed(list), followed);
  }
}

TEST_F(LineOrderTest, TheGridSplitsIntoTwoLinesByPlaceAndPoleSide) {
  struct Case {
    bool oddPlacesFirst;
    std::vector<std::int32_t> first, second;
  };
  // The cars' slot ids run in grid order here, so the odd places 1, 3 and 5 are cars 0, 2 and 4.
  // The flag decides which of the two lines they form.
  const Case cases[] = {{true, {0, 2, 4}, {1, 3, 5}}, {false, {1, 3, 5}, {0, 2, 4}}};
  for (const Case& c : cases) {
    Field(6, Game::kRace1);
    control.SetUpGrid(c.oddPlacesFirst);
    EXPECT_EQ(lines.flag, 1);
    EXPECT_EQ(Cars(lines.first), c.first);
    EXPECT_EQ(Cars(lines.second), c.second);
    // The links stay within one line: with the odd places first, car 3 follows car 1 and not car
    // 2, which stood directly ahead of it on the grid.
    EXPECT_EQ(Followed(lines.second), (std::vector<std::int32_t>{LineOrderList::kNone, c.second[0], c.second[1]}));
  }
}

TEST_F(LineOrderTest, ADoubleFileSplitMovesOnlyLappedCarsToTheFirstLine) {
  struct Case {
    const char* name;
    std::int32_t lappedCar;  // -1 none
    bool split;
    std::vector<std::int32_t> first, second;
  };
  // All four cars start in the second line. With car 2 moved out, car 3 closes up behind car 1.
  const Case cases[] = {{"no lapped car", -1, false, {}, {0, 1, 2, 3}},
                        {"car 2 a lap down", 2, true, {2}, {0, 1, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field(4, Game::kRace1);
    steward.raceLapLimit = 50;
    lines.Reset();
    for (std::int32_t id = 0; id < 4; ++id) {
      Car(id).lapsCompleted = 10;
      control.AddToSecond(*dynMan.GetSlot(id));
    }
    // The lap is taken off after all four cars have joined on 10 laps, so it is the split that has
    // to find the lapped car.
    if (c.lappedCar >= 0) Car(c.lappedCar).lapsCompleted = 9;
    EXPECT_EQ(control.SplitDoubleFile(3), c.split);
    // The flag is 1 even when no car was moved and the split returned false, so the return value
    // alone tells whether the first line got a car.
    EXPECT_EQ(lines.flag, 1);
    EXPECT_EQ(Cars(lines.first), c.first);
    EXPECT_EQ(Cars(lines.second), c.second);
    // Split once only.
    EXPECT_FALSE(control.SplitDoubleFile(3));
  }
}

TEST_F(LineOrderTest, LongestLineCarsGoToTheBackOfTheLongerLine) {
  struct Case {
    std::vector<std::int32_t> owing;
    std::vector<std::int32_t> first, second;
    std::vector<std::vector<std::int32_t>> events;
  };
  // The owing cars are all taken out before the lengths are compared. With car 1 out, both lines
  // hold two cars and it goes to the back of the second. With cars 0 and 1 out, the second line
  // holds one car against two, so both go to the first, keeping their order. One moved car sends
  // event 37 with its slot id, two send a single event with 255.
  const Case cases[] = {{{}, {3, 4}, {0, 1, 2}, {}},
                        {{1}, {3, 4}, {0, 2, 1}, {{37, 1}}},
                        {{0, 1}, {3, 4, 0, 1}, {2}, {{37, 255}}}};
  for (const Case& c : cases) {
    Field(5, Game::kRace1);
    // The recorder lives through all cases, so the events of the case before have to go first.
    net.sent.clear();
    lines.Reset();
    for (const std::int32_t id : {0, 1, 2}) control.AddToSecond(*dynMan.GetSlot(id));
    for (const std::int32_t id : {3, 4}) control.AddToFirst(*dynMan.GetSlot(id));
    for (const std::int32_t id : c.owing) {
      Car(id).penalties[0].kind = LineOrderControl::kLongestLinePenalty;
      Car(id).penaltyCount = 1;
    }
    control.ApplyLongestLine();
    EXPECT_EQ(Cars(lines.first), c.first);
    EXPECT_EQ(Cars(lines.second), c.second);
    EXPECT_EQ(net.sent, c.events);
  }
}

TEST_F(LineOrderTest, TheFrozenOrderCorrectsALineLapByOneAtMost) {
  struct Case {
    float lapsBehind;  // the second car's distance behind the best car, in laps
    std::int32_t correction;
  };
  // The correction is the whole laps behind, at most one: 1.5 laps give 1, and 3.5 laps also give
  // 1 and not 3.
  const Case cases[] = {{0.5f, 0}, {1.5f, 1}, {3.5f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lapsBehind);
    Field(2, Game::kRace1);
    // Drops the records raised before this case, since the corrections are counted below.
    events.Reset();
    lines.Reset();
    const float lap = track.length;
    steward.frozenOrder.Clear();
    steward.frozenOrder.Add(0, 10.0 * lap);
    steward.frozenOrder.Add(1, (10.0 - c.lapsBehind) * lap);
    // Car 1 joins first and with the earlier time, yet it ends up behind car 0: the frozen order
    // outranks the caution times here.
    control.AddVehicle(*dynMan.GetSlot(1), 20.0f);
    control.AddVehicle(*dynMan.GetSlot(0), 21.0f);
    EXPECT_EQ(Cars(lines.second), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(Car(1).lineLaps, c.correction);
    const std::vector<VehicleMessage> fixes = Raised(2, 5);
    // A correction of zero raises no record at all.
    ASSERT_EQ(fixes.size(), c.correction != 0 ? 1u : 0u);
    if (!fixes.empty()) {
      // The correction travels as a signed byte, so it has to be cast back before it is compared.
      EXPECT_EQ(static_cast<std::int8_t>(fixes[0].ReadU8(1)), c.correction);
    }
  }
}

TEST_F(LineOrderTest, AClientRebuildsTheHostsLinesAndRefusesBadOnes) {
  Field(5, Game::kRace1);
  // Handles the records that DeliverFrom puts through the dispatcher. It works on the same Steward
  // that plays the host first, which is why the lines are emptied before each delivery.
  LineOrderReceipts receipts{steward, dynMan, dispatcher};
  // The host's lines.
  lines.Reset();
  for (const std::int32_t id : {0, 1, 2}) control.AddToSecond(*dynMan.GetSlot(id));
  for (const std::int32_t id : {3, 4}) control.AddToFirst(*dynMan.GetSlot(id));
  // Building the lines may raise records of its own; clearing them leaves the lines message as the
  // one to look for.
  events.Reset();
  lines.SendLines(dynMan);
  std::vector<VehicleMessage> sentLines = Raised(3, 24);
  ASSERT_EQ(sentLines.size(), 1u);
  events.Reset();

  struct Case {
    const char* name;
    std::int32_t node;
    std::vector<std::uint8_t> payload;  // empty: the host's lines
    std::vector<std::int32_t> first, second;
  };
  const Case cases[] = {
      {"the host's lines", SessionPeersStub::kHostNode, {}, {3, 4}, {0, 1, 2}},
      {"a count of 200", SessionPeersStub::kHostNode, {200, 1, 2, 3, 4}, {}, {}},
      {"a length the count does not give", SessionPeersStub::kHostNode, {2, 1, 0, 3, 4, 0}, {}, {}},
      {"a slot id past the race slots", SessionPeersStub::kHostNode, {1, 104}, {}, {}},
      {"from a peer", SessionPeersStub::kPeerNode, {1, 3}, {}, {}},
  };
  // From here on this machine is a client; the message was made before the switch.
  game.networkRole = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Since the lines are emptied first, two empty lines after a bad message show that no part of
    // it was applied.
    lines.Reset();
    VehicleMessage record = sentLines[0];
    if (!c.payload.empty()) {
      // The length is part of the header, so a replaced payload needs a new header as well. Class
      // 3 and type 24 stay those of the host's message.
      record.header = VehicleMessage::MakeHeader(3, 2, 24, static_cast<int>(c.payload.size()), 255, game.sessionType);
      for (std::size_t i = 0; i < c.payload.size(); ++i) record.WriteU8(i, c.payload[i]);
    }
    DeliverFrom(record, c.node);
    EXPECT_EQ(Cars(lines.first), c.first);
    EXPECT_EQ(Cars(lines.second), c.second);
  }
  lines.Reset();
  // The last case left the lines empty, so the host's message is delivered once more to check the
  // links, which the client has to restore along with the order.
  DeliverFrom(sentLines[0], SessionPeersStub::kHostNode);
  EXPECT_EQ(Followed(lines.second), (std::vector<std::int32_t>{LineOrderList::kNone, 0, 1}));
  EXPECT_EQ(Followed(lines.first), (std::vector<std::int32_t>{LineOrderList::kNone, 3}));
}

TEST_F(LineOrderTest, EmptyLinesAreSentAsOneByte) {
  Field(3, Game::kRace1);
  lines.Reset();
  events.Reset();
  // A check time in the past makes the update due, so the single call below has to send the lines.
  steward.lineOrderCheckTime = -10.0f;
  steward.UpdateLineOrder();
  const std::vector<VehicleMessage> sent = Raised(3, 24);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Length(), 1);
  // The one byte is a count of zero, which tells a client that the lines are empty.
  EXPECT_EQ(sent[0].ReadU8(0), 0);
}

TEST_F(LineOrderTest, LapCorrectionsComeOnlyFromTheHostWithinOneLap) {
  Field(3, Game::kRace1);
  LineOrderReceipts receipts{steward, dynMan, dispatcher};
  game.networkRole = 2;
  struct Case {
    std::int32_t node;
    std::uint8_t slot;
    std::int8_t delta;
    std::int32_t lineLaps;
  };
  // Corrections of 1 and -1 are taken from the host. A correction of 2, a slot id of 200 and any
  // correction from a peer leave the car at 0.
  const Case cases[] = {{SessionPeersStub::kHostNode, 1, 1, 1},
                        {SessionPeersStub::kHostNode, 1, -1, -1},
                        {SessionPeersStub::kHostNode, 1, 2, 0},
                        {SessionPeersStub::kHostNode, 200, 1, 0},
                        {SessionPeersStub::kPeerNode, 1, 1, 0}};
  for (const Case& c : cases) {
    Car(1).lineLaps = 0;
    VehicleMessage record;
    record.header = VehicleMessage::MakeHeader(2, 3, 5, 2, 1, game.sessionType);
    // The slot id in the payload is the one that is varied, while the header names car 1
    // throughout. With 200 in the payload, the header's car must not be corrected in its place.
    record.WriteU8(0, c.slot);
    // The cast keeps the bits, so -1 travels as 255 and is read back as a signed value.
    record.WriteU8(1, static_cast<std::uint8_t>(c.delta));
    DeliverFrom(record, c.node);
    EXPECT_EQ(Car(1).lineLaps, c.lineLaps);
  }
}

// A track whose rolling places run 10 m apart back from x = 500.
class RollingPlacesTrack : public TrackLengthStub {
 public:
  // Place 0 is at x = 500, place 1 at 490, place 2 at 480. With withPlaces off, each place is the
  // origin, which stands for a track that has none.
  void GetTeleportLocation(std::int32_t n, Vector3& position, Vector3& angles) const override {
    position = withPlaces ? Vector3{500.0f - 10.0f * static_cast<float>(n), 0.0f, 100.0f} : Vector3{};
    angles = Vector3{};
  }
  bool withPlaces = true;
};

TEST_F(LineOrderTest, ASkippedRollingFormationPutsTheFieldOnItsRollingPlacesAtSpeed) {
  RollingPlacesTrack places;
  // Takes over from the fixture's plain track for the length of this test.
  LinkRegistration<AIDatabaseService> placesLink{places};
  for (const bool withPlaces : {true, false}) {
    SCOPED_TRACE(withPlaces);
    places.withPlaces = withPlaces;
    Field(3, Game::kRace1, Steward::kFormationLap);
    // Cars 0 and 1 out on the lap (in grid order 2, 1), car 2 still in its
    // garage spot.
    Car(0).gridPosition = 2;
    Car(1).gridPosition = 1;
    for (const std::int32_t id : {0, 1}) {
      // Far from every rolling place, so a car found near its place later must have been moved
      // there.
      dynMan.GetSlot(id)->vehicle.position = Vector3{900.0f, 0.0f, 900.0f};
      Car(id).sector = 0;
    }
    Vector3 garage;
    Vector3 garageAngles;
    Linked<VehicleRaceControl>().GetGarageSpot(*dynMan.GetSlot(2), garage, garageAngles);
    dynMan.GetSlot(2)->vehicle.PlaceAt(garage, garageAngles, false);
    // Read back from the car and not taken from garage, so the exact comparison below still holds
    // if PlaceAt adjusts the position.
    const Vector3 inGarage = dynMan.GetSlot(2)->vehicle.position;
    // Left over from the lap that is being skipped; placing the field has to clear both.
    Car(1).lineLaps = 2;
    Car(1).penaltyCount = 1;
    steward.skipTime = 7.0f;
    Linked<SafetyCarControl>().active = true;
    steward.PlaceRollingField();
    if (!withPlaces) {
      // Without places nothing may change: the skip time keeps its 7 and the cars stay where they
      // were.
      EXPECT_EQ(steward.skipTime, 7.0f);
      EXPECT_EQ(dynMan.GetSlot(0)->vehicle.position.x, 900.0f);
      continue;
    }
    EXPECT_EQ(steward.skipTime, Steward::kDone);
    // The safety car no longer leads: the green waits for the field's own
    // first cars to come up to the line.
    EXPECT_FALSE(Linked<SafetyCarControl>().active);
    for (const std::int32_t id : {0, 1}) {
      SCOPED_TRACE(id);
      const Vehicle& car = dynMan.GetSlot(id)->vehicle;
      // Grid positions count from 1 and places from 0, so car 0 in position 2 belongs at 490 and
      // car 1 in position 1 at 500.
      const float placeX = 500.0f - 10.0f * static_cast<float>(Car(id).gridPosition - 1);
      EXPECT_NEAR(car.position.x, placeX, 3.0f);
      EXPECT_NEAR(car.position.z, 100.0f, 3.0f);
      EXPECT_NEAR(car.Speed(), 0.75f * steward.formationSpeed, 0.01f);
      // Just before the line: the next line crossed finishes the lap.
      EXPECT_EQ(Car(id).sector, 2);
    }
    EXPECT_EQ(dynMan.GetSlot(2)->vehicle.position, inGarage) << "a car in its garage spot stays there";
    EXPECT_EQ(Car(1).lineLaps, 0);
    EXPECT_EQ(Car(1).penaltyCount, 0);
  }
  // Puts the linked safety car back to its default state, so nothing set here carries over.
  Linked<SafetyCarControl>() = SafetyCarControl{};
}

}  // namespace
