// The pre-race sequence: the standing start's lamps, the reconnaissance
// countdown and the skip key.
#include <algorithm>
#include <string>
#include <vector>

#include "app/services/audio.h"
#include "stewardfixture.h"
#include "racecontrol/rules/vehiclerules.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/safetycar/safetycarcontrol.h"
#include "vehicle/slots/slot.h"

namespace {

// The announcements race control makes, by event name.
class AnnouncedEvents : public SoundService {
 public:
  void PlayEvent(const char* name) override { names.emplace_back(name); }
  std::vector<std::string> names;
};

class StartSequenceTest : public StewardFixture {
 protected:
  void LightCount(std::int32_t count) { ModKey("NumStartingLights", std::to_string(count + 1).c_str()); }
  // The start light's state in the frame at that time.
  std::int32_t StartLightAt(double time) {
    RunTo(time);
    Frame();
    return steward.startLight.sentState;
  }
};

TEST_F(StartSequenceTest, AStandingStartLightsOneLampASecondThenGreen) {
  struct Case {
    std::int32_t lightCount;
    std::vector<std::int32_t> lampsEachSecond;  // at L, L+1, ... L+4
  };
  const Case cases[] = {{0, {0, 0, 0, 0, 0}}, {4, {0, 1, 2, 3, 4}}, {5, {1, 2, 3, 4, 5}}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.lightCount);
    dataTree.DeleteChildren();
    LightCount(test.lightCount);
    clock.clock = 0.0;
    phases.clear();
    Start(Game::kRace1);
    EXPECT_EQ(game.sessionPhase, Steward::kStartLights);
    EXPECT_EQ(steward.lightsStartTime, Steward::kNotSet);
    EXPECT_EQ(steward.phaseStartTime, Steward::kNotSet);
    EXPECT_EQ(steward.greenTime, Steward::kNotSet);
    EXPECT_EQ(steward.phaseDeadline, Steward::kNotSet);

    Frame();  // the authority decides the start at once
    const float lightsOn = steward.lightsStartTime;
    const float green = steward.greenTime;
    EXPECT_FLOAT_EQ(lightsOn, 3.0f);
    EXPECT_GE(green - lightsOn, 5.0f);
    EXPECT_LE(green - lightsOn, 7.0f);
    EXPECT_EQ(StartLightAt(lightsOn - 0.5), 0);
    for (std::size_t s = 0; s < test.lampsEachSecond.size(); ++s)
      EXPECT_EQ(StartLightAt(lightsOn + static_cast<double>(s)), test.lampsEachSecond[s]) << "second " << s;

    RunTo(green + 1.0);
    EXPECT_NEAR(PhaseTime(Steward::kGreenFlag), green, kFrame);
    EXPECT_EQ(steward.startLight.sentState, test.lightCount + 1);
    EXPECT_EQ(steward.startLightSoundLevel, test.lightCount + 1);
    EXPECT_EQ(StartLightAt(green + 9.5), test.lightCount + 1);
    EXPECT_EQ(StartLightAt(green + 10.5), 0);
  }
}

TEST_F(StartSequenceTest, OnlineTheAuthorityWaitsFor32Seconds) {
  net.state = 1;
  Start(Game::kRace1);
  RunTo(31.9);
  EXPECT_EQ(steward.lightsStartTime, Steward::kNotSet);
  RunTo(32.2);
  EXPECT_FLOAT_EQ(steward.lightsStartTime, 35.0f);
}

TEST_F(StartSequenceTest, ReconnaissanceLampsCountTheMinutesDown) {
  settings.reconnaissance[kModeCurrent].value = 1;
  Start(Game::kRace1);
  EXPECT_EQ(game.sessionPhase, Steward::kWaiting);
  EXPECT_FLOAT_EQ(steward.phaseDeadline, 480.0f);  // 30 s, 300 s open, 150 s closed
  RunTo(31.0);
  EXPECT_EQ(game.sessionPhase, Steward::kReconnaissance);
  EXPECT_EQ(steward.pitOutLight.sentState, Steward::kPitOpen);
  struct Sample {
    double time;
    std::int32_t lamps;
    std::int32_t pitOut;
  };
  const Sample samples[] = {{100.0, 4, 0}, {310.0, 3, 0}, {335.0, 3, 2}, {370.0, 2, 2}, {430.0, 1, 2}};
  for (const Sample& sample : samples) {
    EXPECT_EQ(StartLightAt(sample.time), sample.lamps) << sample.time;
    EXPECT_EQ(steward.pitOutLight.sentState, sample.pitOut) << sample.time;
  }
  RunTo(481.0);
  EXPECT_EQ(game.sessionPhase, Steward::kStartLights);
}

TEST_F(StartSequenceTest, SpaceBeforeTheReconnaissanceSendsTheStartTimes) {
  settings.reconnaissance[kModeCurrent].value = 1;
  Start(Game::kRace1);
  RunTo(10.0);
  keyboard.spaceDown = true;
  Frame();
  // Besides the lights record the standings raise on their ticks.
  std::vector<VehicleMessage> decisions;
  for (const VehicleMessage& record : sent)
    if (record.Class() != 1) decisions.push_back(record);
  ASSERT_EQ(decisions.size(), 1u);
  EXPECT_EQ(decisions[0].Class(), 3);
  EXPECT_EQ(decisions[0].Type(), 10);
  EXPECT_EQ(game.sessionPhase, Steward::kStartLights);
  EXPECT_FLOAT_EQ(steward.lightsStartTime, 13.0f);
  EXPECT_FALSE(steward.skipRequested);
}

}  // namespace

