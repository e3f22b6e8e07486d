// The field a replay plays with and the cars it does not show: names read
// from the file are taken only as plain names of installed content, a slot
// whose recorded vehicle is not installed stays empty (as does every slot
// without a record), and a car that has no record or no sample at the time
// waits at the first garage spot, standing.
#include <gtest/gtest.h>

#include <string>

#include "app/services/ai.h"
#include "camera/replay/replayfield.h"
#include "camera/replay/vcr.h"
#include "foundation/base/link.h"
#include "profile/content/skinlist.h"
#include "profile/content/upgradelist.h"
#include "profile/contentfixture.h"
#include "replayfixture.h"
#include "support/tempfolder.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/slots/slot.h"

namespace {

// A replay from 0 to 60 s whose blocks hold no car samples, with the driver
// records the test gives.
template <class Drivers>
void WriteReplay(const std::string& path, std::uint32_t count, Drivers drivers) {
  ReplayFixture f;
  ReplayPreamble(f);
  f.U32(count);
  drivers(f);
  f.F32(0.0f);
  f.F32(0.0f);
  f.U32(2);
  f.U32(2);
  f.F32(-10.0f);
  f.F32(0.0f);
  f.F32(60.0f);
  f.F32(60.0f);
  for (float t : {0.0f, 60.0f}) {
    f.F32(t);
    f.U16(1);
    f.Event(1, 2, 255, 0, {});
  }
  f.Save(path);
}

TEST(ReplayFieldTest, OnlyPlainNamesOfInstalledContentAreTaken) {
  struct Case {
    const char* name;
    bool plain;
  };
  const Case cases[] = {{"Meridian.veh", true}, {"", false},          {"../Meridian.veh", false},
                        {"a/b.veh", false},     {"C:x.veh", false},   {"..", false},
                        {"a\\b.veh", false},    {"Port Halloran.scn", true}};
  for (const Case& c : cases) EXPECT_EQ(IsPlainContentName(c.name), c.plain) << c.name;

  skinList.paths = {"Helmets/Blue.dds", "Helmets/Red.tga"};
  EXPECT_EQ(InstalledSkinPath("Helmets/blue.DDS"), "Helmets/Blue.dds");
  EXPECT_EQ(InstalledSkinPath("Red.tga"), "Helmets/Red.tga");
  EXPECT_EQ(InstalledSkinPath("Green.dds"), "");
  EXPECT_EQ(InstalledSkinPath(""), "");
  skinList.paths.clear();
}

TEST(ReplayFieldTest, SlotsWithoutAnInstalledRecordedVehicleStayEmpty) {
  TempFolder folder;
  WriteReplay(folder / "field.Vcr", 2, [](ReplayFixture& f) {
    f.Driver(0, "Ann", -1e32f, -1e32f, -1, 0, "NotHere.veh");
    f.Driver(104, "Pace", -1e32f, -1e32f, -1, 0, "../Elsewhere.veh");
  });
  Vcr vcr;
  ASSERT_TRUE(vcr.OpenPlayback(folder / "field.Vcr")) << vcr.Error();
  DynMan dynMan;
  // The session had its own field before the replay was chosen.
  for (std::int32_t s : {0, 3, 7}) dynMan.GetSlot(s)->entry.controlKind = 1;
  const ReplayField field = SetUpReplayField(vcr, vcr.start, dynMan);
  EXPECT_EQ(field.raceCars, 0);
  EXPECT_FALSE(field.safetyCar);
  EXPECT_EQ(field.missing, 2);
  for (std::int32_t s = 0; s < Vcr::kSlots; ++s) EXPECT_EQ(dynMan.GetSlot(s)->ControlKind(), -1) << s;
  EXPECT_EQ(dynMan.ActiveSlotCount(), 0);
  EXPECT_EQ(dynMan.safetyCarCount, 0);
  EXPECT_TRUE(dynMan.slotsCleared) << "the session assigns no opponents of its own";
}

// The vehicles' upgrades: types of 64 and 4 levels fill the first byte of a
// packed code, so that its second byte gives the level of the engine (two).
bool ReadReplayUpgrades(const char*, UpgradeList& list) {
  list.types.resize(3);
  list.types[0].name = "Wings";
  list.types[0].levels.resize(64);
  list.types[1].name = "Brakes";
  list.types[1].levels.resize(4);
  list.types[2].name = "Engine";
  list.types[2].levels.resize(2);
  return true;
}

// While a replay plays the loaded field follows its driver records, over
// whatever field the session had: here the profile's quick race of three
// cars in slots 0-2, all of vehicle A1.
class ReplaySlotsTest : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    WriteSharedCompanions();
    Write(Vehicles("replayupgrades.ini"), "// upgrades\n");
    UpgradeList::SetReader(&ReadReplayUpgrades);
    for (const char* name : {"A1", "A2", "B1"})
      Write(Vehicles(std::string(name) + "/" + name + ".veh"), VehicleText("Upgrades=replayupgrades\n"));
    ASSERT_EQ(vehicleList.Scan(), 3);
    UpgradeList::SetReader(nullptr);
    for (std::int32_t s = 0; s < 3; ++s) {
      Slot& slot = *dynMan.GetSlot(s);
      slot.SetVehicleByFile("A1.veh");
      slot.SetDriverName(0, "Quick", false);
      slot.vehicle.SetHoldState(1, false);
      dynMan.LoadCar(slot);
    }
    dynMan.RebuildActiveList();
  }

  DynMan dynMan;
};

