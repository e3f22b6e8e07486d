// A car's pit record: its states and the state machine, the box arrival
// test, the stop's time model, the pit-lane rules and the pit records
// received from peers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "pitstopfixture.h"
#include "vehicle/car/vehiclesetuprecord.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/links/racecontrollink.h"

namespace {

// These session numbers choose which rules apply. A race refuses to take fuel out and disqualifies
// for running a red light, where practice allows the first and fines the second.
constexpr std::int32_t kPractice = 1;
constexpr std::int32_t kRace = 10;

// The default time model's draws with the fixture's tables: u = 0.25 and
// v = 0.5, so one wheel takes 2 x^4 with x = asin(0.5) / pi + 0.5.
float WheelTime() {
  // asin(0.5) / pi is 1/6, so x is 2/3, x^4 is about 0.1975 and a wheel takes about 0.395 s. The
  // expected times hold only while the fixture's random table starts with these draws.
  const double x = std::asin(0.5) / 3.14159265358979 + 0.5;
  return static_cast<float>(2.0 * x * x * x * x);
}

using PitStates = PitStopFixture;

// The limits are bracketed from both sides: a request lapses between 149 and 151 s, and the crew
// reports ready between 24 and 26 s after an entry. Only the player rows expect the console
// message.
TEST_F(PitStates, UnansweredRequestExpiresAndTheCrewIsReadyAfterAnEntry) {
  struct Case {
    const char* name;
    bool player;
    bool enter;      // an entry without a request, else a request
    double checkAt;  // s after the request or the entry
    std::int32_t state;
    bool crewReady;
  };
  const Case cases[] = {
      {"request kept at 149 s", false, false, 149.0, PitStopState::kRequested, false},
      {"request gone at 151 s", false, false, 151.0, PitStopState::kOnTrack, false},
      {"crew not ready 24 s after an entry", true, true, 24.0, PitStopState::kInPitLane, false},
      {"crew ready 26 s after an entry", true, true, 26.0, PitStopState::kInPitLane, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lines shown in an earlier case must not count for this one, since the check below searches
    // the collected console lines.
    console.lines.clear();
    Field(2, kRace, c.player);
    path.waypoint.kind = 1;
    PitStopState& pit = Pit(0);
    clock.clock = 1000.0;
    if (c.enter) {
      // Out of reach of its box the car cannot be taken as arrived, so the state is still
      // kInPitLane when the crew's time runs out.
      Body(0).position = {0.0f, 0.0f, 500.0f};  // far from its box
      pit.CheckPitEntry(true);
    } else {
      pit.Request();
    }
    // Step 7 is not a whole second, which is 360 steps, so the request's expiry and the crew's
    // message are shown not to wait for one.
    dynMan.stepClock = 7;
    clock.clock += c.checkAt;
    pit.UpdateTimer(clock.clock);
    EXPECT_EQ(pit.state, c.state);
    EXPECT_EQ(console.Shown("Crew Is Ready For Pitstop"), c.crewReady);
  }
}

// The allowed speed depends on where the car is. One metre short of the spot it may still roll at
// just under 2 m/s, half a metre past it only at just under 0.2. Two metres past or six metres
// short it has not arrived even when standing.
TEST_F(PitStates, ArrivalInTheBoxByDistanceAndSpeed) {
  struct Case {
    float along;  // m past the spot along its heading
    float speed;
    bool arrived;
  };
  const Case cases[] = {
      {-1.0f, 1.99f, true}, {-1.0f, 2.01f, false}, {0.5f, 0.19f, true},
      {0.5f, 0.21f, false}, {2.0f, 0.0f, false},   {-6.0f, 0.0f, false},
  };
  Field(1, kRace);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "L " << c.along << " at " << c.speed);
    ::Vehicle& car = Body(0);
    Vector3 spot;
    Vector3 angles;
    // The plain race control link supplies the spot, so the offsets are measured from the place it
    // gives and not from a position copied into the test. The angles are filled in but not used.
    VehicleRaceControl().GetPitSpot(*dynMan.GetSlot(0), spot, angles);
    // The offset is put on z because the car's identity orientation and its velocity point the
    // same way; distance and speed are then both measured along one axis.
    car.position = spot + Vector3{0.0f, 0.0f, c.along};
    car.orientation = Matrix3::Identity();
    car.worldVelocity = {0.0f, 0.0f, c.speed};
    EXPECT_EQ(Pit(0).ArrivedInBox(), c.arrived);
  }
}

