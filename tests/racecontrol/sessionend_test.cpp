// The end of a session as the menus drive it: finishing the field car by car,
// and the results of an offline race the player leaves.
#include "app/services/profile.h"
#include "racecontrol/rules/vehiclerules.h"
#include "stewardfixture.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

// Counts the calls that stand for a save of the results.
class ResultsCounter : public PlayerFileService {
 public:
  void UpdateCareerTrackStats() override { ++saves; }
  int saves = 0;
};

class SessionEndTest : public StewardFixture {
 protected:
  SessionEndTest() {
    // The slots are spaced apart, so the order in which cars finish shows that gaps are stepped
    // over. The active list is rebuilt once the hold states are set.
    for (const std::int32_t id : {0, 4, 9}) dynMan.GetSlot(id)->vehicle.SetHoldState(1, false);
    dynMan.RebuildActiveList();
  }
  LinkRegistration<SlotRulesFactory> rulesMaker{rules};
  DynMan dynMan;
  LinkRegistration<DynMan> dynManLink{dynMan};
};

TEST_F(SessionEndTest, TheFieldFinishesOneCarAtATimeInSlotOrder) {
  // A disqualified car already counts as finished. The second call therefore passes over slot 4 to
  // slot 9, and the disqualification stays.
  dynMan.GetSlot(4)->Rules().finishStatus = VehicleRules::kDisqualified;
  EXPECT_FALSE(steward.AllVehiclesFinished());
  steward.FinishNextVehicle();
  EXPECT_EQ(dynMan.GetSlot(0)->Rules().finishStatus, VehicleRules::kFinished);
  EXPECT_EQ(dynMan.GetSlot(9)->Rules().finishStatus, VehicleRules::kNotFinished);
  EXPECT_FALSE(steward.AllVehiclesFinished());
  steward.FinishNextVehicle();
  EXPECT_EQ(dynMan.GetSlot(4)->Rules().finishStatus, VehicleRules::kDisqualified);
  EXPECT_EQ(dynMan.GetSlot(9)->Rules().finishStatus, VehicleRules::kFinished);
  EXPECT_TRUE(steward.AllVehiclesFinished());
}

TEST_F(SessionEndTest, AnOfflineRaceLeftByThePlayerWritesItsResultsOnce) {
  ResultsCounter results;
  LinkRegistration<PlayerFileService> resultsLink(results);
  OptionsService options;
  LinkRegistration<OptionsService> optionsLink(options);
  struct Case {
    const char* name;
    std::int32_t type;
    std::int32_t phase;
    std::int32_t netState;
    bool exitChosen;
    int saves;
  };
  // Results are saved only for an offline race that the player has chosen to leave. The formation
  // lap counts as under way, but the start lights do not.
  const Case cases[] = {
      {"race in green", Game::kRace1, Steward::kGreenFlag, 0, true, 1},
      {"race on its formation lap", Game::kRace1, Steward::kFormationLap, 0, true, 1},
      {"race before the lights", Game::kRace1, Steward::kStartLights, 0, true, 0},
      {"practice", 1, Steward::kGreenFlag, 0, true, 0},
      {"online race", Game::kRace1, Steward::kGreenFlag, 1, true, 0},
      {"player still racing", Game::kRace1, Steward::kGreenFlag, 0, false, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    results.saves = 0;
    // Cleared for each case, because the Steward sets it when it saves the results.
    options.resultsWritten = false;
    options.exitChosen = test.exitChosen;
    game.sessionType = test.type;
    game.sessionPhase = test.phase;
    net.state = test.netState;
    steward.CheckEarlyResults();
    // The second call must add nothing: once resultsWritten is set, the count stays at 1.
    steward.CheckEarlyResults();
    EXPECT_EQ(results.saves, test.saves);
    EXPECT_EQ(options.resultsWritten, test.saves > 0);
  }
}

}  // namespace
