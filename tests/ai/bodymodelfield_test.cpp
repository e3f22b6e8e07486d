// Computer drivers racing the sample cars on their real body model over a
// sample circuit's ground (the height tree of its generated scene): the
// same start, run twice, gives the same states bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "ai/aidatabase.h"
#include "ai/driver/aidriverfactory.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driversession.h"
#include "ai/waypointground.h"
#include "app/config.h"
#include "contentfolder.h"
#include "engine/materials/materiallibrary.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/scenes/sceneload.h"
#include "foundation/base/link.h"
#include "foundation/text/lasterror.h"
#include "platform/process.h"
#include "sessionclockstub.h"
#include "statehash.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "vehicle/tyres/tiremanager.h"
#include "waypointtext.h"
#include "world/heightcache/hatcacheinputs.h"
#include "world/heightcache/scenegroundsource.h"
#include "world/heighttree/heighttree.h"
#include "world/heighttree/heighttreecarstateworld.h"

namespace {

constexpr const char* kCars[] = {"Meridian/Arvane/A9GT.hdv", "Meridian/Tessaro/VentoPace.hdv",
                                 "Meridian/Korrel/K17GT.hdv", "Meridian/Arvane/A9GT.hdv"};
constexpr std::int32_t kCarCount = 4;

// The ground of a sample circuit: its scene loaded from the sample content
// and gathered into a height tree (every scene material is ground).
class CircuitGround {
 public:
  explicit CircuitGround(const std::string& track) {
    const std::string saved = platform::WorkingFolder();
    EXPECT_TRUE(platform::ChangeWorkingFolder(ContentFolder()));
    // The lines race control answers for are part of the scene.
    RegisterActor("VEHICLE", nullptr, nullptr);
    RegisterResponse("TIMING", nullptr, nullptr);
    RegisterResponse("PITSTOP", nullptr, nullptr);
    Scene* scene = nullptr;
    const std::string file = "GameData\\Locations\\" + track + "\\" + track + ".scn";
    loaded = LoadScene(nullptr, &scene, file.c_str(), Scene::kNoReport) == 0;
    if (!loaded) GetError(nullptr, &error);
    if (loaded) {
      SceneGroundSource source{[&] {
        GroundSource ground;
        ground.scene = scene;
        ground.sceneName = file;
        ground.materials = [](const char*) { return GroundMaterial{0, 1.0f, true, 0}; };
        return ground;
      }};
      tree.BuildOrLoad(HeightTree::kPrepareSmoothRefine, HatCacheInputs{}, source);
    }
    UnloadScene(nullptr, scene);
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
    ClearActorRegistry();
    platform::ChangeWorkingFolder(saved);
  }
  HeightTree tree;
  bool loaded = false;
  std::string error;
};

// A race start as race control runs it: the lights' countdown from the
// session's start, the green after kGreenAt seconds.
class RaceStart : public DriverSession {
 public:
  static constexpr float kGreenAt = 4.0f;
  void Fill(DriverField& field) override {
    field.sessionPhase = field.now < kGreenAt ? 4 : 5;
    field.countdownStart = 0.0f;
  }
};

// The sample cars on the circuit's racing line, a few waypoints apart, each
// driven by its computer driver through the dynamics manager's steps.
class BodyModelField {
 public:
  BodyModelField(const std::string& track, HeightTree& tree) : carWorld_(tree) {
    db.InitFrom(ContentFolder() + "GameData/Locations/" + track + "/" + track + ".aiw", 100);
    db.Restart();
    savedVehicles_ = config.VehiclesDir;
    config.VehiclesDir = ContentFolder() + "GameData/Vehicles/";
    tyres_.LoadAll();
    dynMan.Enter();
    for (std::int32_t id = 0; id < kCarCount; ++id) {
      Slot& slot = *dynMan.GetSlot(id);
      slot.preparedDefinition = config.VehiclesDir + kCars[id];
      slot.vehicle.SetHoldState(1, false);
    }
    dynMan.RebuildActiveList();
    for (std::int32_t id = 0; id < kCarCount; ++id) {
      Slot& slot = *dynMan.GetSlot(id);
      Vehicle& car = slot.vehicle;
      ready = car.InitFromDefinition(0) == 0 && car.body.ready && ready;
      const Waypoint* w = db.GetWaypoint(10 + 6 * (kCarCount - 1 - id));
      if (w == nullptr) {
        ready = false;
        continue;
      }
      car.PlaceAt(w->linePoint, {0.0f, std::atan2(-w->lineDir.x, -w->lineDir.z), 0.0f}, true);
      slot.AI().ResetForSession(false);
      slot.AI().ResetState();
    }
    drivers_.PreparePerformanceAll();
  }
  ~BodyModelField() { config.VehiclesDir = savedVehicles_; }

