// The network session's slots: who owns which, which slot a joining driver
// gets, the AI entry record, and what the per-frame slot pass keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/session/slotsaientry.h"
#include "net/session/slotslapword.h"
#include "net/session/slotsnoderecord.h"
#include "net/session/slotsowners.h"
#include "net/session/slotspresence.h"
#include "net/session/slotstable.h"
#include "profile/session/playernodeinfo.h"

namespace {

// The view is built from the three members declared before it, and members are initialised in
// declaration order, so it must stay last. Reset then stamps the slots before a test uses them.
struct OwnerArrays {
  SlotOwners::Owners owners{};
  SlotOwners::Stamps stamps{};
  std::uint32_t counter = 0;
  SlotOwners view{owners, stamps, counter};
  OwnerArrays() { view.Reset(); }
};

// Covers the whole order of preference by filling the slots step by step. Each expectation depends
// on the owners set before it, so the steps can't be reordered.
TEST(SlotOwners, TheSlotFreedLongestAgoGoesFirstThenAISlotsThenNone) {
  OwnerArrays a;
  SlotOwners& owners = a.view;
  EXPECT_EQ(owners.AssignHumanSlot(), 0);
  // Stops at 70 on purpose: slot 71 stays without an owner until the end. Owners 100 to 170 can't
  // be confused with nodes 9 and 8, which are looked up or set later.
  for (int slot = 0; slot <= 70; ++slot) owners.SetOwner(slot, 100 + slot);
  // Freed in the order 5, 2: slot 5 has been free longer.
  owners.Release(5);
  owners.Release(2);
  EXPECT_EQ(owners.AssignHumanSlot(), 5);
  owners.SetOwner(5, 9);
  owners.SetOwner(2, 8);
  // Every human slot taken: the AI slot free longest (72, stamp 72).
  EXPECT_EQ(owners.AssignHumanSlot(), 72);
  // Takes slots 72 to 103, the last one the table accepts. Only 71 is now free, and it is still
  // not given out.
  for (int slot = 72; slot < 104; ++slot) owners.SetOwner(slot, 1);
  // Nothing free: none while 71 has no owner, 71 once it has one.
  EXPECT_EQ(owners.AssignHumanSlot(), SlotOwners::kNone);
  owners.SetOwner(71, 3);
  EXPECT_EQ(owners.AssignHumanSlot(), 71);
  EXPECT_EQ(owners.SlotOf(9), 5);
  // Slots 0 to 103 all have owners by now, so -1 matches none of them.
  EXPECT_EQ(owners.SlotOf(-1), SlotOwners::kNone);
}

TEST(SlotOwners, OnlyNodesNoLongerListedLoseTheirSlots) {
  OwnerArrays a;
  a.view.SetOwner(0, 4);
  a.view.SetOwner(1, 5);
  a.view.SetOwner(72, 0);
  const std::vector<std::int32_t> listed{0, 5};
  // Node 4 is missing from the list, so only its slot 0 is released and the result is 1. Node 0 is
  // listed and keeps slot 72.
  EXPECT_EQ(a.view.ReleaseUnlisted(listed), 1);
  EXPECT_EQ(a.view.Owner(0), SlotOwners::kFree);
  EXPECT_EQ(a.view.Owner(1), 5);
  EXPECT_EQ(a.view.Owner(72), 0);
  // The freed slot's stamp is the newest: it is given out last.
  EXPECT_GT(a.view.Stamp(0), a.view.Stamp(70));
  // Slot 0 was released above; releasing a free slot again reports -1 instead of an owner.
  EXPECT_EQ(a.view.Release(0), -1);
}

TEST(SlotTable, EntriesAreKeptPerSlotAndTheLastTakesARemovedPlace) {
  SlotTable table;
  for (int slot : {72, 73, 74}) EXPECT_TRUE(table.Put(FillSlotEntry(slot, "GameData\\Vehicles\\A9GT.veh", "", "Bot", 0)));
  SlotEntry stored = FillSlotEntry(3, "B.veh", "", "Left", 0);
  stored.stored = 1;
  EXPECT_TRUE(table.Put(stored));
  EXPECT_FALSE(table.Put(FillSlotEntry(104, "B.veh", "", "x", 0)));
  EXPECT_EQ(table.Count(), 4u);
  // Four entries but three AI cars: the one for slot 3, put with its stored mark set, isn't
  // counted.
  EXPECT_EQ(table.AICount(), 3u);
  EXPECT_TRUE(table.Remove(72));
  // Slot 3 was put last, so it moves into index 0 when 72 goes. An index is therefore not stable
  // across Remove; look entries up by slot id with Find.
  EXPECT_EQ(table.At(0).slotId, 3);
  EXPECT_FALSE(table.Remove(72));
  // The path's folders and the .veh ending are dropped, leaving the bare file name.
  EXPECT_EQ(table.Find(73)->VehicleFile(), "A9GT");
}

TEST(LapWord, LapsAndBestLapsAreClampedAndZeroMeansNone) {
  struct Case {
    LapWord in;
    std::int32_t laps;
    float best;
  };
  // Inputs beside what survives packing: 80 laps stop at 63 and 600 s at 524 s, -3 laps become 0,
  // and a best lap of zero or less comes back as -1.
  const Case cases[] = {
      {{5, 83.25f, 12}, 5, 83.25f},
      {{80, 600.0f, 1}, 63, 524.0f},
      {{-3, -1.0f, 0}, 0, -1.0f},
      {{1, 0.0f, 0}, 1, -1.0f},
  };
  for (const Case& c : cases) {
    const LapWord out = LapWord::Unpack(c.in.Pack());
    EXPECT_EQ(out.laps, c.laps);
    EXPECT_NEAR(out.bestLap, c.best, 0.001f);
    EXPECT_EQ(out.slotId, c.in.slotId);
  }
}

AIEntryMessage SampleEntry() {
  AIEntryMessage m;
  m.entry = FillSlotEntry(80, "GameData\\Vehicles\\Meridian\\A9GT.veh", "Blue", "Bot Driver", 7);
  m.entry.upgradeCode = {1, 2, 3, 4, 5, 6, 7, 8};
  m.laps = {4, 91.5f, 0};
  return m;
}

TEST(AIEntry, RoundTripsAndAnIdenticalEntryIsTheSameCar) {
  const AIEntryMessage sent = SampleEntry();
  const VehicleMessage record = sent.Build(10);
  // 10 + 4 + 4 characters plus 17 gives 35 bytes. The 17 are the 13 fixed bytes ahead of the
  // texts, three terminators, and the one byte between name and vehicle file.
  EXPECT_EQ(record.Length(), static_cast<int>(std::string("Bot Driver").size() + std::string("A9GT").size() +
                                              std::string("Blue").size() + 17));
  const auto got = AIEntryMessage::Read(record);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->entry.slotId, 80);
  EXPECT_EQ(got->entry.VehicleFile(), "A9GT");
  EXPECT_EQ(got->laps.laps, 4);
  EXPECT_TRUE(got->entry.SameCar(sent.entry));
  SlotEntry other = sent.entry;
  // One changed upgrade byte is enough to make it another car, even with the same slot, files and
  // driver.
  other.upgradeCode[0] = 9;
  EXPECT_FALSE(got->entry.SameCar(other));
}

