#pragma once
// Computer-driven sample cars on their real body model over a sample
// circuit: the circuit's ground as the program builds it (its generated
// scene gathered into a height tree), its waypoint file, the sample tyres
// and car definitions, and the dynamics manager stepping the cars with
// their drivers, as a race does after the lights' countdown.
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "ai/aidatabase.h"
#include "ai/aiworld.h"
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
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "vehicle/tyres/tiremanager.h"
#include "world/heightcache/hatcacheinputs.h"
#include "world/heightcache/scenegroundsource.h"
#include "world/heighttree/heighttree.h"
#include "world/heighttree/heighttreecarstateworld.h"

// The ground of a sample circuit: its scene loaded from the sample content
// and gathered into a height tree (every scene material is ground).
class CircuitGround {
 public:
  explicit CircuitGround(const std::string& track) {
    const std::string saved = platform::WorkingFolder();
    loaded = platform::ChangeWorkingFolder(ContentFolder());
    // The lines race control answers for are part of the scene.
    RegisterActor("VEHICLE", nullptr, nullptr);
    RegisterResponse("TIMING", nullptr, nullptr);
    RegisterResponse("PITSTOP", nullptr, nullptr);
    Scene* scene = nullptr;
    const std::string file = "GameData\\Locations\\" + track + "\\" + track + ".scn";
    loaded = loaded && LoadScene(nullptr, &scene, file.c_str(), Scene::kNoReport) == 0;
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

// The session as race control runs a race start: the lights' countdown
// from the session's start, the green `greenAt` seconds in.
class RaceStart : public DriverSession {
 public:
  explicit RaceStart(float green) : greenAt(green) {}
  void Fill(DriverField& field) override {
    field.sessionPhase = field.now < greenAt ? 4 : 5;
    field.countdownStart = 0.0f;
  }
  float greenAt;
};

// Where a car starts: its definition (under the sample vehicles folder),
// and a waypoint with the distance to the right of its racing line.
struct FieldPlace {
  const char* definition = nullptr;
  const Waypoint* waypoint = nullptr;
  float lateral = 0.0f;
};

// The cars, slot k at places[k], each driven by its computer driver through
// the dynamics manager's steps.
class BodyModelField {
 public:
  static constexpr float kGreenAt = 4.0f;

  // The circuit's waypoint file; the cars come with Place.
  BodyModelField(const std::string& track, HeightTree& tree, float greenAt = kGreenAt)
      : carWorld_(tree), start_(greenAt) {
    db.InitFrom(ContentFolder() + "GameData/Locations/" + track + "/" + track + ".aiw", 100);
    db.Restart();
    savedVehicles_ = config.VehiclesDir;
    config.VehiclesDir = ContentFolder() + "GameData/Vehicles/";
    tyres_.LoadAll();
    dynMan.Enter();
  }
  ~BodyModelField() { config.VehiclesDir = savedVehicles_; }
  BodyModelField(const BodyModelField&) = delete;
  BodyModelField& operator=(const BodyModelField&) = delete;

  // Loads and places the cars, at rest, and prepares their drivers'
  // reference values; false when a car did not load or has no place.
  bool Place(std::span<const FieldPlace> places) {
    const auto count = static_cast<std::int32_t>(places.size());
    for (std::int32_t id = 0; id < count; ++id) {
      Slot& slot = *dynMan.GetSlot(id);
      slot.preparedDefinition = config.VehiclesDir + places[static_cast<std::size_t>(id)].definition;
      slot.vehicle.SetHoldState(1, false);
    }
    dynMan.RebuildActiveList();
    bool ready = true;
    for (std::int32_t id = 0; id < count; ++id) {
      Slot& slot = *dynMan.GetSlot(id);
      Vehicle& car = slot.vehicle;
      ready = car.InitFromDefinition(0) == 0 && car.body.ready && ready;
      const FieldPlace& place = places[static_cast<std::size_t>(id)];
      const Waypoint* w = place.waypoint;
      if (w == nullptr) {
        ready = false;
        continue;
      }
      car.PlaceAt(w->linePoint + w->perp * place.lateral, {0.0f, std::atan2(-w->lineDir.x, -w->lineDir.z), 0.0f},
                  true);
      slot.AI().ResetForSession(false);
      slot.AI().ResetState();
    }
    drivers_.PreparePerformanceAll();
    return ready;
  }

  // Runs the dynamics manager up to the session time `clock` (seconds).
  void RunTo(double clock) {
    clock_.clock = clock;
    dynMan.Update();
  }

  AIDatabase db;

 private:
  SessionClockStub clock_;
  LinkRegistration<VidManService> clockLink_{clock_};
  AIWorld world_;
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
