// The sample cars as the build made them, loaded the way a race loads a
// car: the slot's expanded description handed over in memory to the car
// presentation, inside the Kestrel Ridge scene on the null device. Every
// part the car graphics look up is found, the collision body adds up to the
// physics file's sum, the wheels turn about the suspension model's wheel
// centres and the driver's hands turn with the steering wheel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/services/input.h"
#include "cardimensions.h"
#include "contentfolder.h"
#include "engine/animation/keyframeanimation.h"
#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "engine/materials/materiallibrary.h"
#include "foundation/base/link.h"
#include "foundation/files/memoryfilestore.h"
#include "platform/process.h"
#include "profile/content/upgradefilereader.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "profile/playerfile/playerfileitems.h"
#include "samplecars.h"
#include "scene/sceneengine.h"
#include "scene/vidman.h"
#include "sceneloadlinks.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/graphicsscene.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/carpresentation.h"
#include "vehicle/location/carcollisionbox.h"
#include "vehiclegfx/vehiclegraphics.h"
#include "engine/collision/collisionpoints.h"

namespace {

class SampleCarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::WorkingFolder();
    ASSERT_TRUE(platform::ChangeWorkingFolder(ContentFolder()));
    config.SetVehiclesDir("GameData\\Vehicles\\");
    UpgradeList::SetReader(ReadUpgradeFile);
    ASSERT_TRUE(items_.sceneFile.Set("GameData\\Locations\\KestrelRidge\\KestrelRidge.SCN"));
    items_.playerDetail.value = 3;
    slot_.entry.slotId = 7;
    slot_.entry.controlKind = 0;
  }
  void TearDown() override {
    vidMan_.Post();
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
    platform::ChangeWorkingFolder(previous_);
  }

  // The car as the vehicle list would hold it.
  static std::unique_ptr<VehicleEntry> Entry(const SampleCar& car, UpgradeList& upgrades) {
    const std::string folder = "GameData\\Vehicles\\" + Backslashed(car.folder) + "\\";
    auto entry = std::make_unique<VehicleEntry>();
    entry->fileName = folder + car.model + ".veh";
    entry->hdvFile = folder + car.model + ".hdv";
    entry->graphicsFile = entry->spinnerFile = folder + car.model + ".gen";
    entry->cockpitFile = folder + car.model + "_Cockpit.ini";
    entry->defaultLivery = car.model + ".dds";  // as the car's vehicle file names it
    if (car.upgrades) {
      upgrades.Read((folder + car.model + "_Upgrades.ini").c_str());
      entry->upgradeList = &upgrades;
    }
    return entry;
  }
  static std::string Backslashed(std::string path) {
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
  }

  // Loads the car into slot 7 the way a race does.
  void Load(const SampleCar& car) {
    UpgradeList upgrades;
    vehicleList.entries.push_back(Entry(car, upgrades));
    slot_.entry.vehicleIndex = vehicleList.Count() - 1;
    const std::string description = WriteGraphicsScene(presentation_.ExpandGraphicsDescription(slot_));
    ASSERT_FALSE(description.empty());
    presentation_.LoadGraphics(slot_, description);
    memoryFileStore.Delete(description);
    vehicleList.entries.pop_back();
    slot_.entry.vehicleIndex = -1;
  }

  std::string previous_;
  SceneLoadLinks links_;
  PlayerFileItems& items_ = links_.items;
  VidMan& vidMan_ = links_.vidMan;
  SceneEngine& engine_ = links_.engine;
  DynMan dynMan_;
  Slot slot_{dynMan_};
  CarPresentation presentation_{vidMan_};
};

