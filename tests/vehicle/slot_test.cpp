// Vehicle slots: drivers, garage locations, the odometer and the state
// message between machines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "foundation/datatree/datatree.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "vehicle/slots/odometer.h"
#include "world/events/eventbuffer.h"
#include "dynmanfixture.h"

namespace {

using SlotTest = DynManFixture;

// An abbreviation has at most 13 characters. With a surname it is the first letter, a blank and as
// much of the surname as fits; a single word is just cut, and an empty name stays empty.
TEST(SlotAbbreviationTest, FirstLetterAndSurnameOrTheNameCut) {
  struct Case {
    const char* name;
    const char* abbreviation;
  };
  const Case cases[] = {
      {"Anna Kowalska", "A Kowalska"},
      {"Bea Montgomery-Smythe", "B Montgomery-"},
      {"Maximilianopolis", "Maximilianopo"},
      {"Jo", "Jo"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Slot::MakeAbbreviation(c.name), c.abbreviation) << c.name;
}

// The last argument of SetDriverName decides whether the driver's data is looked up. The same name
// therefore gets its nationality in place 1 and none in place 2. An abbreviation from the data is
// cut to 13 characters like a derived one.
TEST_F(SlotTest, DriverDataGivesNationalityAndAbbreviation) {
  // The entries carry a file name of their own, by which they are all removed again below.
  DataNode* driver = dataTree.AddChild("Ada Lind", "", "slot_test.rcd", nullptr);
  ASSERT_NE(driver, nullptr);
  dataTree.AddChild("Nationality", "German", "slot_test.rcd", driver);
  dataTree.AddChild("Abbreviation", "Lindqvist-Ahlberg", "slot_test.rcd", driver);
  Slot& slot = SlotAt(2);
  slot.SetDriverName(1, "Ada Lind", true);
  slot.SetDriverName(2, "Ada Lind", false);
  // Removed before the checks, which shows that the slot keeps its own copy of what it looked up.
  dataTree.RemoveEntriesFrom("slot_test.rcd");
  EXPECT_EQ(slot.drivers[1].nationality, 48);
  EXPECT_EQ(slot.drivers[1].abbreviation, "Lindqvist-Ahl");
  EXPECT_EQ(slot.drivers[2].nationality, 0);
  slot.SetDriverName(3, "A driver whose name is far longer than a slot keeps", false);
  // Driver names are cut to 31 characters.
  EXPECT_EQ(slot.entry.driverNames[3].size(), 31u);
}

// A single addition is held to 20,000,000 metres, and a negative or NaN distance adds nothing.
// Near the top the sum stays at 4294967295: 4294967000 + 1000 would otherwise wrap round to 704.
TEST(OdometerTest, SessionDistanceIsHeldAndTheSumSaturates) {
  struct Case {
    std::uint32_t odometer;
    float metres;
    std::uint32_t sum;
  };
  const Case cases[] = {
      {0, 25000000.0f, 20000000u},
      {100, -5.0f, 100},
      {100, std::numeric_limits<float>::quiet_NaN(), 100},
      {0, 1234.5f, 1234u},  // half to even
      {4294967000u, 1000.0f, 4294967295u},
      {4294967295u, 1.0f, 4294967295u},
  };
  for (const Case& c : cases) EXPECT_EQ(AddToOdometer(c.odometer, c.metres), c.sum) << c.metres;
}

TEST_F(SlotTest, GarageLocationFromSlotIdOrPitGroupName) {
  Use(7, 1);
  Use(20, 1);
  SlotAt(7).AssignGarageLocation();
  SlotAt(20).AssignGarageLocation();
  EXPECT_EQ(SlotAt(7).pitGroup, 7);
  EXPECT_EQ(SlotAt(7).garageSpot, 0);
  EXPECT_EQ(SlotAt(20).pitGroup, 5);

  race.groupNames = {"Red", "Green", "Blue"};
  // The name is matched without regard to case and finds index 2. It takes precedence over the
  // group that came from the slot id.
  SlotAt(20).SetPitGroupName("blue");
  SlotAt(20).AssignGarageLocation();
  EXPECT_EQ(SlotAt(20).pitGroup, 2);
}

TEST_F(SlotTest, NoFreeGarageLeavesTheSlotWithout) {
  // One set spot per group (the plain AI's): 52 cars fill every garage.
  for (std::int32_t id = 0; id < 53; ++id) Use(id, 1);
  // All cars are in place before the first one is assigned. They go in order of id, so car 52 is
  // the one that finds every garage taken, and both its group and its spot stay at -1.
  for (std::int32_t id = 0; id < 53; ++id) SlotAt(id).AssignGarageLocation();
  for (std::int32_t id = 0; id < 52; ++id) ASSERT_GE(SlotAt(id).pitGroup, 0) << id;
  EXPECT_EQ(SlotAt(52).pitGroup, -1);
  EXPECT_EQ(SlotAt(52).garageSpot, -1);
}

// Each upgrade type takes just the bits its levels need, the first type lowest. Engine has three
// levels and uses two bits, Aero has two and uses one: engine 2 is binary 10 and aero 1 goes above
// it, giving 110.
TEST_F(SlotTest, UpgradeLevelsTravelPacked) {
  UpgradeList upgrades;
  upgrades.types.resize(2);
  upgrades.types[0].name = "Engine";
  upgrades.types[0].levels.resize(3);
  upgrades.types[1].name = "Aero";
  upgrades.types[1].levels.resize(2);
  vehicleList.entries.push_back(std::make_unique<VehicleEntry>());
  vehicleList.entries.back()->upgradeList = &upgrades;
  Slot& sender = SlotAt(1);
  Slot& receiver = SlotAt(2);
  // The code carries levels but no type names, so both slots must refer to the same vehicle and
  // its upgrade list to read it alike.
  sender.entry.vehicleIndex = receiver.entry.vehicleIndex = vehicleList.Count() - 1;
  sender.entry.upgrades.SetLevel("Engine", 2);
  sender.entry.upgrades.SetLevel("Aero", 1);
  std::uint8_t code[8] = {};
  sender.PackUpgrades(code, sizeof code);
  EXPECT_EQ(code[0], 0b110);
  receiver.SetUpgradeData(code, sizeof code);
  // Types are found by name without regard to case.
  EXPECT_EQ(receiver.entry.upgrades.GetLevel("engine"), 2);
  EXPECT_EQ(receiver.entry.upgrades.GetLevel("aero"), 1);
  // The entry points to the local upgrade list, so it is taken out before that list goes out of
  // scope.
  vehicleList.entries.pop_back();
  SlotAt(3).SetUpgradeData(code, sizeof code);  // no vehicle: nothing
  EXPECT_TRUE(SlotAt(3).entry.upgrades.choices.empty());
}

// Drivers 0 and 1 share a name. Moving between them changes the current driver but is neither
// counted nor logged, because the names are compared and not the places.
TEST_F(SlotTest, ChangeDriverLogsOnlyARealChange) {
  Use(3, 1);
  Slot& slot = SlotAt(3);
  slot.SetVehicleName("Arvane A9");
  slot.SetDriverName(0, "Ada Lind", false);
  slot.SetDriverName(1, "Ada Lind", false);
  slot.SetDriverName(2, "Ben Ortiz", false);
  slot.ChangeDriver(1);
  EXPECT_EQ(slot.entry.currentDriver, 1);
  EXPECT_EQ(slot.driverChangeCount, 0);
  EXPECT_TRUE(race.events.empty());
  slot.ChangeDriver(2);
  EXPECT_EQ(slot.driverChangeCount, 1);
  ASSERT_EQ(race.events.size(), 1u);
  EXPECT_EQ(race.events[0], "DriverChange Slot=3 Vehicle=\"Arvane A9\" Old=\"Ada Lind\" New=\"Ben Ortiz\"");
}

// Packs states from slot 4 and applies them to slot 11, so a test can alter the message in
// between.
class StateMessageTest : public DynManFixture {
 protected:
  // A computer car under way and a remote slot that takes its states.
  void SetUp() override {
    DynManFixture::SetUp();
    Use(4, 1);
    Use(11, 2);
    Vehicle& car = SlotAt(4).vehicle;
    car.definition.speedLimit = 900.0f;
    car.PlaceAt({120.37f, 3.25f, -842.9f}, {0.02f, 1.3f, -0.01f}, false);
    car.SetVelocity({31.4f, -0.6f, -12.3f});
    car.engineSpeed = 650.0f;
    car.gear = 4;
    // The car's update, the message and its arrival all carry the time 12.5, so no time passes
    // between sending and applying.
    car.lastUpdateTime = 12.5;
    // The receiver holds the engine speed to its own limit. With the same 900 on both sides the
    // 650 sent here passes unchanged.
    SlotAt(11).vehicle.definition.speedLimit = 900.0f;
  }
  VehicleMessage Packed() {
    VehicleMessage message;
    SlotAt(4).PackStateMessage(message, 12.5f);
    return message;
  }
};

// The type is the gear plus 8, so reverse gives 7, neutral 8 and seventh gear 15. The length does
// not depend on the gear.
TEST_F(StateMessageTest, TypeFollowsTheGear) {
  struct Case {
    std::int32_t gear;
    int type;
  };
  for (const Case& c : {Case{-1, 7}, Case{0, 8}, Case{7, 15}}) {
    SlotAt(4).vehicle.gear = c.gear;
    const VehicleMessage message = Packed();
    EXPECT_EQ(message.Type(), c.type);
    EXPECT_EQ(message.Length(), 50);
    EXPECT_EQ(message.SlotId(), 4);
  }
}

TEST_F(StateMessageTest, RemoteSlotTakesThePose) {
  const VehicleMessage message = Packed();
  ASSERT_TRUE(SlotAt(11).ApplyStateMessage(message, 12.5));
  const Vehicle& source = SlotAt(4).vehicle;
  const Vehicle& remote = SlotAt(11).vehicle;
  EXPECT_EQ(remote.position, source.position);
  EXPECT_EQ(remote.angles, source.angles);
  // Position and angles arrive exactly, but velocity and engine speed are sent in coarser steps.
  // The tolerances allow for that, and the vertical speed has a wider one than the other two axes.
  EXPECT_NEAR(remote.worldVelocity.x, source.worldVelocity.x, 1.0 / 32);
  EXPECT_NEAR(remote.worldVelocity.y, source.worldVelocity.y, 1.0 / 20);
  EXPECT_NEAR(remote.worldVelocity.z, source.worldVelocity.z, 1.0 / 32);
  EXPECT_NEAR(remote.engineSpeed, 650.0f, 1.0f / 7);
  EXPECT_EQ(remote.gear, 4);
}

// A refused message must leave the car where it was. Apart from damaged numbers this covers a
// record one byte short of 50, a type outside the state types, and an intact message given to a
// computer car, which takes no states from others.
TEST_F(StateMessageTest, DamagedOrMisdirectedRecordsAreRefused) {
  struct Case {
    const char* what;
    void (*damage)(VehicleMessage&);
    std::int32_t slot;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Static, because the lambdas below become plain function pointers and so cannot capture a local
  // variable.
  static float bad;
  bad = nan;
  const Case cases[] = {
      {"NaN position", [](VehicleMessage& m) { m.WriteFloat(VehicleStateMessage::kPosition + 4, bad); }, 11},
      {"infinite angle",
       [](VehicleMessage& m) { m.WriteFloat(VehicleStateMessage::kOrientation, std::numeric_limits<float>::infinity()); },
       11},
      {"NaN time", [](VehicleMessage& m) { m.time = bad; }, 11},
      {"short", [](VehicleMessage& m) { m.SetLength(49); }, 11},
      {"not a state type", [](VehicleMessage& m) { m.SetType(20); }, 11},
      {"to a computer car", [](VehicleMessage&) {}, 4},
  };
  for (const Case& c : cases) {
    VehicleMessage message = Packed();
    c.damage(message);
    // Taken just before the call, so the comparison shows that the checks come before any change
    // to the position.
    const Vector3 before = SlotAt(c.slot).vehicle.position;
    EXPECT_FALSE(SlotAt(c.slot).ApplyStateMessage(message, 12.5)) << c.what;
    EXPECT_EQ(SlotAt(c.slot).vehicle.position, before) << c.what;
  }
}

TEST_F(StateMessageTest, EngineSpeedIsHeldToTheCarsLimit) {
  VehicleMessage message = Packed();
  // The engine speed shares this word with other fields. Setting only its upper 14 bits leaves the
  // lower 18 as they were packed.
  std::uint32_t word = message.ReadU32(VehicleStateMessage::kDriverWord);
  word |= 0xFFFC0000u;  // the largest engine speed the field holds
  message.WriteU32(VehicleStateMessage::kDriverWord, word);
  ASSERT_TRUE(SlotAt(11).ApplyStateMessage(message, 12.5));
  EXPECT_EQ(SlotAt(11).vehicle.engineSpeed, 900.0f);
}

TEST_F(StateMessageTest, RemoteCarSoundsItsEngineFromTheReceivedState) {
  SlotAt(4).vehicle.inputs.throttle = 1.0f;
  const VehicleMessage message = Packed();
  struct Case {
    std::size_t tablePoints;  // 8 rad/s apart
    float engineSpeed;
  };
  // Points are 8 rad/s apart, so 100 of them reach 792 and 650 fits. Ten reach only 72, and the
  // speed is held just below the last point, at 8 * 8.999 = 71.99.
  for (const Case& c : {Case{100, 650.0f}, Case{10, 8.0f * 8.999f}}) {
    SCOPED_TRACE(c.tablePoints);
    Vehicle& remote = SlotAt(11).vehicle;
    // All points are alike, so the torque does not depend on the speed: at full throttle it is -10
    // + 110 = 100.
    remote.body.params.torqueTable.assign(c.tablePoints, TorquePointValues{-10.0f, 110.0f});
    // Cleared so that the second case cannot pass on the torque left by the first.
    remote.sounds.transmissionTorque = 0.0f;
    ASSERT_TRUE(SlotAt(11).ApplyStateMessage(message, 12.5));
    EXPECT_NEAR(remote.engineSpeed, c.engineSpeed, 1.0f / 7) << "held within the engine table";
    EXPECT_NEAR(remote.remoteEngineTorque, 100.0f, 1e-3f) << "the table's torque at full throttle";
    EXPECT_NEAR(remote.sounds.transmissionTorque, 100.0f, 1e-3f);
    // The 4 is the gear the fixture gave the sending car.
    EXPECT_NEAR(remote.sounds.transmissionSpeed, remote.RevRatio() * 4.0f, 1e-5f) << "rev ratio times the gear";
  }
}

TEST_F(StateMessageTest, LocalCarsSendTheirStateIntoTheFramesEvents) {
  EventBuffer events;
  // SendStateUpdate takes no buffer, so the registration is what makes this one the target.
  LinkRegistration<EventBuffer> eventsLink(events);
  clock.clock = 12.5;
  SlotAt(4).SendStateUpdate(1.0f / 60.0f);   // computer car: sent
  SlotAt(11).SendStateUpdate(1.0f / 60.0f);  // remote car: not ours to send
  SlotAt(4).rules.takePart = false;
  SlotAt(4).SendStateUpdate(1.0f / 60.0f);  // out of this run: nothing
  // Both records come from the first call; the remote car and the car that takes no part add none.
  ASSERT_EQ(events.Count(), 2) << "the state record, then the part record sent for the first time";
  EXPECT_EQ(events.Record(0).SlotId(), 4);
  // Gear 4 plus 8.
  EXPECT_EQ(events.Record(0).Type(), 12);
  EXPECT_EQ(events.Record(1).Type(), 2);
  // A record taken from the buffer can be applied like one packed directly.
  ASSERT_TRUE(SlotAt(11).ApplyStateMessage(events.Record(0), 12.5));
  EXPECT_EQ(SlotAt(11).vehicle.position, SlotAt(4).vehicle.position);
}

}  // namespace
