// The in-car pit menu on a car's own pit record: loading it from a setup,
// the choices race control and the car's damage set, the tyre compounds the
// rules and the weather allow, the value texts in both units, and the
// locked-compounds record between machines.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "carrulesfixture.h"
#include "foundation/messages/vehiclemessage.h"
#include "racecontrol/pitstops/lockedcompounds.h"
#include "racecontrol/pitstops/pitmenu.h"
#include "racecontrol/pitstops/pitmenuitems.h"
#include "racecontrol/pitstops/pitstopstate.h"
#include "racecontrol/receipt/racecontrolreceipts.h"
#include "racecontrol/steward.h"
#include "tempfolder.h"
#include "vehicle/car/vehiclesetuprecord.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/tyres/tirebrand.h"
#include "vehicle/tyres/tiremanager.h"
#include "world/events/receivedmessages.h"
#include "world/weather/weather.h"

namespace {

// Builds one pit record on slot 2 and checks it through its choices, their texts and the car's
// rules. A test sets its inputs in the settings, session, weather or rules, calls a loader or
// setter on the record, then compares the choice's count and current value. PitMenu::FormatValue
// has to run before a text is read, since the setters change numbers and the texts are written
// from them. Table rows share one record, so state that would carry over is set again in each row.
// The locked-compounds tests add a dispatcher round trip, from a locally raised record to one
// received from a chosen node.
constexpr std::int32_t kCar = 2;  // node 2 drives it, node 1 hosts

class PitMenuTest : public CarRulesFixture {
 protected:
  // The members are built before this body runs, so pit already refers to slot 2 and the tyre
  // manager is already linked when Field and LoadBrand are called.
  PitMenuTest() {
    Field(4, 1);
    const std::string path = folder / "Test.tbc";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before LoadBrand reads it. The order gives the compound numbers the tests rely on: Soft 0,
    // Hard 1, Wet 2.
    std::ofstream(path) << "[COMPOUND]\nName=\"Soft\"\n\n[COMPOUND]\nName=\"Hard\"\n\n"
                        << "[COMPOUND]\nName=\"Wet\"\nWetWeather=1\n\n";
    brand = tyres.LoadBrand(path.c_str());
    for (std::int32_t id = 0; id < 4; ++id) dynMan.GetSlot(id)->vehicle.tyreBrand = brand;
    // The record keeps its own brand pointer beside the vehicle's, so both are set; the compound
    // choices and the check of received locks need a brand.
    pit.tyreBrand = brand;
  }

  std::string Text(std::int32_t item) const { return pit.choices[static_cast<std::size_t>(item)].text.data(); }
  PitChoice& Item(std::int32_t item) { return pit.choices[static_cast<std::size_t>(item)]; }
  // The names of the compounds an item offers, after "No Change".
  std::vector<std::string> Offered(std::int32_t item) {
    // The count depends on the rules, session and weather of the moment, so it is worked out again
    // before the loop reads it. Choice 0 is "No Change" and has no compound to name, hence the
    // start at 1.
    pit.CountCompoundChoices();
    std::vector<std::string> names;
    for (std::int32_t n = 1; n < Item(item).count; ++n) names.push_back(pit.GetCompoundChoice(n, item)->name);
    return names;
  }

  TempFolder folder;
  TireManager tyres;
  const TireBrand* brand = nullptr;
  Weather weather;
  // Declared before pit, which takes a reference to it on construction; members are destroyed in
  // reverse order, so pit goes first.
  Steward steward;
  PitStopState pit{*dynMan.GetSlot(kCar), steward};