TEST_F(SampleCarsTest, EveryPartFoundTheBodyAddsUpAndTheWheelsTurnAboutTheModelsCentres) {
  // The names the track's instances use, as race control registers them.
  engine_.AddActorName("VEHICLE");
  for (const char* response : {"TIMING", "PITSTOP"}) engine_.AddResponseName(response);
  ASSERT_EQ(vidMan_.Init(), 0);
  for (const SampleCar& car : SampleCars()) {
    SCOPED_TRACE(car.model);
    CarDimensions dimensions;
    std::string error;
    ASSERT_TRUE(ReadCarDimensions(ContentFolder() + "GameData/Vehicles/" + car.folder + "/" + car.model + ".hdv",
                                  dimensions, error))
        << error;
    ASSERT_NO_FATAL_FAILURE(Load(car));

    VehicleGraphics& graphics = *presentation_.Graphics(7);
    ASSERT_NE(graphics.Root(), nullptr);
    EXPECT_TRUE(graphics.FromDescription());
    for (std::size_t w = 0; w < graphics.wheels.size(); ++w) {
      SCOPED_TRACE(w);
      const WheelGraphics& wheel = graphics.wheels[w];
      ASSERT_NE(wheel.tyre.instance, nullptr);
      EXPECT_NE(wheel.spindle.instance, nullptr);
      EXPECT_NE(wheel.glowMeshes[0], nullptr);
      EXPECT_NEAR(wheel.rest.x, dimensions.wheels[w].x, 0.01);
      EXPECT_NEAR(wheel.rest.y, dimensions.wheels[w].y, 0.01);
      EXPECT_NEAR(wheel.rest.z, dimensions.wheels[w].z, 0.01);
    }
    EXPECT_NE(graphics.frontWing.instance, nullptr);
    EXPECT_NE(graphics.rearWing.instance, nullptr);
    for (int n = 0; n < 4; ++n) EXPECT_NE(graphics.debris[static_cast<std::size_t>(n)].instance, nullptr) << n;
    for (int n = 0; n < VehicleGraphics::kNamedCount; ++n) {
      if (n == VehicleGraphics::kSuspension || n == VehicleGraphics::kBackfire) continue;
      EXPECT_NE(graphics.named[static_cast<std::size_t>(n)], nullptr) << n;
    }
    EXPECT_NE(graphics.wipers[0].instance, nullptr);
    for (int n = 0; n < VehicleGraphics::kGlowingLights; ++n) {
      EXPECT_NE(graphics.lights[static_cast<std::size_t>(n)], nullptr) << n;
      EXPECT_NE(graphics.lightGlows[static_cast<std::size_t>(n)], nullptr) << n;
    }
    ASSERT_TRUE(dimensions.declaredChecksum.has_value());
    EXPECT_EQ(graphics.BodyChecksum(), *dimensions.declaredChecksum);
    EXPECT_GT(graphics.bodyExtents.front, 1.0f);
    // The body wears the car's own livery, from its team archive's "Misc"
    // alternative, which comes before the default livery itself.
    EXPECT_EQ(graphics.Livery(), "Misc\\" + car.model + ".dds");
    // The damage file's graphics keys: the body and both wings dent; a hit
    // on the nose moves the body's vertices.
    ASSERT_EQ(graphics.deformables.size(), 3u);
    EXPECT_EQ(&graphics.deformables[0]->Part(), &graphics.root);
    ASSERT_FALSE(graphics.deformables[0]->Meshes().empty());
    std::size_t vertices = 0;
    for (const Deformable::MeshVertices& mesh : graphics.deformables[0]->Meshes()) vertices += mesh.vertices.size();
    EXPECT_GT(vertices, 100u);
    Vector3 nose{0.0f, 0.5f, graphics.carMin.z};
    graphics.ApplyImpact(1.0f, nose + graphics.graphicalOffset, {0.0f, 0.0f, 0.5f});
    std::size_t moved = 0;
    for (const Deformable::MeshVertices& mesh : graphics.deformables[0]->Meshes())
      for (const Deformable::Vertex& v : mesh.vertices) {
        Vector3 p;
        std::memcpy(&p, v.bytes, sizeof p);
        if ((p - v.rest).LengthSquared() > 0.0f) ++moved;
      }
    EXPECT_GT(moved, 0u);
    presentation_.ReleaseGraphics(slot_);
  }
}