TEST_F(PitStates, WaitingCarsRunOnlyOnWholeSeconds) {
  // A waiting car in the pit lane that is off the pit-lane path is taken out
  // of the lane, but only on a whole-second step.
  struct Case {
    std::int32_t step;
    bool inPitLane;
  };
  // A second is 360 steps: 360 and 720 are whole seconds and take the car out of the lane, while
  // 359 and 725 leave it there until a later step.
  for (const Case& c : {Case{359, true}, Case{360, false}, Case{725, true}, Case{720, false}}) {
    SCOPED_TRACE(c.step);
    Field(1, kRace);
    // Kind 0 puts the car off the pit-lane path, the condition for its removal; the tests that
    // need it to stay in the lane set 1.
    path.waypoint.kind = 0;
    Pit(0).PlaceInGarage();
    dynMan.stepClock = c.step;
    Pit(0).UpdateTimer(10.0);
    EXPECT_EQ(Pit(0).inPitLane, c.inPitLane);
  }
}

// Walks the state machine through request, entry and exit without a stop in the box, and checks
// what each change leaves behind: a message, a mark on the lap and a count.
TEST_F(PitStates, StateChangesGoOutOnceAndMarkTheLap) {
  Field(1, kRace);
  Pit(0).Request();
  Pit(0).Request();
  // The second request finds the car already in kRequested and must raise nothing, or peers would
  // receive the same state twice.
  EXPECT_EQ(Raised(PitStopState::kPitClass, PitStopState::kStateType), 1);
  Pit(0).CheckPitEntry(false);
  EXPECT_EQ(Pit(0).state, PitStopState::kInPitLane);
  // The mark goes on the record of the lap being driven, whose index is the number of laps
  // completed.
  EXPECT_NE(Car(0).Lap(Car(0).lapsCompleted)->driverAndPit & LapRecord::kPitBit, 0);
  Pit(0).CheckPitExit(false);
  EXPECT_EQ(Pit(0).state, PitStopState::kOnTrack);
  // The exit alone raises the count to 1 here; the car never stood in its box.
  EXPECT_EQ(Car(0).pitStops, 1);
}

// A planned stop for lap 10 is still quiet with 8 laps completed and is requested with 9, when the
// car is on its tenth lap.
TEST_F(PitStates, PlannedStopsAskOnTheLapBefore) {
  Field(1, kRace);
  session.lapLimit = 30;
  steward.raceLapLimit = 30;
  PitStopState& pit = Pit(0);
  pit.plannedStopCount = 2;
  pit.plannedStops[0].lap = 10;
  pit.plannedStops[1].lap = 20;
  Car(0).sector = 1;
  Car(0).lapsCompleted = 8;
  pit.CheckPlannedStop();
  EXPECT_EQ(pit.state, PitStopState::kOnTrack);
  EXPECT_EQ(pit.NextPlannedStopLap(), 10);
  Car(0).lapsCompleted = 9;
  pit.CheckPlannedStop();
  EXPECT_EQ(pit.state, PitStopState::kRequested);
  // With 10 laps completed the first planned stop is behind the car, so the next one reported is
  // lap 20.
  Car(0).lapsCompleted = 10;
  EXPECT_EQ(pit.NextPlannedStopLap(), 20);
}

using PitStopWork = PitStopFixture;