TEST_F(ReplaySlotsTest, TheLoadedFieldIsTheOneTheDriverRecordsName) {
  struct Record {
    std::uint32_t slot;
    const char* driver;
    float start;
    float end;
    const char* vehicle;
  };
  constexpr float kOpen = -1e32f;
  const std::vector<Record> records = {
      {0, "Ann", kOpen, kOpen, "A1.veh"},       // the quick race's own car: kept as it is
      {1, "Bea", kOpen, kOpen, "b1.VEH"},       // another vehicle: swapped
      {3, "Cy", kOpen, kOpen, "NotHere.veh"},   // not installed: stays empty
      {5, "Dan", kOpen, kOpen, "A2.veh"},       // beyond the profile's field
      {7, "Eve", kOpen, 20.0f, "A2.veh"},       // a driver change: the first
      {7, "Fay", 20.0f, kOpen, "B1.veh"},       //   record's vehicle throughout
      {9, "Gus", 40.0f, kOpen, "A1.veh"},       // joins later: loaded, parked
      {12, "Hal", kOpen, kOpen, "../A1.veh"},   // not a plain name: stays empty
      {104, "Pace", kOpen, kOpen, "A2.veh"},    // the safety car
  };
  const std::string replay = root / "field.Vcr";
  WriteReplay(replay, static_cast<std::uint32_t>(records.size()), [&records](ReplayFixture& f) {
    for (const Record& r : records) f.Driver(r.slot, r.driver, r.start, r.end, -1, 0, r.vehicle);
  });
  Vcr vcr;
  ASSERT_TRUE(vcr.OpenPlayback(replay)) << vcr.Error();

  struct Expected {
    std::int32_t slot;
    const char* vehicle;  // "" : the slot is empty
    const char* driverAt30;
    const char* driverAt10;
  };
  const Expected expected[] = {
      {0, "A1.veh", "Ann", "Ann"}, {1, "B1.veh", "Bea", "Bea"}, {2, "", "", ""},
      {3, "", "", ""},             {5, "A2.veh", "Dan", "Dan"}, {7, "A2.veh", "Fay", "Eve"},
      {9, "A1.veh", "Gus", "Gus"}, {12, "", "", ""},           {104, "A2.veh", "Pace", "Pace"},
  };
  const auto check = [&](float t, bool at30) {
    for (const Expected& e : expected) {
      SCOPED_TRACE(testing::Message() << "slot " << e.slot << " at " << t << " s");
      const Slot& slot = *dynMan.GetSlot(e.slot);
      if (*e.vehicle == '\0') {
        EXPECT_EQ(slot.ControlKind(), -1);
        continue;
      }
      EXPECT_EQ(slot.ControlKind(), 3) << "driven by the replay";
      EXPECT_STRCASEEQ(slot.VehicleFileName(), e.vehicle);
      EXPECT_EQ(slot.entry.CurrentDriverName(), at30 ? e.driverAt30 : e.driverAt10);
    }
  };

  const Slot& kept = *dynMan.GetSlot(0);
  const std::string keptMemoryFile = kept.memoryFileName;
  const ReplayFieldChanges first = FollowDriverRecords(vcr, 30.0f, dynMan);
  EXPECT_EQ(first.loaded, 5) << "slots 1, 5, 7, 9 and the safety car";
  EXPECT_EQ(first.released, 1) << "slot 2";
  check(30.0f, true);
  EXPECT_EQ(kept.memoryFileName, keptMemoryFile) << "a car that agrees is not loaded again";
  EXPECT_EQ(dynMan.ActiveSlotCount(), 5);
  EXPECT_EQ(dynMan.safetyCarCount, 1);
  // A loaded car takes its recorded upgrades (the records' codes give the
  // engine level 1; the vehicle's own choice is 0).
  for (std::int32_t s : {1, 5, 7}) EXPECT_EQ(dynMan.GetSlot(s)->entry.upgrades.GetLevel("Engine"), 1) << s;

  // Back in time: only the names follow, nothing is loaded or released.
  const ReplayFieldChanges second = FollowDriverRecords(vcr, 10.0f, dynMan);
  EXPECT_EQ(second.loaded, 0);
  EXPECT_EQ(second.released, 0);
  check(10.0f, false);

  // After the playback the session lets its cars go: the next session starts
  // from an empty field and assigns its own opponents again.
  dynMan.slotsCleared = true;
  dynMan.Post();
  for (std::int32_t s = 0; s < Vcr::kSlots; ++s) EXPECT_EQ(dynMan.GetSlot(s)->ControlKind(), -1) << s;
  EXPECT_EQ(dynMan.ActiveSlotCount(), 0);
  EXPECT_EQ(dynMan.safetyCarCount, 0);
  EXPECT_FALSE(dynMan.slotsCleared);
}

