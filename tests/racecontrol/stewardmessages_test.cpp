// The authority's messages reach every machine: a client fed the host's
// records goes through the host's phases; records from anyone else, or with
// values out of range, change nothing.
#include <cmath>
#include <limits>

#include "racecontrol/receipt/racemessages.h"
#include "stewardfixture.h"

namespace {

class StewardMessagesTest : public StewardFixture {
 protected:
  struct Timed {
    double time;
    VehicleMessage record;
  };

  // Runs a race start to the green as the authority; returns the records it
  // raised (the lights excepted) with their frame times.
  std::vector<Timed> RunHost(std::int32_t startType) {
    settings.formationLap[kModeCurrent].value = startType;
    Start(Game::kRace1);
    std::vector<Timed> raised;
    while (game.sessionPhase != Steward::kGreenFlag && clock.clock < 120.0) {
      const double at = clock.clock;
      Frame();
      for (const VehicleMessage& record : sent)
        if (record.Class() == 3 && record.Type() != racemessages::kSegmentFlags.type) raised.push_back({at, record});
    }
    return raised;
  }

  // The same race on a client that receives the records from a node.
  void RunClient(std::int32_t startType, const std::vector<Timed>& records, std::int32_t node) {
    game.networkRole = 2;
    settings.formationLap[kModeCurrent].value = startType;
    clock.clock = 0.0;
    phases.clear();
    Start(Game::kRace1);
    std::size_t next = 0;
    while (clock.clock < 120.0) {
      for (; next < records.size() && records[next].time <= clock.clock; ++next) {
        VehicleMessage copy = records[next].record;
        copy.sourceNode = node;
        received.Push(copy);
      }
      Frame();
    }
  }

  VehicleMessage Record(std::int32_t cls, std::int32_t type, std::int32_t length, std::int32_t node) {
    VehicleMessage record;
    record.header = VehicleMessage::MakeHeader(cls, 3, type, length, VehicleMessage::kNoSlot, game.sessionType);
    record.sourceNode = node;
    return record;
  }

  SessionPeersStub peers;
  LinkRegistration<MessageSource> peersLink{peers};
};

TEST_F(StewardMessagesTest, AClientFollowsTheHostsPhasesAndIgnoresOtherPeers) {
  struct Case {
    const char* name;
    std::int32_t startType;
    std::int32_t decidingType;  // the message that starts the race
  };
  const Case cases[] = {{"standing start", 0, 10}, {"formation and standing start", 1, 10}, {"rolling start", 2, 11}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    game.networkRole = 3;
    clock.clock = 0.0;
    phases.clear();
    const std::vector<Timed> records = RunHost(test.startType);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().record.Type(), test.decidingType);
    RunTo(clock.clock + 1.0);
    ASSERT_NE(PhaseTime(Steward::kGreenFlag), -1.0);
    const auto hostPhases = phases;

    RunClient(test.startType, records, SessionPeersStub::kHostNode);
    EXPECT_EQ(phases, hostPhases);

    RunClient(test.startType, records, SessionPeersStub::kPeerNode);
    EXPECT_EQ(PhaseTime(Steward::kGreenFlag), -1.0);
    EXPECT_NE(game.sessionPhase, Steward::kGreenFlag);
  }
}

TEST_F(StewardMessagesTest, HostRecordsOutOfRangeAreDropped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::int32_t type;
    std::int32_t length;
    std::uint32_t word;  // the first payload word
    float value;         // the float after it (or the first one for 3/10 and 3/12)
    bool obeyed;
  };
  const Case cases[] = {
      {"phase 8", 11, 8, 8, 100.0f, true},
      {"phase 9", 11, 8, 9, 100.0f, false},
      {"phase -1", 11, 8, 0xFFFFFFFFu, 100.0f, false},
      {"phase deadline NaN", 11, 8, 5, nan, false},
      {"phase record too short", 11, 4, 5, 100.0f, false},
      {"phase record too long", 11, 12, 5, 100.0f, false},
      {"start times", 10, 8, 0, 50.0f, true},
      {"start time infinite", 10, 8, 0, inf, false},
      {"skip time", 12, 4, 0, 50.0f, true},
      {"skip time NaN", 12, 4, 0, nan, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    game.networkRole = 2;
    Start(Game::kRace1);  // waits in phase 4 with nothing set
    VehicleMessage record = Record(3, test.type, test.length, SessionPeersStub::kHostNode);
    if (test.type == 11) {
      record.WriteU32(0, test.word);
      record.WriteFloat(4, test.value);
    } else {
      record.WriteFloat(0, test.value);
      record.WriteFloat(4, test.value + 5.0f);
    }
    received.Push(record);
    Frame();
    const bool changed = game.sessionPhase != Steward::kStartLights || steward.lightsStartTime != Steward::kNotSet ||
                         steward.skipTime != Steward::kNotSet;
    EXPECT_EQ(changed, test.obeyed);
  }
}

}  // namespace