// PerformStop works out how long the stop takes from the menu choices, and UpdateService at the
// end time brings the fuel to its final level. Each row checks both, so a duration without the
// matching fuel change is caught.
TEST_F(PitStopWork, TimeModelCases) {
  struct Case {
    const char* name;
    std::int32_t session;
    bool smartPitcrew;
    std::int16_t stopGoSeconds;  // a pending stop/go with the item on Yes; 0 none
    std::int32_t fuelChoice;     // units asked for
    float fuelInCar;
    // A capacity of 0 sets no cap: the first rows still reach 20 units with it.
    float tank;
    bool fourTyres;
    float duration;
    float fuelAfterService;
    bool fuelMessage;
  };
  // Twenty units take 0.5 + 1 + 0.5 + 20 / 12, about 3.67 s, and the tyres 1 + 5.5 + 0.395, about
  // 6.90 s. Both jobs run side by side, so a stop with both expects the longer time and not the
  // sum.
  const float fuel20 = 0.5f + 1.0f + 2.0f * 0.25f + 20.0f / 12.0f;
  const float tyres = 1.0f + 5.5f + WheelTime();
  // A target below the fuel on board is refused in a race, with a message, and the car keeps its
  // 30 units; in practice it drops to 5 and costs no time. A target of 80 with a tank of 50 and 20
  // units on board flows 30: 2 + 30 / 12 = 4.5 s. The stop/go rows last just the penalty's 10 s.
  const Case cases[] = {
      {"four tyres and 20 units", kRace, false, 0, 20, 0.0f, 0.0f, true, std::max(fuel20, tyres), 20.0f, false},
      {"fuel alone", kRace, false, 0, 20, 0.0f, 0.0f, false, fuel20, 20.0f, false},
      {"stop/go without smart crew does no work", kRace, false, 10, 20, 0.0f, 0.0f, true, 10.0f, 0.0f, false},
      {"stop/go without a crew stops its seconds", kRace, true, 10, 0, 5.0f, 0.0f, false, 10.0f, 5.0f, false},
      {"less fuel than in the car in a race", kRace, false, 0, 5, 30.0f, 0.0f, false, 0.0f, 30.0f, true},
      {"less fuel than in the car in practice", kPractice, false, 0, 5, 30.0f, 0.0f, false, 0.0f, 5.0f, false},
      {"a target above the tank is capped", kRace, false, 0, 80, 20.0f, 50.0f, false,
       0.5f + 1.0f + 0.5f + 30.0f / 12.0f, 50.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console.lines.clear();
    // Rewinding the table gives each case the same draws, u = 0.25 and v = 0.5, on which the
    // expected durations are built.
    randomSource.position = 0;
    Field(1, c.session, true);
    settings.smartPitcrew.value = c.smartPitcrew;
    PitStopState& pit = Pit(0);
    // With a step of 1.0 the index of the fuel choice equals the units asked for, and the count of
    // 200 leaves room for the 80 of the last row.
    pit.choices[PitStopState::kFuelItem].step = 1.0;
    pit.choices[PitStopState::kFuelItem].count = 200;
    pit.choices[PitStopState::kFuelItem].current = c.fuelChoice;
    pit.choices[2].current = c.fourTyres ? 1 : 0;
    // A stop/go needs both halves: the pending penalty and the menu item offered with two choices,
    // of which index 1 is Yes.
    if (c.stopGoSeconds > 0) {
      GivePenalty(0, PenaltyEntry::kStopGo, c.stopGoSeconds);
      pit.choices[PitStopState::kStopGoItem].count = 2;
      pit.choices[PitStopState::kStopGoItem].current = 1;
    }
    ::Vehicle& car = Body(0);
    car.fuel = c.fuelInCar;
    car.upkeep.fuelCapacity = c.tank;
    clock.clock = 500.0;
    pit.serviceStart = 500.0f;
    EXPECT_NEAR(pit.PerformStop(500.0f), c.duration, 1e-4f);
    // PerformStop only returns the duration. The end time has to be stored before UpdateService is
    // called, because that is what tells it the service is over.
    pit.serviceEnd = 500.0f + c.duration;
    pit.UpdateService(pit.serviceEnd);
    EXPECT_FLOAT_EQ(car.fuel, c.fuelAfterService);
    EXPECT_EQ(console.Shown("Fuel cannot be removed during qualifying or race"), c.fuelMessage);
  }
}

// A fill rate of 0 or below must behave like the default of 12 a second, so the three rates share
// one expected result.
TEST_F(PitStopWork, FuelFlowsAtTheFillRateAndABadRateTakesTheDefault) {
  for (const float rate : {12.0f, 0.0f, -3.0f}) {
    SCOPED_TRACE(rate);
    randomSource.position = 0;
    Field(1, kRace, true);
    PitStopState& pit = Pit(0);
    pit.config.FuelTime[0] = rate;
    pit.choices[PitStopState::kFuelItem].step = 1.0;
    pit.choices[PitStopState::kFuelItem].count = 100;
    // Sixty units at 12 a second flow for 5 s, so the check after 2 s of flow falls in the middle
    // of the filling and sees 24 units, not the full amount.
    pit.choices[PitStopState::kFuelItem].current = 60;
    Body(0).fuel = 0.0f;
    pit.serviceStart = 100.0f;
    const float duration = pit.PerformStop(100.0f);
    // Dividing the units by a rate of 0 would give an infinite duration, and the service would
    // then have no end.
    EXPECT_TRUE(std::isfinite(duration));
    pit.serviceEnd = 100.0f + duration;
    // 1 s before the flow plus the 0.5 s draw; 2 s of flow at 12 a second.
    pit.UpdateService(100.0f + 1.5f + 2.0f);
    EXPECT_NEAR(Body(0).fuel, 24.0f, 1e-3f);
  }
}

// All four tyres are asked for, but with DamagedTiresOnly just the worn wheel gets a new tyre. The
// stop still lasts the 6.90 s of the four-tyre change in the time model cases.
TEST_F(PitStopWork, DamagedTyresOnlyChangesTheDamagedYetTimesAllFour) {
  Field(1, kRace, true);
  PitStopState& pit = Pit(0);
  pit.config.DamagedTiresOnly = true;
  pit.choices[2].current = 1;
  // Items 19 to 22 hold the tyre pressures. Their base of 150 turns up on a wheel once it is
  // changed, which tells the changed wheel from an untouched one.
  for (std::int32_t item = 19; item <= 22; ++item) pit.choices[static_cast<std::size_t>(item)].base = 150.0;
  ::Vehicle& car = Body(0);
  // Wear counts down: 0.01 is a tyre that is nearly gone and treated as damaged, while 1.0 is a
  // sound one.
  car.body.wheels[2].wear = 0.01f;
  const float before = car.wheels[0].pressure;
  pit.serviceStart = 500.0f;  // long after the crew was called: no preparation
  EXPECT_NEAR(pit.PerformStop(500.0f), 1.0f + 5.5f + WheelTime(), 1e-4f);
  EXPECT_FLOAT_EQ(car.wheels[2].pressure, 150.0f);
  EXPECT_FLOAT_EQ(car.wheels[0].pressure, before);
}

// For a damaged wheel that no chosen item covers, the smart crew picks the smallest offered item
// that holds it: the wheel's own, then a pair, then all four. It sets that item to the compound
// already on the car.
TEST_F(PitStopWork, SmartCrewFitsTheSameCompoundOnDamagedWheels) {
  // The fixture's brand: Soft (0), Hard (1), Wet (2); in a race all three are
  // offered, as choices 1, 2 and 3.
  struct Case {
    const char* name;
    bool smart;
    std::uint8_t damaged;      // wheel bits: front left, front right, rear left, rear right
    std::uint32_t notOffered;  // tyre item bits
    std::array<std::int32_t, 11> asked;      // the tyre items' choices before the stop
    std::array<std::int32_t, 11> after;      // and after it
    std::array<std::int32_t, 4> fitted;      // each wheel's compound after the stop (all ran on Hard)
  };
  constexpr std::int32_t H = 1;
  // A choice is the compound's index plus one, since 0 means no change: Hard is compound 1 and so
  // choice 2. Item 2 is all four tyres, 3 the front pair, 5 the left side, 7 and 8 the front left
  // and right. The mask 0x7F8 covers items 3 to 10, which leaves only item 2 for the damaged rear
  // right.
  const Case cases[] = {
      {"without the setting nothing is changed", false, 0x1, 0, {}, {}, {H, H, H, H}},
      {"a damaged front left takes its own item", true, 0x1, 0, {}, {0, 0, 0, 0, 0, 0, 0, 2}, {H, H, H, H}},
      {"without the single item, the front pair", true, 0x1, 1u << 7, {}, {0, 0, 0, 2}, {H, H, H, H}},
      {"only all four offered: all four", true, 0x8, 0x7F8, {}, {0, 0, 2}, {H, H, H, H}},
      {"a wheel already asked for keeps the menu's tyre", true, 0x1, 0, {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1},
       {0, H, 0, H}},
      {"two damaged fronts share the front pair", true, 0x3, 1u << 7 | 1u << 8, {}, {0, 0, 0, 2}, {H, H, H, H}},
      {"a pair already asked for keeps its compound", true, 0x3, 1u << 7 | 1u << 8, {0, 0, 0, 1}, {0, 0, 0, 1},
       {0, 0, H, H}},
      {"sound tyres are left", true, 0x0, 0, {}, {}, {H, H, H, H}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    randomSource.position = 0;
    Field(1, kRace);
    settings.smartPitcrew.value = c.smart;
    PitStopState& pit = Pit(0);
    ::Vehicle& car = Body(0);
    car.fuel = 50.0f;  // no fuel asked for
    car.fittedCompound = {H, H, H, H};
    for (std::int32_t w = 0; w < 4; ++w)
      car.body.wheels[static_cast<std::size_t>(w)].wear = (c.damaged & (1u << w)) != 0 ? 0.01f : 1.0f;
    for (std::int32_t item = 2; item <= 10; ++item) {
      PitChoice& choice = pit.choices[static_cast<std::size_t>(item)];
      // Each bit of the mask stands for the item of the same number, so 1 shifted by 7 withdraws
      // the front left tyre's own item.
      choice.available = (c.notOffered & (1u << item)) != 0 ? 0 : 1;
      choice.current = c.asked[static_cast<std::size_t>(item)];
    }
    const float duration = pit.PerformStop(0.0f);
    for (std::int32_t item = 2; item <= 10; ++item)
      EXPECT_EQ(pit.choices[static_cast<std::size_t>(item)].current, c.after[static_cast<std::size_t>(item)])
          << "item " << item;
    EXPECT_EQ(car.fittedCompound, c.fitted);
    // If no tyre item is set after the stop, no tyre work was done, and with no fuel asked for
    // either the stop must last 0 s.
    const bool tyres = c.after != std::array<std::int32_t, 11>{};
    EXPECT_NEAR(duration, tyres ? 1.0f + 5.5f + WheelTime() : 0.0f, 1e-4f);
  }
}

TEST_F(PitStopWork, SmartCrewLeavesAWheelWhoseCompoundIsNotOffered) {
  // Only the locked Soft and the wet tyres may go on; the car runs on Hard,
  // or on nothing the brand knows.
  for (const std::int32_t fitted : {1, -1}) {
    SCOPED_TRACE(fitted);
    Field(1, kRace);
    settings.smartPitcrew.value = true;
    Car(0).lockedCompounds = {0, 0, 0, 0};
    PitStopState& pit = Pit(0);
    pit.config.CompoundRestrictions = 1;
    ::Vehicle& car = Body(0);
    car.fuel = 50.0f;
    car.fittedCompound = {fitted, 0, 0, 0};
    car.body.wheels[0].wear = 0.01f;
    // The crew would rather leave the worn tyre on than put on a compound the car was not running,
    // so there is no work, no time and no menu change.
    EXPECT_EQ(pit.PerformStop(0.0f), 0.0f);
    EXPECT_EQ(pit.choices[7].current, 0);
    EXPECT_EQ(car.fittedCompound[0], fitted);
  }
}

TEST_F(PitStopWork, RepairsGoOutAsRecords) {
  struct Case {
    std::int32_t level;
    int bodyRecords, allRecords;
  };
  // Level 1 sends the body repair record and level 2 the record for the whole car, never both, so
  // a peer applies one repair for one stop.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 0, 1}}) {
    SCOPED_TRACE(c.level);
    events.Reset();
    Field(1, kRace);
    Pit(0).choices[PitStopState::kDamageItem].current = c.level;
    Pit(0).PerformStop(0.0f);
    EXPECT_EQ(Raised(PitStopState::kPitClass, PitStopState::kRepairBodyType), c.bodyRecords);
    EXPECT_EQ(Raised(PitStopState::kPitClass, PitStopState::kRepairAllType), c.allRecords);
  }
}

// The heights are asked for after PerformStop, which plans the work, and on the same clock as
// serviceStart. The front jack has not moved at 0.1 s, is halfway up at 0.5 s, fully up at 2 s and
// down again long after the stop.
TEST_F(PitStopWork, JacksLiftTheChangedWheelsOnTheirRamps) {
  Field(1, kRace, true);
  PitStopState& pit = Pit(0);
  pit.choices[3].current = 1;  // front pair
  pit.serviceStart = 0.0f;
  pit.PerformStop(0.0f);
  EXPECT_EQ(pit.JackHeights(0.1f)[0], 0.0f);
  EXPECT_NEAR(pit.JackHeights(0.5f)[0], PitStopState::kJackHeight / 2.0f, 1e-5f);
  const std::array<float, 4> lifted = pit.JackHeights(2.0f);
  EXPECT_FLOAT_EQ(lifted[1], PitStopState::kJackHeight);
  // Wheel 2 is at the rear and not part of the front pair, so its end of the car stays on the
  // ground.
  EXPECT_EQ(lifted[2], 0.0f);
  EXPECT_EQ(pit.JackHeights(60.0f)[0], 0.0f);
}

// The choice counts through the allowed compounds, not through the brand's whole list. Locked to
// Hard, the allowed ones are Hard and Wet, so choice 1 is compound 1, choice 2 is compound 2 and
// choice 3 points past the end.
TEST_F(PitStopWork, TyresFittedAreTheCompoundsTheMenuAllows) {
  struct Case {
    const char* name;
    std::int32_t restrictions;  // bit 0: only the locked compound and the wet ones
    std::int32_t choice;        // of the front pair
    std::int32_t fitted;        // compound on both front wheels; -1 none fitted
  };
  const Case cases[] = {
      {"free choice: the second of the brand", 0, 2, 1},
      {"locked to Hard: the first choice is Hard", 1, 1, 1},
      {"locked to Hard: then the wet compound", 1, 2, 2},
      {"a choice beyond those allowed fits nothing", 1, 3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field(1, kRace);
    Car(0).lockedCompounds = {1, 1, 1, 1};
    PitStopState& pit = Pit(0);
    pit.config.CompoundRestrictions = c.restrictions;
    pit.choices[3].current = c.choice;
    ::Vehicle& car = Body(0);
    // Starting from -1 shows which wheels were touched: the rear pair must keep it, and so must
    // the front when the choice fits nothing.
    car.fittedCompound = {-1, -1, -1, -1};
    pit.PerformStop(0.0f);
    EXPECT_EQ(car.fittedCompound, (std::array<std::int32_t, 4>{c.fitted, c.fitted, -1, -1}));
    // The item counts as done only if a tyre went on; a choice past the allowed compounds leaves
    // its flag at 0.
    EXPECT_EQ(pit.doneFlags[3], c.fitted >= 0 ? 1 : 0);
  }
}

// Each item must write its choice into one set-up value and leave the others alone. Work is done
// only when the choice differs from what the car already carries.
TEST_F(PitStopWork, SetUpItemsTurnTheCarsSetUp) {
  struct Case {
    std::int32_t item;
    std::int32_t setupValue;
    std::int32_t applied;  // the choice on the car before the stop
  };
  const Case cases[] = {
      {11, VehicleSetup::kLeftFenderFlare, 1}, {12, VehicleSetup::kRightFenderFlare, 1},
      {13, VehicleSetup::kFW, 1},              {14, VehicleSetup::kRW, 1},
      {16, VehicleSetup::kWedge, 1},           {17, VehicleSetup::kRadiator, 1},
      {18, VehicleSetup::kRightTrackBar, 1},   {13, VehicleSetup::kFW, 4},  // already fitted: no work
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "item " << c.item << " applied " << c.applied);
    Field(1, kRace);
    ::Vehicle& car = Body(0);
    car.fuel = 50.0f;  // no fuel asked for
    car.setup = std::make_unique<VehicleSetupRecord>();
    // The car owns the record, so this reference is good only as long as its set-up is not
    // replaced.
    VehicleSetup& values = *car.setup->Values();
    // All general values start at the same setting, so one written by mistake stands out in the
    // loop at the end.
    for (std::int32_t n = 0; n < VehicleSetup::kGeneralValueCount; ++n) {
      values.General(n).Count = 6;
      values.General(n).Setting = c.applied;
    }
    PitChoice& item = Pit(0).choices[static_cast<std::size_t>(c.item)];
    item.count = 6;
    item.current = 4;
    item.applied = c.applied;
    const float duration = Pit(0).PerformStop(0.0f);
    const bool work = c.applied != 4;
    EXPECT_EQ(Pit(0).doneFlags[static_cast<std::size_t>(c.item)], work ? 1 : 0);
    EXPECT_EQ(item.applied, 4);
    EXPECT_EQ(duration > 0.0f, work);
    for (std::int32_t n = 0; n < VehicleSetup::kGeneralValueCount; ++n)
      EXPECT_EQ(values.General(n).Setting, n == c.setupValue ? 4 : c.applied) << "set-up value " << n;
  }
}

TEST_F(PitStopWork, BodyDamageLengthensTheDriverChangeAndTheWholeCarRepair) {
  struct Case {
    const char* name;
    bool driverChange;
    std::int32_t repair;  // DAMAGE choice
    float drag;           // above the undamaged 0.3; 0.45 the most damage adds
    bool wheelOff;
    float duration;
  };
  const float u = 0.25f;
  const Case cases[] = {
      {"driver change, car as new", true, 0, 0.0f, false, u * 1.5f + 11.0f},
      {"driver change, half the drag damage", true, 0, 0.225f, false, u * 1.5f + 4.0f * 0.5f + 11.0f},
      {"body repair of a car without a wheel: the body time", false, 1, 0.0f, true, 8.5f + u},
      {"full repair of a car without a wheel", false, 2, 0.0f, true, 90.0f + u},
      {"full repair of light damage: the body time", false, 2, 0.0225f, false, 8.5f + u},
      {"full repair of heavy drag damage", false, 2, 0.36f, false, 0.8f * 90.0f + u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    randomSource.position = 0;
    Field(1, kRace);
    PitStopState& pit = Pit(0);
    ::Vehicle& car = Body(0);
    car.fuel = 50.0f;  // no fuel asked for
    car.body.params.undamagedDrag = 0.3f;
    car.body.params.dragCoefficient = 0.3f + c.drag;
    for (::Vehicle::Wheel& wheel : car.wheels) wheel.attached = true;
    // A missing wheel counts as full damage for the whole-car repair, 90 s, but does not lengthen
    // the body repair.
    car.wheels[2].attached = !c.wheelOff;
    if (c.driverChange) pit.choices[PitStopState::kDriverItem].current = 1;
    pit.choices[PitStopState::kDamageItem].current = c.repair;
    EXPECT_NEAR(pit.PerformStop(0.0f), c.duration, 1e-4f);
  }
}

// One service is followed through its times in order, so the cases share the car and the pit state
// and are not set up afresh.
TEST_F(PitStopWork, TheCarStandsOnTheJacksThroughTheService) {
  Field(1, kRace, true);
  PitStopState& pit = Pit(0);
  ::Vehicle& car = Body(0);
  pit.choices[4].current = 1;  // rear pair
  pit.serviceStart = 100.0f;
  pit.serviceEnd = 100.0f + pit.PerformStop(100.0f);
  struct Case {
    float at;
    std::array<float, 4> heights;
  };
  const float h = PitStopState::kJackHeight;
  // The rear jack goes up from s + T1 - T0 + 1.0 = 101 s to 101.6 s.
  const Case cases[] = {
      {100.5f, {0.0f, 0.0f, 0.0f, 0.0f}},
      {101.3f, {0.0f, 0.0f, h / 2.0f, h / 2.0f}},
      {104.0f, {0.0f, 0.0f, h, h}},
      {pit.serviceEnd, {0.0f, 0.0f, 0.0f, 0.0f}},  // the service ends: down again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    pit.UpdateService(c.at);
    for (std::size_t w = 0; w < 4; ++w) EXPECT_NEAR(car.jackHeights[w], c.heights[w], 1e-5f) << w;
  }
}

using PitLane = PitStopFixture;

// Without a caution the lane is open. In yellow state 3 it opens to cars less than a full lap
// behind the leader: one lap down at 1200 m is within a lap of the leader at 1000 m, at 800 m it
// is not. A pitsClosedLaps of 99 closes the lane in states 3 and 5, where 0 leaves it open.
TEST_F(PitLane, OpenUnderCautionByStateAndLapsDown) {
  struct Case {
    std::uint32_t yellow;
    std::int32_t closedLaps;
    std::int32_t lapsDown;
    float lapDistance;  // the leader is at 1000 m
    bool open;
  };
  const Case cases[] = {
      {0, 0, 3, 0.0f, true},    {1, 0, 0, 0.0f, false},    {2, 0, 0, 0.0f, false},
      {7, 0, 0, 0.0f, false},   {5, 0, 3, 0.0f, true},     {5, 99, 0, 0.0f, false},
      {3, 0, 0, 0.0f, true},    {3, 0, 1, 1200.0f, true},  {3, 0, 1, 800.0f, false},
      {3, 0, 2, 1500.0f, false}, {3, 99, 0, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "yellow " << c.yellow << " down " << c.lapsDown);
    Field(2, kRace);
    steward.closePits = true;
    steward.yellowState = c.yellow;
    steward.pitsClosedLaps = c.closedLaps;
    // Puts slot 1 in first place, which makes it the leader that slot 0 is measured against.
    steward.places.slots[0] = 1;
    Car(1).lapsCompleted = 10;
    Car(1).lapDistance = 1000.0f;
    Car(0).lapsCompleted = 10 - c.lapsDown;
    Car(0).lapDistance = c.lapDistance;
    EXPECT_EQ(Pit(0).IsPitLaneOpen(), c.open);
  }
}

// A missing key and the value 0 both bring the penalty, while 3 and -1 bring none.
TEST_F(PitLane, ClosedPitPenaltyByTheModKey) {
  struct Case {
    const char* value;  // null: no key
    int penalties;
  };
  for (const Case& c : {Case{nullptr, 1}, Case{"3", 0}, Case{"0", 1}, Case{"-1", 0}}) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "missing");
    // The tree is shared by the cases, so the key of the one before must go or the missing-key
    // behaviour would not be tested.
    dataTree.DeleteChildren();
    if (c.value != nullptr) ModKey("ClosedPitPenalty", c.value);
    Field(1, kRace, true);
    steward.closePits = true;
    steward.yellowState = 2;
    Pit(0).CheckPitEntry(true);
    // Whether the lane was open is remembered at the entry, and the penalty only follows when the
    // service ends.
    EXPECT_FALSE(Pit(0).laneOpenAtEntry);
    events.Reset();
    Pit(0).serviceEnd = 10.0f;
    Pit(0).UpdateService(10.0f);
    EXPECT_EQ(Raised(VehicleRules::kPenaltyClass, VehicleRules::kPenaltyType), c.penalties);
  }
}