// Two cars' collision instances: the body other cars' feelers meet is the
// car graphics' collision body. A feeler reaching past the other car's
// nose or flank by a few centimetres touches it; one stopping short does
// not. The feeler box the car had before, with one feeler along each axis,
// would span no more than the feelers.
TEST_F(SampleCarsTest, FeelersMeetTheOtherCarsCollisionBody) {
  engine_.AddActorName("VEHICLE");
  for (const char* response : {"TIMING", "PITSTOP"}) engine_.AddResponseName(response);
  ASSERT_EQ(vidMan_.Init(), 0);
  Load(SampleCars().front());
  Vector3 offset;
  const Instance* body = presentation_.CollisionBody(slot_, offset);
  ASSERT_NE(body, nullptr);
  Vector3 low;
  Vector3 high;
  ASSERT_TRUE(presentation_.BodyBox(slot_, low, high));
  constexpr float kHeight = 0.4f;  // about halfway up the body
  // Feeler 4 reaches ahead, 6 to the right; the rest stay near the middle.
  std::array<Vector3, CarCollisionBox::kFeelers> feelers;
  feelers.fill({0.0f, kHeight, 0.1f});
  feelers[4] = {0.0f, kHeight, low.z};
  feelers[6] = {low.x, kHeight, 0.0f};
  CarCollisionBox own;
  own.SetFeelers(feelers);
  CarCollisionBox other;
  other.SetBody(body, offset);
  other.SetFeelers(feelers);
  ASSERT_TRUE(other.BodyFromGraphics());
  EXPECT_FALSE(own.BodyFromGraphics());

  struct Case {
    const char* what;
    Vector3 otherPosition;
    std::int32_t feeler;
    bool touches;
  };
  const float ahead = low.z - high.z;  // the other car's tail at this car's nose
  const float aside = low.x - high.x;
  const Case cases[] = {
      {"nose into the tail", {0.0f, 0.0f, ahead + 0.05f}, 4, true},
      {"nose short of the tail", {0.0f, 0.0f, ahead - 0.05f}, 4, false},
      {"flank into the flank", {aside + 0.3f, 0.0f, 0.0f}, 6, true},
      {"flank short of the flank", {aside - 0.05f, 0.0f, 0.0f}, 6, false},
  };
  own.SetPose({}, Matrix3::Identity());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    other.SetPose(c.otherPosition, Matrix3::Identity());
    ClearInstanceCollisionPoint(own.Get(), kAllCollisionPoints);
    TestInstanceCollision(own.Get(), other.Get(), kTestFaces);
    CollisionContact contact;
    EXPECT_EQ(GetInstanceCollisionPoint(own.Get(), c.feeler, contact) == 1, c.touches);
    if (c.touches) EXPECT_EQ(contact.other, &other.Get());
  }
  presentation_.ReleaseGraphics(slot_);
  // Without graphics the car's body is the box over its feelers again.
  other.SetBody(presentation_.CollisionBody(slot_, offset), offset);
  other.SetFeelers(feelers);
  EXPECT_FALSE(other.BodyFromGraphics());
}

// The driver's hands turn with the steering wheel. With the wheel turning a
// quarter turn per unit of steering, each arm's vertices stay where they
// were on the wheel: every vertex's offset from the wheel's hub turns as the
// wheel's frame does. Steering straight leaves them as the mesh file has
// them.
TEST_F(SampleCarsTest, CatsteerMovesTheArmVerticesWithTheSteering) {
  engine_.AddActorName("VEHICLE");
  for (const char* response : {"TIMING", "PITSTOP"}) engine_.AddResponseName(response);
  ASSERT_EQ(vidMan_.Init(), 0);
  const SampleCar& car = SampleCars().front();
  ASSERT_NO_FATAL_FAILURE(Load(car));
  VehicleGraphics& graphics = *presentation_.Graphics(7);
  ASSERT_EQ(graphics.armCount, 2);
  for (const KeyframeAnimation* steer : graphics.armSteering) ASSERT_NE(steer, nullptr);
  Instance* wheel = graphics.named[VehicleGraphics::kSteeringWheel];
  ASSERT_NE(wheel, nullptr);
  graphics.steeringPerUnit = 1.5707964f;
  // The steering wheel turns about its hub, where its instance stands.
  Vector3 centre;
  GetInstancePosition(*wheel, &centre.x, &centre.y, &centre.z);
  EXPECT_GT(centre.Length(), 0.3f);

  const auto positions = [&](const Mesh& arm) {
    std::vector<Vector3> points;
    for (const MeshSection& section : arm.sections)
      for (std::int32_t n = 0; n < section.vertexCount; ++n) points.push_back(section.Position(n));
    return points;
  };
  std::vector<Vector3> rest[2];
  for (int n = 0; n < 2; ++n) rest[n] = positions(*graphics.arms[static_cast<std::size_t>(n)]);
  ASSERT_FALSE(rest[0].empty());

  // Full lock one way, half lock both ways, most of full lock the other
  // way (the hands stop a little short of the last 2.5 per cent), straight.
  for (const float steering : {1.0f, 0.5f, -0.5f, -0.95f, 0.0f}) {
    SCOPED_TRACE(steering);
    CarDrawState state;
    state.steering = steering;
    VehicleGraphics::FrameView view;
    view.viewedCar = true;
    graphics.Update(state, view);
    const Matrix4& turn = wheel->transform.m;
    for (int n = 0; n < 2; ++n) {
      const std::vector<Vector3> now = positions(*graphics.arms[static_cast<std::size_t>(n)]);
      ASSERT_EQ(now.size(), rest[n].size());
      float largest = 0.0f;
      for (std::size_t v = 0; v < now.size(); ++v) {
        Vector3 expected;
        Matrix4::TransformNormal(rest[n][v] - centre, expected, turn);
        expected += centre;
        largest = std::max(largest, (now[v] - expected).Length());
      }
      EXPECT_LT(largest, 1e-3f) << "arm " << n;
    }
  }
  presentation_.ReleaseGraphics(slot_);
}

}  // namespace