TEST(AIEntry, UnboundedTextsAndPathsAreRefused) {
  // Each case rewrites the texts after the fixed part.
  struct Case {
    const char* what;
    std::string name, vehicle, livery;
    bool terminateLast;
    bool ok;
  };
  const Case cases[] = {
      {"plain", "Bot", "A9GT", "Blue", true, true},
      {"livery not terminated", "Bot", "A9GT", "Blue", false, false},
      {"name too long", std::string(24, 'n'), "A9GT", "Blue", true, false},
      {"vehicle file too long", "Bot", std::string(20, 'v'), "Blue", true, false},
      {"vehicle file with a folder", "Bot", "..\\x", "Blue", true, false},
      {"vehicle file with a slash", "Bot", "a/b", "Blue", true, false},
      {"vehicle file parent", "Bot", "..", "Blue", true, false},
  };
  for (const Case& c : cases) {
    VehicleMessage record = SampleEntry().Build(1);
    // The texts start after the 13 fixed bytes, which keep the sample's valid values, so a refusal
    // can only come from the texts.
    std::size_t at = 13;
    for (char ch : c.name) record.WriteU8(at++, static_cast<std::uint8_t>(ch));
    record.WriteU8(at++, 0);
    record.WriteU8(at++, 7);
    for (char ch : c.vehicle) record.WriteU8(at++, static_cast<std::uint8_t>(ch));
    record.WriteU8(at++, 0);
    for (char ch : c.livery) record.WriteU8(at++, static_cast<std::uint8_t>(ch));
    if (c.terminateLast) record.WriteU8(at++, 0);
    // The plain case ends at 28 bytes while the sample had 35, so the length must be cut or old
    // text would remain in the record. Without the last terminator, the livery runs right up to
    // this end.
    record.SetLength(static_cast<int>(at));
    EXPECT_EQ(AIEntryMessage::Read(record).has_value(), c.ok) << c.what;
  }
  VehicleMessage slot104 = SampleEntry().Build(1);
  // Byte 0 holds the slot id, and 104 is the first number past the last slot.
  slot104.WriteU8(0, 104);
  EXPECT_FALSE(AIEntryMessage::Read(slot104));
}

// Participation and admin level share one flags byte, each at its own shift. In these tests
// participation 3 is a driver and 2 a passenger.
PlayerNodeInfo Record(int participation, int slot, const char* vehicle, int admin = 0) {
  PlayerNodeInfo r;
  r.ResetAll();
  r.flags = static_cast<std::uint8_t>(participation << PlayerNodeInfo::kParticipationShift |
                                      admin << PlayerNodeInfo::kAdminShift);
  r.slot = static_cast<std::uint8_t>(slot);
  r.SetName("Driver");
  r.SetVehicleName(vehicle);
  return r;
}