// Flag rules of 0 ignore the red light. Otherwise running it disqualifies in a race, and in
// practice costs a fine of 100.
TEST_F(PitLane, RedLightsAndFlagRules) {
  struct Case {
    std::int32_t session;
    std::int32_t flagRules;
    bool entry;  // the pit-in light red, else the pit-out light
    std::int32_t finishStatus;
    float fines;
  };
  const Case cases[] = {
      {kRace, 0, true, VehicleRules::kNotFinished, 0.0f},
      {kRace, 1, true, VehicleRules::kDisqualified, 0.0f},
      {kRace, 2, false, VehicleRules::kDisqualified, 0.0f},
      {kPractice, 1, true, VehicleRules::kNotFinished, 100.0f},
      {kPractice, 0, false, VehicleRules::kNotFinished, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "session " << c.session << " flag rules " << c.flagRules);
    Field(1, c.session, true);
    settings.flagRules[kModeCurrent].value = c.flagRules;
    // Only one of the two lights is red, yet both the entry and the exit are run, so the green one
    // must bring no punishment.
    steward.pitInLight.sentState = c.entry ? Steward::kPitClosed : Steward::kPitOpen;
    steward.pitOutLight.sentState = c.entry ? Steward::kPitOpen : Steward::kPitClosed;
    Pit(0).CheckPitEntry(true);
    Pit(0).CheckPitExit(true);
    EXPECT_EQ(Car(0).finishStatus, c.finishStatus);
    EXPECT_FLOAT_EQ(Car(0).fines, c.fines);
  }
}

