// The sample cars as the build made them, loaded the way a race loads a
// car: the slot's expanded description handed over in memory to the car
// presentation, inside the Kestrel Ridge scene on the null device. Every
// part the car graphics look up is found, the collision body adds up to the
// physics file's sum, and the wheels turn about the suspension model's
// wheel centres.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/config.h"
#include "app/services/input.h"
#include "cardimensions.h"
#include "contentfolder.h"
#include "engine/instances/instance.h"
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
#include "standinmodules.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/graphicsscene.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/carpresentation.h"
#include "vehiclegfx/vehiclegraphics.h"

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

  std::string previous_;
  PlayerFileItems items_;
  HWInputService input_;
  CountingSound sound_;
  StatefulNetComm netComm_;
  OptionsService options_;
  LinkRegistration<PlayerFileItems> itemsLink_{items_};
  LinkRegistration<HWInputService> inputLink_{input_};
  LinkRegistration<SoundService> soundLink_{sound_};
  LinkRegistration<NetCommService> netLink_{netComm_};
  LinkRegistration<OptionsService> optionsLink_{options_};
  VidMan vidMan_;
  SceneEngine engine_{vidMan_};
  LinkRegistration<SceneEngineService> engineLink_{engine_};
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
    UpgradeList upgrades;
    vehicleList.entries.push_back(Entry(car, upgrades));
    slot_.entry.vehicleIndex = vehicleList.Count() - 1;
    const std::string description = WriteGraphicsScene(presentation_.ExpandGraphicsDescription(slot_));
    ASSERT_FALSE(description.empty());
    presentation_.LoadGraphics(slot_, description);
    memoryFileStore.Delete(description);
    vehicleList.entries.pop_back();
    slot_.entry.vehicleIndex = -1;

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

}  // namespace