TEST(HostView, PublishedSlotsAndAdminBitsGiveWayToTheHostsOwn) {
  struct Case {
    const char* what;
    PlayerNodeInfo record;
    int assigned, granted;
    bool differs;
    int slot, admin;
  };
  // A driver's claim of slot 9 is replaced by the assigned 4, or by 255 when it has none. A
  // passenger's slot 6 stays although 255 is assigned, and that doesn't count as a difference.
  const Case cases[] = {
      {"as assigned", Record(3, 4, "A9GT"), 4, 0, false, 4, 0},
      {"another slot claimed", Record(3, 9, "A9GT"), 4, 0, true, 4, 0},
      {"a slot claimed without one", Record(3, 9, "A9GT"), 255, 0, true, 255, 0},
      {"admin bits claimed", Record(3, 4, "A9GT", 2), 4, 0, true, 4, 0},
      {"admin granted", Record(3, 4, "A9GT"), 4, 1, true, 4, 1},
      {"a passenger names the slot it rides in", Record(2, 6, ""), 255, 0, false, 6, 0},
  };
  // Taken by value because ApplyHostAssignment rewrites the record in place and the table is
  // const.
  for (Case c : cases) {
    EXPECT_EQ(ApplyHostAssignment(c.record, c.assigned, c.granted), c.differs) << c.what;
    EXPECT_EQ(c.record.slot, c.slot) << c.what;
    EXPECT_EQ(AdminLevel(c.record), c.admin) << c.what;
  }
}

SlotPassInput HostPass() {
  SlotPassInput in;
  in.host = true;
  return in;
}

TEST(SlotPass, DriversKeepTheirSlotsAndALonePassengerDoesNot) {
  SlotTable table;
  SlotPassInput in = HostPass();
  in.nodes.push_back({0, Record(3, 0, "A9GT")});
  in.nodes.push_back({1, Record(2, 5, "")});  // rides in a slot nobody drives
  // Each entry reads: slot, already AI, garage blocked by the rules, marked to keep, owner node.
  // Slot 5 belongs to node 7, which isn't listed, and the passenger naming it doesn't hold it.
  in.active = {{0, false, false, false, 0}, {5, false, false, false, 7}};
  const SlotPassResult out = PlanSlotPass(in, table);
  ASSERT_EQ(out.drivers.size(), 1u);
  EXPECT_EQ(out.drivers[0].slot, 0);
  ASSERT_EQ(out.passengers.size(), 1u);
  EXPECT_EQ(out.unload, std::vector<int>{5});
  EXPECT_EQ(out.presentCount, 1);
}

TEST(SlotPass, AListedNodeWhoseRecordWasNotReadKeepsItsCar) {
  SlotTable table;
  SlotPassInput in = HostPass();
  in.nodes.push_back({0, Record(3, 0, "A9GT")});
  in.nodes.push_back({4, std::nullopt});
  in.active = {{0, false, false, false, 0}, {3, false, false, false, 4}, {6, false, false, false, 9}};
  const SlotPassResult out = PlanSlotPass(in, table);
  // Node 4 is still listed: slot 3 stays. Node 9 has left: slot 6 goes.
  EXPECT_EQ(out.unload, std::vector<int>{6});
}

TEST(SlotPass, AHostInARunningRaceKeepsADepartedDriversCarAsAI) {
  SlotTable table;
  table.Put(FillSlotEntry(80, "A9GT.veh", "", "Bot", 0));
  SlotPassInput in = HostPass();
  in.raceSession = true;
  in.raceRunning = true;
  // None of these owners is listed, since the node list is empty. Each car differs in one thing
  // that decides whether it is stored, unloaded or left alone.
  in.active = {{2, false, false, false, 6}, {3, true, false, false, 0}, {4, false, true, false, 7},
               {80, true, false, false, 0}};
  const SlotPassResult out = PlanSlotPass(in, table);
  EXPECT_EQ(out.storeInGarage, std::vector<int>{2});  // 3 is AI already, 80 has its entry
  EXPECT_EQ(out.unload, std::vector<int>{4});          // its rules block the garage
  // Not running yet: the departed driver's car goes.
  in.raceRunning = false;
  // Outside a running race the AI mark no longer saves slot 3. Slot 80 still stays because the
  // table has an entry for it.
  EXPECT_EQ(PlanSlotPass(in, table).unload, (std::vector<int>{2, 3, 4}));
}

TEST(SlotPass, AClientInARaceKeepsCarsMarkedToKeep) {
  SlotTable table;
  SlotPassInput in;
  in.raceSession = true;
  // Neither owner is listed, so the keep mark alone separates the two cars.
  in.active = {{2, false, false, true, 6}, {3, false, false, false, 7}};
  const SlotPassResult out = PlanSlotPass(in, table);
  EXPECT_EQ(out.unload, std::vector<int>{3});
  EXPECT_EQ(out.presentCount, 1);  // the kept car counts as present
}

}  // namespace
