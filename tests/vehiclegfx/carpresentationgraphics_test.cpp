// The program's car presentation keeping a slot's graphics: what the car
// asks of them, the collision body checked against the physics file's sum
// once the car has its definition, the texture reduction put back, and the
// release.
#include <gtest/gtest.h>

#include <string>

#include "app/services/camera.h"
#include "carscenefixture.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/files/memoryfilestore.h"
#include "testtrace.h"
#include "vehicle/slots/graphicsscene.h"
#include "vehiclegfx/carpresentation.h"
#include "vehiclegfx/vehiclegraphics.h"
#include "world/objects/collisionobject.h"

namespace {

class CarPresentationGraphicsTest : public CarSceneTest {
 protected:
  // Slots 1 and 3 in use by computer drivers, in the active list.
  void ActivateSlots1And3() {
    for (const std::int32_t id : {1, 3}) {
      Slot& slot = *dynMan_.GetSlot(id);
      slot.entry.slotId = id;
      slot.entry.controlKind = 1;
    }
    dynMan_.RebuildActiveList();
  }

  // A car with three tyres, a headlight, debris part 3 and a collision body.
  void WriteCar() {
    WriteMesh("body.kvm", {{{0.0f, 0.5f, 0.0f}, {0.8f, 0.4f, 2.0f}}}, "WCCARBODY");
    WriteMesh("tyre.kvm", {{{}, {0.15f, 0.3f, 0.3f}}}, "RUBBER");
    WriteMesh("small.kvm", {{{}, {0.1f, 0.1f, 0.1f}}}, "TRIM");
    std::string parts;
    for (const char* tyre : {"LFTIRE", "RFTIRE", "LRTIRE"}) parts += Block(tyre, {}, "MESHFILE=tyre.kvm\n");
    parts += Block("HLIGHTDS", {}, "MESHFILE=small.kvm\n") + Block("DEBRIS3", {}, "MESHFILE=small.kvm\n");
    WriteWholeFile(folder_ / "car.scn",
                   Block("SLOT007", {}, "MESHFILE=body.kvm\nMESHFILE=body.kvm COLLTARGET=TRUE\n" + parts));
  }
  void Pose() { presentation_.SetPose(slot_, {1.0f, 0.0f, 2.0f}, {}, Matrix3::Identity()); }
  std::int32_t ChecksumLines(const ScopedTestTrace& log) const {
    std::int32_t lines = 0;
    for (const std::string& message : log.Messages())
      if (message.find("CollisionBodyChecksum=") != std::string::npos) ++lines;
    return lines;
  }