class GarageAt : public AIDatabaseService {
 public:
  void GetGarageLocation(std::int32_t g, std::int32_t s, Vector3& position, Vector3& angles) const override {
    asked = {g, s};
    position = {100.0f, 2.0f, -50.0f};
    angles = {0.0f, 1.5f, 0.0f};
  }
  mutable std::pair<std::int32_t, std::int32_t> asked{-1, -1};
};

class PoseLog : public VehiclePresentation {
 public:
  void SetPose(Slot&, const Vector3& p, const Vector3&, const Matrix3&) override { position = p; }
  Vector3 position;
};

TEST(ReplayParkingTest, ACarTheReplayDoesNotShowWaitsAtTheFirstGarageSpot) {
  TempFolder folder;
  WriteReplay(folder / "late.Vcr", 1, [](ReplayFixture& f) { f.Driver(1, "Bea", 10.0f, 20.0f); });
  Vcr vcr;
  ASSERT_TRUE(vcr.OpenPlayback(folder / "late.Vcr")) << vcr.Error();
  GarageAt garage;
  PoseLog poses;
  LinkRegistration<AIDatabaseService> garageLink{garage};
  LinkRegistration<VehiclePresentation> posesLink{poses};
  DynMan dynMan;
  Slot& car = *dynMan.GetSlot(1);
  // Before its record, within it without a sample, after it.
  for (double t : {5.0, 15.0, 30.0}) {
    SCOPED_TRACE(t);
    car.entry.controlKind = 3;
    car.vehicle.position = {1.0f, 1.0f, 1.0f};
    car.vehicle.worldVelocity = {30.0f, 0.0f, 2.0f};
    car.vehicle.localAngularVelocity = {0.0f, 0.3f, 0.0f};
    vcr.SeekTo(t);
    vcr.ApplySlotState(car);
    EXPECT_FALSE(car.shown);
    EXPECT_EQ(garage.asked, (std::pair<std::int32_t, std::int32_t>{0, 0}));
    EXPECT_EQ(car.vehicle.position.x, 100.0f);
    EXPECT_EQ(car.vehicle.position.z, -50.0f);
    EXPECT_EQ(car.vehicle.angles.y, 1.5f);
    EXPECT_EQ(car.vehicle.worldVelocity.x, 0.0f);
    EXPECT_EQ(car.vehicle.localAngularVelocity.y, 0.0f);
    EXPECT_EQ(poses.position.x, 100.0f) << "the graphics stand there too";
  }
}

}  // namespace