 private:
  LinkRegistration<Weather> weatherLink_{weather};
  LinkRegistration<TireManager> tyresLink_{tyres};
};

TEST_F(PitMenuTest, FuelRangeFromTheSetup) {
  struct Case {
    const char* name;
    bool relative;
    double step;
    double base, expectedBase;
    std::int32_t expectedCount;
  };
  const Case cases[] = {
      {"absolute amounts stay", false, 1.0, 10.0, 10.0, 91},
      {"amounts to add: the choices below the base join", true, 1.0, 10.0, 0.0, 101},
      {"a step below 0.001 counts as 0.001", true, 0.0001, 0.01, 0.0, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.relativeFuelStrategy.value = c.relative ? 1 : 0;
    VehicleSetup setup;
    GarageValue& fuel = setup.General(VehicleSetup::kFuel);
    fuel.Min = c.base;
    fuel.Step = c.step;
    fuel.Count = 91;
    // The stop's setting is taken as the choice number as it stands: it stays 30 even when the
    // base moves down and choices are added below it.
    setup.pitStops[VehicleSetup::kPitstop1].Setting = 30;
    pit.LoadFromSetup(setup, false);
    EXPECT_EQ(Item(kPitFuel).base, c.expectedBase);
    EXPECT_EQ(Item(kPitFuel).count, c.expectedCount);
    EXPECT_EQ(Item(kPitFuel).current, 30);
    EXPECT_EQ(Item(kPitFuel).wraps, 0);
  }
}

// The choice is the amount less the base, divided by the step, rounded and held within 0 to count
// - 1: 20.6 gives 21 and 500 gives 100. An amount that is not a number gives 0.
TEST_F(PitMenuTest, FuelChoiceNearestTheAmount) {
  struct Case {
    double step;
    float amount;
    std::int32_t expected;
  };
  const Case cases[] = {
      {1.0, 20.4f, 20},  {1.0, 20.6f, 21}, {1.0, -5.0f, 0}, {1.0, 500.0f, 100},
      {0.0, 20.0f, 0},  // no step: the first choice, no division
      {1.0, std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    Item(kPitFuel).base = 0.0;
    Item(kPitFuel).step = c.step;
    Item(kPitFuel).count = 101;
    // Starts from a choice no row expects, so a call that left the value alone would show up.
    Item(kPitFuel).current = 7;
    pit.SetFuelChoice(c.amount);
    EXPECT_EQ(Item(kPitFuel).current, c.expected);
  }
}

TEST_F(PitMenuTest, StopGoOffersYesOnlyWhileAPenaltyIsPending) {
  // Without a penalty the item has a single choice, so stepping forward and back below must leave
  // it at 0.
  pit.SetStopGo(false);
  PitMenu::FormatValue(pit);
  EXPECT_EQ(Text(kPitStopGo), "N/A");
  pit.NextValue(kPitStopGo);
  pit.PreviousValue(kPitStopGo);
  EXPECT_EQ(Item(kPitStopGo).current, 0);

  VehicleRules& rules = Car(kCar);
  rules.penaltyCount = 1;
  rules.penalties[0] = {PenaltyEntry::kStopGo, 1, 10};
  // Offering the item for the first time also selects Yes, as the text below shows.
  pit.SetStopGo(true);
  EXPECT_EQ(Item(kPitStopGo).count, 2);
  PitMenu::FormatValue(pit);
  EXPECT_EQ(Text(kPitStopGo), "Yes (1 Lap)");
  Item(kPitStopGo).current = 0;
  pit.SetStopGo(true);  // already offered: the player's No stays
  // The laps are read from the penalty when the text is written: no setter runs between this
  // change and the new text, which also turns to the plural.
  rules.penalties[0].lapsLeft = 3;
  PitMenu::FormatValue(pit);
  EXPECT_EQ(Text(kPitStopGo), "No (3 Laps)");
}

TEST_F(PitMenuTest, DriverSwapAmongTheSlotsDrivers) {
  struct Case {
    std::int32_t drivers, driver, count, current;
    const char* text;
  };
  const Case cases[] = {
      {2, 1, 2, 1, "B Longsurname"},  // the abbreviation cut to 11
      {2, 5, 2, 0, "A Driver"},
      {2, -1, 2, 0, "A Driver"},
      {0, 0, 1, 0, "A Driver"},  // a slot without names still offers one choice
  };
  Slot& slot = pit.Owner();
  slot.drivers[0].abbreviation = "A Driver";
  slot.drivers[1].abbreviation = "B Longsurname";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    slot.driverCount = c.drivers;
    // A driver number outside the slot's list falls back to 0, as 5 and -1 do with two drivers.
    // The applied value follows the current one, so a fresh load asks for no swap.
    pit.SetDriverSwap(c.driver);
    EXPECT_EQ(Item(kPitDriver).count, c.count);
    EXPECT_EQ(Item(kPitDriver).current, c.current);
    EXPECT_EQ(Item(kPitDriver).applied, c.current);
    PitMenu::FormatValue(pit);
    EXPECT_EQ(Text(kPitDriver), std::string(c.text).substr(0, 11));
  }
}

// A raise is capped at the car's highest level and never lowers the current one, except that level
// 0 clears it. Level 2 on a car whose highest is 1 gives current 1 and count 2, which is "No" plus
// one repair.
TEST_F(PitMenuTest, RepairLevelWithinTheCarsHighest) {
  struct Case {
    const char* name;
    std::int32_t highest;
    bool offered;
    std::vector<std::int32_t> raises;
    std::int32_t count, current;
    const char* text;
  };
  const Case cases[] = {
      {"a body-only car offers body repair for a mechanical damage", 1, true, {2}, 2, 1, "Repair Body"},
      {"everything", 2, true, {2}, 3, 2, "Repair All"},
      {"a lower level keeps the higher", 2, true, {2, 1}, 3, 2, "Repair All"},
      {"level 0 clears", 2, true, {2, 0}, 1, 0, "N/A"},
      {"no DAMAGE item", 2, false, {2}, 1, 0, "N/A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pit.config.DamageLevel = c.highest;
    // Clears the level raised by the row before; otherwise the rule that the higher level stays
    // would carry it into this row.
    Item(kPitDamage).Reset();
    Item(kPitDamage).available = c.offered ? 1 : 0;
    for (const std::int32_t level : c.raises) pit.RaiseRepairLevel(level);
    EXPECT_EQ(Item(kPitDamage).count, c.count);
    EXPECT_EQ(Item(kPitDamage).current, c.current);
    EXPECT_EQ(pit.PendingRepairLevel(), c.current);
    PitMenu::FormatValue(pit);
    EXPECT_EQ(Text(kPitDamage), c.text);
  }
}

// With restrictions on, wet compounds are left out before rain in practice and qualifying but stay
// on offer in the race. A lock narrows only the dry ones: lock 1 in the race leaves Hard and Wet.
// Lock 7 is outside the three compounds, so it narrows nothing.
TEST_F(PitMenuTest, CompoundsTheRulesAndWeatherAllow) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* name;
    std::int32_t restrictions;
    std::int32_t sessionType;
    bool rained;
    std::int32_t locked;
    std::int32_t item;
    Names expected;
  };
  const Case cases[] = {
      {"free choice: every compound", 0, 1, false, 1, kPitAllTires, {"Soft", "Hard", "Wet"}},
      {"practice before rain: dry ones", 1, 1, false, -1, kPitAllTires, {"Soft", "Hard"}},
      {"practice after rain: wet ones too", 1, 1, true, -1, kPitAllTires, {"Soft", "Hard", "Wet"}},
      {"qualifying before rain", 1, 5, false, -1, kPitFrontTires, {"Soft", "Hard"}},
      {"race: the locked dry one and the wet", 1, 10, false, 1, kPitFrontLeftTire, {"Hard", "Wet"}},
      {"a locked compound the brand lacks: every dry one", 1, 6, false, 7, kPitFrontTires, {"Soft", "Hard"}},
      {"the rear items read the rear position", 1, 10, false, 1, kPitRearTires, {"Soft", "Hard", "Wet"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.sessionType = c.sessionType;
    weather.wetSession = c.rained;
    pit.config.CompoundRestrictions = c.restrictions;
    // The first two entries are the front wheels and the last two the rear. Only the front is
    // locked here, which is why the rear item in the last row still offers both dry compounds.
    Car(kCar).lockedCompounds = {c.locked, c.locked, -1, -1};
    EXPECT_EQ(Offered(c.item), c.expected);
  }
}

TEST_F(PitMenuTest, GarageCompoundSnapsToAnAllowedOne) {
  pit.config.CompoundRestrictions = 1;
  game.sessionType = 5;
  struct Case {
    std::int32_t locked, wheel, compound, expected;
  };
  const Case cases[] = {
      {-1, 0, 1, 1},  // allowed: kept
      {1, 0, 0, 1},   // front locked to Hard
      {-1, 3, 2, 0},  // no wet before rain: the first allowed
      {-1, 7, 2, 2},  // no such wheel: kept
  };
  for (const Case& c : cases) {
    Car(kCar).lockedCompounds = {c.locked, c.locked, -1, -1};
    // The wheel counts 0 to 3 in the order of the locks. Both compound numbers index the brand's
    // list, unlike a menu choice, where 0 means "No Change".
    EXPECT_EQ(pit.SnapCompound(c.wheel, c.compound), c.expected) << c.wheel << " " << c.compound;
  }
}

TEST_F(PitMenuTest, ValueTextsInBothUnits) {
  struct Case {
    const char* name;
    std::int32_t item;
    double base, step;
    std::int32_t count, current, applied;
    std::int32_t flags;
    const char* metric;
    const char* imperial;
  };
  const Case cases[] = {
      {"fuel", kPitFuel, 0.0, 1.0, 101, 40, 0, 0, "40", "10.6"},
      {"fender", kPitLeftFender, 0.0, 0.01, 10, 3, 1, 0, "3.0 (+2.0)", "1.18 (+0.79)"},
      {"fender as choice numbers", kPitRightFender, 0.0, 0.01, 10, 1, 3, 0x80, "2 (-2)", "2 (-2)"},
      {"track bar", kPitTrackBar, 0.1, 0.01, 10, 2, 2, 0x80, "12.0", "4.72"},
      {"front wing", kPitFrontWing, 0.0, 1.0, 10, 2, 4, 0, "3 (-2)", "3 (-2)"},
      {"rear wing", kPitRearWing, 10.0, 1.0, 10, 2, 5, 0, "12 (-3)", "12 (-3)"},
      {"rear wing as choice numbers", kPitRearWing, 10.0, 1.0, 10, 4, 1, 0x1, "5 (+3)", "5 (+3)"},
      {"wedge", kPitWedge, -1.0, 0.25, 9, 3, 3, 0, "-0.25 turns", "-0.25 turns"},
      {"radiator opening", kPitRadiator, 0.0, 25.0, 5, 1, 0, 0, "75% (+25%)", "75% (+25%)"},
      {"fixed radiator", kPitRadiator, 0.0, 25.0, 1, 0, 0, 0, "N/A", "N/A"},
      {"pressure", kPitFirstPressure + 1, 100.0, 1.0, 80, 40, 38, 0, "140 (+2)", "20.3 (+0.3)"},
      {"spring rubber", kPitFirstSpringRubber, 0.0, 10000.0, 5, 2, 0, 0, "20 (+20)", "114 (+114)"},
      {"tyres unchanged", kPitAllTires, 0.0, 0.0, 3, 0, 0, 0, "No Change", "No Change"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PitChoice& choice = Item(c.item);
    choice.base = c.base;
    choice.step = c.step;
    choice.count = c.count;
    choice.current = c.current;
    choice.applied = c.applied;
    pit.menuDisplayFlags = c.flags;
    // Set back to metric in each row, because the row before ended in imperial.
    settings.measurementUnits.value = 0;
    PitMenu::FormatValue(pit);
    EXPECT_EQ(Text(c.item), c.metric);
    settings.measurementUnits.value = 1;
    PitMenu::FormatValue(pit);
    EXPECT_EQ(Text(c.item), c.imperial);
  }
}

// The laps come from the stored amount, so they are the same in both units: 30 * 0.25 = 7.5, cut
// to 7. Only the fuel is converted, 30 litres to 7.9 gallons.
TEST_F(PitMenuTest, FuelTextsShowAddedAmountsAndLaps) {
  Item(kPitFuel) = {};
  Item(kPitFuel).step = 1.0;
  Item(kPitFuel).count = 101;
  Item(kPitFuel).current = 30;
  pit.fuelLapsFactor = 0.25f;
  settings.relativeFuelStrategy.value = 1;
  PitMenu::FormatValue(pit);
  EXPECT_EQ(Text(kPitFuel), "+30/7");
  settings.measurementUnits.value = 1;
  PitMenu::FormatValue(pit);
  EXPECT_EQ(Text(kPitFuel), "+ 7.9/7");
}

// The flags pick between names for the same item, and a combination can differ from its parts:
// 0x40 alone gives the spoiler name, 0x60 the plain one. Item numbers off either end, -1 and 28,
// give "ERROR" instead of reading outside the names.
TEST_F(PitMenuTest, LabelsFollowTheDisplayFlags) {
  struct Case {
    std::int32_t item, flags;
    const char* label;
  };
  const Case cases[] = {
      {kPitLeftFender, 0, "L FENDER:"}, {kPitLeftFender, 0x80, "L FLIP UP:"}, {kPitFrontWing, 0, "FRONT DF:"},
      {kPitFrontWing, 0x18, "F AIR DAM:"}, {kPitRearWing, 0x40, "R SPOILER:"}, {kPitRearWing, 0x60, "REAR DF:"},
      {kPitRadiator, 0x2, "GRILLE:"},   {kPitDamage, 0, "DAMAGE:"},       {28, 0, "ERROR"},
      {-1, 0, "ERROR"},
  };
  for (const Case& c : cases) EXPECT_STREQ(PitMenuItemName(c.item, c.flags), c.label) << c.item;
}

TEST_F(PitMenuTest, ParcFermeHoldsTheSetupItems) {
  struct Case {
    const char* name;
    std::int32_t rule, sessionType, freeSettings;
    bool rained;
    bool fuelHeld, setupHeld;
  };
  // One record loaded again and again: a load without parc fermé frees it.
  const Case cases[] = {
      {"race under parc ferme", 1, 10, 0, false, true, true},
      {"the fuel strategy left free", 1, 10, 8, false, false, true},
      {"practice is free", 1, 1, 0, false, false, false},
      {"the rule gives way to rain", 2, 10, 0, true, false, false},
      {"the rule holds while dry", 2, 9, 0, false, true, true},
      {"no parc ferme", 0, 10, 0, false, false, false},
  };
  // This is the linked Steward, and the local name hides the fixture's member. Its rule is put
  // back at the end, which is reached even after a failed row because EXPECT does not leave the
  // test.
  Steward& steward = Linked<Steward>();
  const std::int32_t saved = steward.parcFerme;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    steward.parcFerme = c.rule;
    // The value 8 releases the fuel alone; the set-up items stay held in that row.
    settings.freeSettings[kModeCurrent].value = c.freeSettings;
    game.sessionType = c.sessionType;
    weather.wetSession = c.rained;
    pit.LoadFromSetup(VehicleSetup(), true);
    EXPECT_EQ(Item(kPitFuel).locked, c.fuelHeld ? 1 : 0);
    const std::int32_t setupItems[] = {kPitLeftFender, kPitFrontWing, kPitWedge, kPitFirstSpringRubber + 3};
    for (const std::int32_t item : setupItems) EXPECT_EQ(Item(item).locked, c.setupHeld ? 1 : 0) << item;
  }
  steward.parcFerme = saved;
}

TEST_F(PitMenuTest, TheCarsOwnSetUpLoadsTheMenuWhenTheCarIsBuilt) {
  struct Case {
    const char* name;
    bool setUp;           // the car holds a set-up record
    std::int32_t pitPlan;  // not 0: the locked compounds stay
    std::int32_t fuelCount;
    std::int32_t firstStopLap;
    std::array<std::int32_t, 4> locked;
  };
  constexpr std::array<std::int32_t, 4> kFree{-1, -1, -1, -1};
  const Case cases[] = {
      {"the set-up fills the menu and locks its compounds", true, 0, 91, 15, {1, 1, 1, 1}},
      {"a plan that keeps the compounds", true, 1, 91, 15, kFree},
      {"no set-up: the menu stays as it was", false, 0, 1, 0, kFree},
  };
  game.sessionType = 10;
  ::Vehicle& car = dynMan.GetSlot(kCar)->vehicle;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Car(kCar).lockedCompounds = kFree;
    for (PitChoice& choice : pit.choices) choice.Reset();
    pit.plannedStops = {};
    // A state other than the expected one, so the check below proves that LoadPlan puts the car on
    // the track, with or without a set-up.
    pit.state = PitStopState::kWaiting;
    // The car owns its set-up record; dropping it here leaves the last row without one.
    car.setup.reset();
    if (c.setUp) {
      car.setup = std::make_unique<VehicleSetupRecord>();
      VehicleSetup& values = *car.setup->Values();
      values.SetTireBrand("test");
      values.General(VehicleSetup::kFrontTireCompound).Setting = 1;
      values.General(VehicleSetup::kRearTireCompound).Setting = 1;
      GarageValue& fuel = values.General(VehicleSetup::kFuel);
      fuel.Step = 1.0;
      fuel.Count = 91;
      fuel.Setting = 30;
      values.LapsPerFuel = 0.5;
    }
    pit.LoadPlan(c.pitPlan);
    EXPECT_EQ(Item(kPitFuel).count, c.fuelCount);
    EXPECT_EQ(pit.plannedStops[0].lap, c.firstStopLap);
    EXPECT_EQ(Car(kCar).lockedCompounds, c.locked);
    EXPECT_EQ(pit.state, PitStopState::kOnTrack);
  }
  car.setup.reset();
}

// A client's car takes its setup's dry compounds as its locked ones and tells
// the host; the host holds them for that car alone, and only from that
// car's machine or its own.
class LockedCompoundsTest : public PitMenuTest {
 protected:
  LockedCompoundsTest() {
    MessageDispatcher::Receipt sent;
    sent.messageClass = kLockedCompoundsKind.messageClass;
    sent.type = kLockedCompoundsKind.type;
    sent.senders = MessageSource::kLocal;
    sent.maxLength = 1;
    // The handler gets a reference, so the record is copied to be examined after the dispatch and
    // sent on again.
    sent.handler = [this](const VehicleMessage& record, std::uint32_t) { posted.push_back(record); };
    dispatcher.Add(std::move(sent));
  }
  // The record is taken by value, so stamping the sender's node on it leaves the caller's copy as
  // it was.
  void Receive(VehicleMessage record, std::int32_t node) {
    record.sourceNode = node;
    received.Push(record);
    received.Dispatch();
  }

  // Hides the base fixture's steward: the receipts below use this one, while pit still refers to
  // the other.
  Steward steward;
  RaceControlReceipts raceReceipts{steward, rules, dispatcher};
  ReceivedMessages received{dispatcher};
  std::vector<VehicleMessage> posted;
};

TEST_F(LockedCompoundsTest, ClientLocksItsSetupCompoundsAndTellsTheHost) {
  game.sessionType = 10;
  game.networkRole = 2;
  VehicleSetup setup;
  setup.SetTireBrand("test");
  setup.General(VehicleSetup::kFrontTireCompound).Setting = 1;
  setup.General(VehicleSetup::kRearTireCompound).Setting = 2;  // wet: not locked
  pit.LoadFromSetup(setup, false);
  EXPECT_EQ(Car(kCar).lockedCompounds, (std::array<std::int32_t, 4>{1, 1, -1, -1}));
  Deliver();
  // Stops the test here if nothing was posted, since the lines below read the first entry.
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].SlotId(), kCar);
  // One byte carries both axles: the high four bits are the front compound and the low four the
  // rear, with F for no lock. Front 1 and rear unlocked make 0x1F.
  EXPECT_EQ(posted[0].ReadU8(0), 0x1F);

