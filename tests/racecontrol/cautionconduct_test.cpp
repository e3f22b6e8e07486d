// The start and formation judgements of the player's car: off its grid spot
// at the green, and too fast at the head of the formation; and lapping the
// field under caution found at the green.
#include <gtest/gtest.h>

#include <vector>

#include "racecontrol/lineorder/lineordercontrol.h"
#include "racecontrol/penalties/penaltybyte.h"
#include "racecontrol/rules/penaltyentry.h"
#include "standingsfixture.h"
#include "vehicle/links/racecontrollink.h"

namespace {

// Reads the judgements from the event buffer as they are raised, without delivering them, so a
// test sees the records themselves and not their later effects.
class CautionConductTest : public StandingsFixture {
 protected:
  // Car 0 the local player's, the others the computer's; every car on its
  // grid spot, standing.
  void PlayerField(std::int32_t count, std::int32_t phase) {
    Field(count, Game::kRace1, phase);
    dynMan.GetSlot(0)->entry.controlKind = 0;
    for (std::int32_t id = 0; id < count; ++id) {
      Slot& car = *dynMan.GetSlot(id);
      Vector3 spot;
      Vector3 angles;
      Linked<VehicleRaceControl>().GetGridSpot(car, spot, angles);
      car.vehicle.PlaceAt(spot, angles, false);
      // Assigned as well as passed to PlaceAt, so that the offset from the spot starts at exactly
      // zero. The velocity is cleared because the cases of one test reuse the same cars.
      car.vehicle.position = spot;
      car.vehicle.worldVelocity = {};
    }
    settings.flagRules[kModeCurrent].value = 1;
    // Comes last, so that records raised while the field is set up are not taken for judgements.
    events.Reset();
  }
  std::vector<VehicleMessage> Raised(std::int32_t messageClass, std::int32_t type) const {
    std::vector<VehicleMessage> found;
    for (std::int32_t n = 0; n < events.Count(); ++n)
      if (events.Record(n).Class() == messageClass && events.Record(n).Type() == type) found.push_back(events.Record(n));
    return found;
  }
  // The kind of the one penalty raised for the car; -1 none, 3 disqualified.
  std::int32_t Judged(std::int32_t id) const {
    // Disqualifications are looked for first, so one wins over a penalty raised for the same car.
    for (const VehicleMessage& record : Raised(3, 18))
      if (record.SlotId() == id) return 3;
    // The kind byte's place depends on the record's length: a record of 4 bytes has it at offset
    // 2, others at offset 0.
    for (const VehicleMessage& record : Raised(2, 8))
      if (record.SlotId() == id) return PenaltyByteKind(record.ReadU8(record.Length() == 4 ? 2 : 0));
    return -1;
  }

  TrackLengthStub track;
  LinkRegistration<AIDatabaseService> trackLink{track};
};

TEST_F(CautionConductTest, ACarOffItsGridSpotAtTheGreenIsJudgedByHowFar) {
  struct Case {
    const char* name;
    float offSpot;
    std::int32_t controlKind;
    std::int32_t judged;
  };
  // The judgement grows with the distance: none on the spot, then drive-through, stop-and-go and
  // disqualification at 3, 8 and 16 m. The last case repeats the 16 m with a computer's car, which
  // is found off its spot but not judged.
  const Case cases[] = {{"on its spot", 0.0f, 0, -1},
                        {"3 m off", 3.0f, 0, PenaltyEntry::kDriveThru},
                        {"8 m off", 8.0f, 0, PenaltyEntry::kStopGo},
                        {"16 m off", 16.0f, 0, 3},
                        {"a computer car 16 m off", 16.0f, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerField(2, Steward::kStartLights);
    Slot& car = *dynMan.GetSlot(0);
    car.entry.controlKind = c.controlKind;
    car.vehicle.position.x += c.offSpot;
    // The return value says only whether the car is on its spot. The first argument decides
    // whether a penalty may follow, so the computer's car returns false here and still has nothing
    // raised.
    EXPECT_EQ(Car(0).CheckFalseStart(true, false), c.offSpot == 0.0f);
    EXPECT_EQ(Judged(0), c.judged);
    // Standing in the box is judged without penalties.
    events.Reset();
    EXPECT_EQ(Car(0).CheckFalseStart(false, false), c.offSpot == 0.0f);
    EXPECT_TRUE(Raised(2, 8).empty());
  }
}

TEST_F(CautionConductTest, TheHeadOfTheFormationIsPenalisedForAcceleratingTooEarly) {
  struct Case {
    float speed;
    float penalisedAfter;
  };
  // Formation speed 22.2 m/s.
  const Case cases[] = {{50.0f, 5.0f}, {60.0f, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    PlayerField(3, Steward::kFormationLap);
    steward.lineOrder.Reset();
    LineOrderControl lines{steward, dynMan};
    // The order of adding is the order of the line, which puts car 0 at its head.
    for (const std::int32_t id : {0, 1, 2}) lines.AddToSecond(*dynMan.GetSlot(id));
    // Set once and never integrated in the loop, so the car is equally too fast at each step and
    // only the elapsed time changes.
    dynMan.GetSlot(0)->vehicle.worldVelocity = {0.0f, 0.0f, -c.speed};
    constexpr float kStep = 0.1f;
    float t = 0.0f;
    // Stops at the first judgement. The 10 s limit turns a missing penalty into a failed check
    // below and not an endless loop.
    while (Judged(0) < 0 && t < 10.0f) {
      Car(0).CheckYellowConduct(kStep, 0);
      t += kStep;
    }
    EXPECT_EQ(Judged(0), PenaltyEntry::kDriveThru);
    // The clock is advanced after the step that raised the penalty, so it reads one step more than
    // the time of the judgement. The tolerance covers one further step and the rounding of
    // repeated 0.1 s additions.
    EXPECT_NEAR(t, c.penalisedAfter + kStep, kStep + 0.01f);
  }
}

TEST_F(CautionConductTest, LappingTheFieldUnderCautionIsFoundAtTheGreen) {
  struct Case {
    std::int32_t lineLaps;
    bool penalised;
  };
  const Case cases[] = {{0, false}, {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineLaps);
    PlayerField(2, Steward::kGreenFlag);
    steward.lineOrder.Reset();
    Car(0).lineLaps = c.lineLaps;
    // A zero time step rules out anything that builds up over time, so the penalty can come only
    // from the laps counted in lineLaps.
    Car(0).CheckYellowConduct(0.0f, 1);
    const std::vector<VehicleMessage> penalties = Raised(2, 8);
    // Must stop the test on a mismatch, because the first record is read below.
    ASSERT_EQ(penalties.size(), c.penalised ? 1u : 0u);
    if (c.penalised) {
      EXPECT_EQ(penalties[0].ReadI16(0), 1);  // one lap deducted
    }
  }
}

}  // namespace