namespace {

// Until the grid boxes are judged, a car counts as lined up when it stands
// still: at most 1 m/s over the ground.
TEST_F(StartSequenceTest, AfterTheFormationTheStartWaitsForTheFieldToStandInItsBoxes) {
  struct Case {
    const char* name;
    float speed;  // of one car of three, the others stand in their boxes
    float offSpot;  // metres that car stands beside its spot
    bool started;
  };
  const Case cases[] = {{"all in their boxes", 0.0f, 0.0f, true},
                        {"one rolling at 1 m/s", 1.0f, 0.0f, true},
                        {"one rolling at 1.5 m/s", 1.5f, 0.0f, false},
                        {"one standing 3 m beside its box", 0.0f, 3.0f, false}};
  LinkRegistration<SlotRulesFactory> rulesMaker(rules);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    DynMan dynMan;
    LinkRegistration<DynMan> dynManLink(dynMan);
    for (const std::int32_t id : {0, 1, 2}) {
      Slot& car = *dynMan.GetSlot(id);
      car.SetId(id);
      car.vehicle.SetHoldState(1, false);
      car.Rules().gridPosition = id + 1;
      Vector3 spot;
      Vector3 angles;
      Linked<VehicleRaceControl>().GetGridSpot(car, spot, angles);
      car.vehicle.PlaceAt(spot, angles, false);
      car.vehicle.position = spot;
    }
    dynMan.RebuildActiveList();
    Vehicle& odd = dynMan.GetSlot(1)->vehicle;
    odd.worldVelocity = {test.speed * 0.6f, 0.0f, test.speed * 0.8f};
    odd.position.x += test.offSpot;
    settings.formationLap[kModeCurrent].value = 1;
    clock.clock = 0.0;
    phases.clear();
    Start(Game::kRace1);
    RunTo(24.0);
    EXPECT_EQ(game.sessionPhase, Steward::kFormationLap);  // 20 s from the formation's start at 5 s
    RunTo(26.0);
    EXPECT_EQ(game.sessionPhase == Steward::kStartLights, test.started);
  }
}

}  // namespace

namespace {

// The green of a rolling start used to fall a second into the formation,
// with the field still on its grid: now it waits for the formation lap, and
// falls a second after the front car comes within 1.75 s of the line. A
// front car first seen already much closer (a long frame, a car that closed
// up fast) would cross the line before that green: the green waits.
TEST_F(StartSequenceTest, ARollingStartGoesGreenAsTheFormationComesToTheLine) {
  struct Case {
    const char* name;
    bool safetyCarLeads;
    float secondsToLine;
    bool green;
  };
  const Case cases[] = {
      {"1.75 s before the line: it cannot reach it within the green's frame", false, 1.75f, true},
      {"1.2 s before the line: it would be over it at the green", false, 1.2f, false},
      {"behind the safety car, 1.75 s before the line", true, 1.75f, true},
      {"behind the safety car, 1.2 s before the line", true, 1.2f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    phases.clear();
    AnnouncedEvents announced;
    LinkRegistration<SoundService> soundLink(announced);
    LinkRegistration<SlotRulesFactory> rulesMaker(rules);
    DynMan dynMan;
    LinkRegistration<DynMan> dynManLink(dynMan);
    for (const std::int32_t id : {0, 1, 2}) {
      dynMan.GetSlot(id)->SetId(id);
      dynMan.GetSlot(id)->vehicle.SetHoldState(1, false);
    }
    dynMan.RebuildActiveList();
    // The safety car leads the formation until the green.
    dynMan.safetyCarCount = c.safetyCarLeads ? 1 : 0;
    dynMan.GetSlot(DynMan::kSafetyCarId)->SetId(DynMan::kSafetyCarId);
    Linked<SafetyCarControl>().active = c.safetyCarLeads;
    settings.formationLap[kModeCurrent].value = Steward::kRollingStart;
    clock.clock = 0.0;
    Start(Game::kRace1);
    RunTo(120.0);
    EXPECT_EQ(game.sessionPhase, Steward::kFormationLap);

    // The third car comes round first.
    VehicleRules& front = *rules.Find(2);
    front.sector = 2;
    front.lapDistance = track.length - c.secondsToLine * 22.0f;
    dynMan.GetSlot(2)->vehicle.worldVelocity = {0.0f, 0.0f, -22.0f};
    const double ready = clock.clock;
    RunTo(ready + 3.0);
    // The green is announced to the commentary once.
    EXPECT_EQ(std::count(announced.names.begin(), announced.names.end(), "GreenFlag"), c.green ? 1 : 0);
    if (c.green) {
      EXPECT_NEAR(PhaseTime(Steward::kGreenFlag), ready + 1.0, 2.0 * kFrame);
    } else {
      EXPECT_EQ(game.sessionPhase, Steward::kFormationLap);
      EXPECT_LT(PhaseTime(Steward::kGreenFlag), 0.0);
    }
    Linked<SafetyCarControl>() = SafetyCarControl{};
  }
}

}  // namespace