  // The host holds the same for that car.
  game.networkRole = 3;
  // Cleared first, so the locks checked below can only have come from the received record and not
  // from the load above.
  Car(kCar).lockedCompounds = {-1, -1, -1, -1};
  Receive(posted[0], 2);
  EXPECT_EQ(Car(kCar).lockedCompounds, (std::array<std::int32_t, 4>{1, 1, -1, -1}));
}

// A record is taken whole or not at all: 0x13 names a valid front compound, but the brand has no
// compound 3 for the rear, so the front stays unchanged too. 0xF0 is accepted, because F stands
// for no lock.
TEST_F(LockedCompoundsTest, OnlyTheCarsMachineOrTheHostAndOnlyItsCompounds) {
  struct Case {
    const char* name;
    std::int32_t node, slot;
    std::uint8_t value;
    std::array<std::int32_t, 4> expected;
  };
  constexpr std::array<std::int32_t, 4> kUnchanged{0, 0, 0, 0};
  const Case cases[] = {
      {"the car's own machine", 2, kCar, 0x12, {1, 1, 2, 2}},
      {"the host for any car", 1, kCar, 0xF0, {-1, -1, 0, 0}},
      {"a peer for another car", 2, 3, 0x12, kUnchanged},
      {"an administrator is neither", 3, kCar, 0x12, kUnchanged},
      {"a compound the car's tyres lack", 1, kCar, 0x13, kUnchanged},
      {"no such car", 1, 200, 0x11, kUnchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from 0 rather than -1, so that a record which clears a lock makes a visible change.
    for (std::int32_t id = 0; id < 4; ++id) Car(id).lockedCompounds = kUnchanged;
    VehicleMessage record;
    record.header = VehicleMessage::MakeHeader(kLockedCompoundsKind.messageClass, 3, kLockedCompoundsKind.type, 1,
                                               c.slot, game.sessionType);
    record.WriteU8(0, c.value);
    Receive(record, c.node);
    EXPECT_EQ(Car(kCar).lockedCompounds, c.slot == kCar ? c.expected : kUnchanged);
    // No row may change car 3, not even the one addressed to it, since that record comes from the
    // machine driving car 2.
    EXPECT_EQ(Car(3).lockedCompounds, kUnchanged);
  }
}

}  // namespace