// A drive-through is served at the exit only if the car did not stop in its box and entered
// without a caution.
TEST_F(PitLane, DriveThroughIsServedByDrivingThrough) {
  struct Case {
    bool stopped;
    std::uint32_t yellowAtEntry;
    int served;
  };
  for (const Case& c : {Case{false, 0, 1}, Case{true, 0, 0}, Case{false, 2, 0}}) {
    SCOPED_TRACE(::testing::Message() << "stopped " << c.stopped << " yellow " << c.yellowAtEntry);
    Field(1, kRace, true);
    GivePenalty(0, PenaltyEntry::kDriveThru, 0);
    steward.yellowState = c.yellowAtEntry;
    Pit(0).CheckPitEntry(true);
    // The caution is over before the exit in each case, so the third row shows that the yellow
    // state at the entry decides.
    steward.yellowState = 0;
    Pit(0).stoppedInBox = c.stopped;
    events.Reset();
    Pit(0).CheckPitExit(true);
    EXPECT_EQ(Raised(VehicleRules::kPenaltyClass, VehicleRules::kServeType), c.served);
  }
}

using PitRecords = PitStopFixture;

// A state record is taken only from the node that drives the car it names. Even the host is
// refused, and so is a state number outside the known ones.
TEST_F(PitRecords, StateRecordsOnlyFromTheCarsOwnMachine) {
  // Node 1 hosts, node 2 drives slot 2; slots 2 and 3 are driven elsewhere.
  struct Case {
    std::int32_t node;
    std::int32_t slot;
    std::uint8_t state;
    std::int32_t expected;
  };
  const Case cases[] = {
      {2, 2, 2, 2},  // the owner
      {2, 3, 2, 0},  // a peer for another car
      {1, 2, 2, 0},  // the host does not drive it
      {2, 2, 5, 0},  // no such state
      {3, 2, 4, 0},  // an administrator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "node " << c.node << " slot " << c.slot << " state " << int{c.state});
    Field(4, kRace);
    dynMan.GetSlot(2)->entry.controlKind = 2;
    dynMan.GetSlot(3)->entry.controlKind = 2;
    VehicleMessage record;
    record.header = VehicleMessage::MakeHeader(PitStopState::kPitClass, 0, PitStopState::kStateType, 1, c.slot, kRace);
    // The new state travels in the first byte of the record; the car it concerns is named by the
    // slot in the header.
    record.WriteU8(0, c.state);
    record.sourceNode = c.node;
    dispatcher.Deliver(record, true);
    EXPECT_EQ(Pit(c.slot).state, c.expected);
    // The other remote car is checked too, so a record applied to the wrong slot would be noticed.
    EXPECT_EQ(Pit(c.slot == 2 ? 3 : 2).state, 0);
  }
}

// Unlike a state change, a repair is also accepted from the host, node 1, besides the car's own
// machine, node 2.
TEST_F(PitRecords, RepairRecordsFromTheOwnerOrTheHost) {
  struct Case {
    std::int32_t node;
    bool repaired;
  };
  for (const Case& c : {Case{1, true}, Case{2, true}, Case{3, false}, Case{4, false}}) {
    SCOPED_TRACE(c.node);
    Field(3, kRace);
    ::Vehicle& car = Body(2);
    // Bit 4 marks part 4 as broken off; a repair that is accepted puts it back, and a refused one
    // leaves it detached.
    car.detachedParts = 1u << 4;
    VehicleMessage record;
    record.header = VehicleMessage::MakeHeader(PitStopState::kPitClass, 0, PitStopState::kRepairBodyType, 0, 2, kRace);
    record.sourceNode = c.node;
    dispatcher.Deliver(record, true);
    EXPECT_EQ(car.PartAttached(4), c.repaired);
  }
}

}  // namespace
