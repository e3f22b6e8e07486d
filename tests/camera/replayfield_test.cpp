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