  // Runs the frames at 60 Hz; the hash of every car's state after them.
  std::uint64_t Run(int frames) {
    for (int frame = 1; frame <= frames; ++frame) {
      clock_.clock = frame / 60.0;
      dynMan.Update();
    }
    StateHash hash;
    for (std::int32_t id = 0; id < kCarCount; ++id) {
      const Vehicle& car = dynMan.GetSlot(id)->vehicle;
      hash.Add(car.position);
      hash.Add(car.worldVelocity);
      hash.Add(car.angles);
      hash.Add(car.engineSpeed);
      for (const auto& wheel : car.body.wheels) hash.Add(wheel.load);
      hash.Add(car.inputs.steering);
      hash.Add(car.inputs.throttle);
      hash.Add(car.inputs.brake);
    }
    return hash.Value();
  }

  bool ready = true;
  AIDatabase db;

 private:
  SessionClockStub clock_;
  LinkRegistration<VidManService> clockLink_{clock_};
  TestAIWorld world_;
  LinkRegistration<AIWorld> worldLink_{world_};
  WaypointGround aiGround_{db};
  LinkRegistration<AIGround> aiGroundLink_{aiGround_};
  HeightTreeCarStateWorld carWorld_;
  LinkRegistration<CarStateWorld> carWorldLink_{carWorld_};
  TireManager tyres_;
  LinkRegistration<TireManager> tyresLink_{tyres_};
  RaceStart start_;
  LinkRegistration<DriverSession> startLink_{start_};
  AIDriverFactory drivers_{db};
  LinkRegistration<SlotDriverFactory> driverMaker_{drivers_};
  LinkRegistration<VehicleAI> aiLink_{drivers_};
  std::string savedVehicles_;

 public:
  DynMan dynMan;

 private:
  LinkRegistration<DynMan> dynManLink_{dynMan};
  LinkRegistration<DynManService> dynManServiceLink_{dynMan};
};

class BodyModelFieldTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BodyModelFieldTest, TheSameStartGivesTheSameStatesBitForBit) {
  const std::string track = GetParam();
  CircuitGround ground(track);
  ASSERT_TRUE(ground.loaded) << ground.error;
  const auto run = [&](float& slowest) {
    BodyModelField field(track, ground.tree);
    EXPECT_TRUE(field.ready);
    const std::uint64_t hash = field.Run(60 * 20);
    slowest = 1e9f;
    for (std::int32_t id = 0; id < kCarCount; ++id)
      slowest = std::min(slowest, field.dynMan.GetSlot(id)->vehicle.Speed());
    return hash;
  };
  float slowestFirst = 0.0f, slowestSecond = 0.0f;
  const std::uint64_t first = run(slowestFirst);
  const std::uint64_t second = run(slowestSecond);
  EXPECT_EQ(first, second);
  EXPECT_GT(slowestFirst, 15.0f) << "every car is racing after the green";
}

INSTANTIATE_TEST_SUITE_P(SampleCircuits, BodyModelFieldTest, ::testing::Values("KestrelRidge", "PortHalloran"));

}  // namespace