  CarPresentation presentation_{vidMan_};
};

TEST_F(CarPresentationGraphicsTest, AnswersTheCarFromItsGraphics) {
  ASSERT_EQ(vidMan_.Init(), 0);
  // Without graphics the plain answers stay.
  EXPECT_TRUE(presentation_.HasWheelPart(slot_, 3));
  EXPECT_FALSE(presentation_.HasLightsPart(slot_));
  EXPECT_EQ(presentation_.PartInstanceName(slot_, 3), nullptr);
  Vector3 low, high, flow;
  EXPECT_FALSE(presentation_.BodyBox(slot_, low, high));
  EXPECT_FALSE(presentation_.FlowPoint(slot_, flow));

  WriteCar();
  items_.textureDetail.value = 5;  // beyond the top: no negative reduction
  // The description as the slot hands it over: a file in memory.
  const std::string description = WriteGraphicsScene(ReadWholeFile(folder_ / "car.scn"));
  presentation_.LoadGraphics(slot_, description);
  memoryFileStore.Delete(description);
  EXPECT_EQ(engineSwitches.textureReduction, 0);
  VehicleGraphics* graphics = presentation_.Graphics(7);
  ASSERT_NE(graphics, nullptr);
  ASSERT_NE(graphics->Root(), nullptr);
  EXPECT_TRUE(presentation_.HasWheelPart(slot_, 0));
  EXPECT_FALSE(presentation_.HasWheelPart(slot_, 3));
  EXPECT_TRUE(presentation_.HasLightsPart(slot_));
  EXPECT_STREQ(presentation_.PartInstanceName(slot_, 3), "DEBRIS3");
  // The car's size is its body's box (the tyres lie inside it).
  ASSERT_TRUE(presentation_.BodyBox(slot_, low, high));
  EXPECT_NEAR(low.x, -0.8f, 1e-4f);
  EXPECT_NEAR(high.y, 0.9f, 1e-4f);
  EXPECT_NEAR(low.z, -2.0f, 1e-4f);
  EXPECT_NEAR(high.z, 2.0f, 1e-4f);
  EXPECT_TRUE(presentation_.FlowPoint(slot_, flow));
  EXPECT_EQ(presentation_.PartInstanceName(slot_, 2), nullptr);
  EXPECT_EQ(presentation_.PartInstanceName(slot_, 12), nullptr);
  // The parts the collision objects bind when they come off.
  EXPECT_EQ(presentation_.PartInstance(CollisionObject::kWheel, 7, 1), graphics->wheels[1].tyre.instance);
  EXPECT_EQ(presentation_.PartInstance(CollisionObject::kWheel, 7, 3), nullptr);
  EXPECT_EQ(presentation_.PartInstance(CollisionObject::kWing, 7, 0), nullptr);
  EXPECT_EQ(presentation_.PartInstance(CollisionObject::kPart, 7, 3), graphics->debris[3].instance);
  EXPECT_EQ(presentation_.PartInstance(CollisionObject::kPart, 7, 12), nullptr);
  EXPECT_EQ(presentation_.PartInstance(CollisionObject::kPart, 6, 3), nullptr);

  presentation_.SetRimRadius(slot_, 1, 0.2f);
  EXPECT_FLOAT_EQ(graphics->wheels[1].rimRadius, 0.2f);
  const Vector3 points[13] = {{1.0f, 0.0f, 0.0f}};
  presentation_.SetBodyPoints(slot_, points, 13);
  ASSERT_EQ(graphics->bodyPoints.size(), 13u);
  Pose();
  EXPECT_FLOAT_EQ(graphics->Root()->transform.position.z, 2.0f);

  presentation_.ReleaseGraphics(slot_);
  EXPECT_EQ(presentation_.Graphics(7), nullptr);
  EXPECT_EQ(FindInstance(*TrackScene(), "SLOT007"), nullptr);
}

TEST_F(CarPresentationGraphicsTest, ACollisionBodyThatDisagreesWithThePhysicsFileIsTracedOnce) {
  ScopedTestTrace log(folder_.folder());
  ASSERT_EQ(vidMan_.Init(), 0);
  WriteCar();
  presentation_.LoadGraphics(slot_, "car.scn");
  slot_.vehicle.collisionBodyChecksum = presentation_.Graphics(7)->BodyChecksum();
  Pose();
  EXPECT_EQ(ChecksumLines(log), 0);

  presentation_.LoadGraphics(slot_, "car.scn");
  slot_.vehicle.collisionBodyChecksum = 123;
  Pose();
  Pose();
  EXPECT_EQ(ChecksumLines(log), 1);
  EXPECT_NE(presentation_.Graphics(7)->Root(), nullptr);  // the car races on

  // A placeholder car has no body of its own to check, nor a size.
  presentation_.LoadGraphics(slot_, "");
  Pose();
  EXPECT_EQ(ChecksumLines(log), 1);
  Vector3 low, high;
  EXPECT_FALSE(presentation_.BodyBox(slot_, low, high));
}

TEST_F(CarPresentationGraphicsTest, GivesTheRendererTheActiveCars) {
  ASSERT_EQ(vidMan_.Init(), 0);
  ActivateSlots1And3();
  Slot& second = *dynMan_.GetSlot(3);
  ASSERT_EQ(presentation_.CarCount(), 2);
  presentation_.LoadGraphics(second, "");
  EXPECT_EQ(presentation_.CarInstance(0), nullptr);  // no graphics loaded
  ASSERT_NE(presentation_.CarInstance(1), nullptr);
  EXPECT_STREQ(presentation_.CarInstance(1)->name, "SLOT003");
  EXPECT_EQ(presentation_.CarInstance(2), nullptr);
  second.vehicle.position = {5.0f, 0.0f, 6.0f};
  presentation_.SetPose(second, second.vehicle.position, {}, Matrix3::Identity());
  const DrawListCar car = presentation_.Car(1);
  EXPECT_FLOAT_EQ(car.body.x, 5.0f);
  EXPECT_FLOAT_EQ(car.point.z, 6.0f);
  EXPECT_FALSE(car.inGarageSpot);  // no garage spot assigned, none asked for
  presentation_.ReleaseGraphics(second);
  EXPECT_EQ(presentation_.CarInstance(1), nullptr);
}

// A camera that watches slot 3 from a view turned half a radian.
class WatchingCamera : public CamManService {
 public:
  std::int32_t ViewedSlotId() const override { return 3; }
  bool ActiveViewAngles(Vector3& angles) const override {
    angles = {0.0f, 0.5f, 0.0f};
    return true;
  }
};

TEST_F(CarPresentationGraphicsTest, TheViewedCarAndViewAnglesComeFromTheCameras) {
  ActivateSlots1And3();
  Slot& second = *dynMan_.GetSlot(3);
  ASSERT_EQ(presentation_.CarCount(), 2);
  EXPECT_EQ(presentation_.ViewedCar(), -1);  // the plain cameras watch nothing
  WatchingCamera camera;
  LinkRegistration<CamManService> cameraLink{camera};
  EXPECT_EQ(presentation_.ViewedCar(), 1);  // slot 3 is the second active car
  EXPECT_FLOAT_EQ(presentation_.ViewAngles().y, 0.5f);
  EXPECT_FALSE(presentation_.ViewShowsExtraCars());
}

}  // namespace
