// A car that retires or is disqualified leaves the line order: race
// control's rules records reach the lines through the Steward's session,
// and a client's retiring car reaches the host's lines through its notice.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "racecontrol/session/stewardrulessession.h"
#include "standingsfixture.h"
#include "vehicle/lineorder/lineorder.h"
#include "vehicle/lineorder/lineorderreceipt.h"

namespace {

class LineOrderLeaveTest : public StandingsFixture {
 protected:
  // Cars 0..3 in the second line, each behind the one before.
  static void FillLines(LineOrder& order) {
    order.Reset();
    std::int16_t previous = LineOrderList::kNone;
    for (std::int16_t id = 0; id < 4; ++id) {
      order.second.entries[static_cast<std::size_t>(id)] = {id, previous, 0.0f};
      previous = id;
    }
    order.second.count = 4;
  }
  static std::vector<std::int32_t> Cars(const LineOrder& order) {
    std::vector<std::int32_t> ids;
    for (std::int32_t n = 0; n < order.second.count; ++n) ids.push_back(order.second.GetSlotId(n));
    return ids;
  }

  LineOrder& lines = steward.lineOrder;
  StewardRulesSession session{steward};
  LinkRegistration<RulesSession> sessionLink{session};
};

TEST_F(LineOrderLeaveTest, ARetiredOrDisqualifiedCarLeavesTheLines) {
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"retired here", [this] { Car(2).SetRetired(true); }},
      {"disqualified here", [this] { Car(2).Disqualify(nullptr); }},
      {"retired by its own machine",
       [this] {
         VehicleMessage record;
         record.header = VehicleMessage::MakeHeader(VehicleRules::kRulesClass, VehicleMessage::kForced,
                                                    VehicleRules::kRetireType, VehicleRules::kRetireLength, 2,
                                                    game.sessionType);
         record.WriteU8(0, 1);
         record.WriteFloat(1, 250.0f);
         DeliverFrom(record, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field(4, Game::kRace1);
    FillLines(lines);
    c.act();
    EXPECT_EQ(Cars(lines), (std::vector<std::int32_t>{0, 1, 3}));
  }
}

TEST_F(LineOrderLeaveTest, AClientsRetiringCarLeavesTheHostsLinesThroughItsNotice) {
  Field(4, Game::kRace1);
  LineOrder hostLines;
  FillLines(hostLines);
  LineOrderReceipt receipt{hostLines, dynMan, dispatcher};

  // On the client that drives car 2.
  game.networkRole = 2;
  dynMan.SetPlayerVehicle(2);
  FillLines(lines);
  Car(2).SetRetired(true);
  EXPECT_EQ(Cars(lines), (std::vector<std::int32_t>{0, 1, 3}));
  std::vector<VehicleMessage> notices;
  for (std::int32_t n = 0; n < events.Count(); ++n)
    if (events.Record(n).Class() == 3 && events.Record(n).Type() == 30) notices.push_back(events.Record(n));
  events.Reset();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].SlotId(), 2);
  EXPECT_EQ(notices[0].Length(), 0);

  // On the host, from the client's node.
  game.networkRole = 3;
  DeliverFrom(notices[0], 2);
  EXPECT_EQ(Cars(hostLines), (std::vector<std::int32_t>{0, 1, 3}));
}

}  // namespace
