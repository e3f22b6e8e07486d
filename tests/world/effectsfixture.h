#pragma once
// A small world for the surface effects: a clock and a replay the test
// drives, a camera, the cars of a flow list, fixed random tables, and
// reactions read from REACTION lines and given their particles.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/services/camera.h"
#include "app/services/scene.h"
#include "app/services/vehicles.h"
#include "engine/scenes/sceneload.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "profile/playerfile/playerfileitems.h"
#include "replaystub.h"
#include "sessionclockstub.h"
#include "world/terrain/effectscamera.h"
#include "world/terrain/effectscars.h"
#include "world/terrain/effectsrandom.h"
#include "world/terrain/flowlist.h"
#include "world/terrain/reaction.h"
#include "world/terrain/terraindatafile.h"
#include "world/terrain/terrainsoundnames.h"

class MovingCamera : public EffectsCamera {
 public:
  bool ActiveVelocity(Vector3& v) override {
    v = velocity;
    return active;
  }
  bool active = true;
  Vector3 velocity;
};

// Cars at fixed places, all active; slot ids as given.
class PlacedCars : public EffectsCars, public DynManService {
 public:
  bool Car(std::int32_t slot, EffectsCar& car) override {
    for (const Placed& p : cars) {
      if (p.slot == slot) {
        car = p.car;
        return true;
      }
    }
    return false;
  }
  std::int32_t ViewedSlot() override { return viewed; }
  std::int32_t ActiveSlotCount() const override { return static_cast<std::int32_t>(cars.size()); }
  std::int32_t ActiveSlot(std::int32_t n) const override { return cars[static_cast<std::size_t>(n)].slot; }
  void Place(std::int32_t slot, const Vector3& position) {
    Placed p;
    p.slot = slot;
    p.car.position = position;
    p.car.orientation = Matrix3::Identity();
    p.car.boxLow = {-1.0f, -0.5f, -2.0f};
    p.car.boxHigh = {1.0f, 1.0f, 2.0f};
    cars.push_back(p);
  }
  struct Placed {
    std::int32_t slot = 0;
    EffectsCar car;
  };
  std::vector<Placed> cars;
  std::int32_t viewed = -1;
};

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vidMan.clock = 10.0;
    randomSource.Fill(7u, 11u);
    ResetEffectsRandom();
    SceneList().push_back(&scene);
  }
  void TearDown() override { std::erase(SceneList(), &scene); }

  // The reactions of the REACTION lines (one a line), in order.
  std::vector<Reaction>& Read(const std::string& lines) {
    TerrainDataFile::Context context;
    context.reaction.colourDepth = 32;
    context.reaction.waypointCount = 120;
    file_.ReadText("[LOOSE]\n" + lines + "\n", context, sounds_);
    return file_.reactions;
  }
  // The first reaction of the lines, with its particles (not scaled by detail).
  Reaction& Made(const std::string& line, bool scaled = false) {
    Reaction& reaction = Read(line).front();
    reaction.CreateParticles(0, scaled, sphere);
    return reaction;
  }
  // Vertex n of an emitter's own block (per-particle data mode).
  static ParticleVertex Corner(const Reaction& reaction, std::int32_t emitter, std::int32_t n) {
    ParticleVertex vertex{};
    const std::uint8_t* block = reaction.System()->emitters[static_cast<std::size_t>(emitter)].block;
    if (block != nullptr) std::memcpy(&vertex, block + static_cast<std::size_t>(n) * sizeof vertex, sizeof vertex);
    return vertex;
  }
  // The frame the module would hand the updates now.
  EffectsFrame Frame() {
    flow.Build();
    EffectsFrame frame;
    frame.time = CurrentEffectsTime();
    frame.flow = &flow;
    frame.sphere = &sphere;
    frame.hasCamera = camera.ActiveVelocity(frame.cameraVelocity);
    frame.viewedSlot = cars.viewed;
    frame.smokeFlow = settings.smokeFlow.value != 0;
    frame.rainsprayFlow = settings.rainsprayFlow.value;
    frame.sparkFlow = settings.sparkFlow.value;
    return frame;
  }
  // Moves the clock on by step and returns the frame.
  EffectsFrame Step(double step) {
    vidMan.frame = step;
    vidMan.clock += step;
    return Frame();
  }

  // The scene the reactions' particle systems go into.
  Scene scene;
  PlayerFileItems settings;
  SessionClockStub vidMan;
  ReplayStub replay;
  MovingCamera camera;
  PlacedCars cars;
  FlowList flow;
  FlowSphere sphere;
  LinkRegistration<PlayerFileItems> settingsLink{settings};
  LinkRegistration<VidManService> vidManLink{vidMan};
  LinkRegistration<ReplayService> replayLink{replay};
  LinkRegistration<EffectsCamera> cameraLink{camera};
  LinkRegistration<EffectsCars> carsLink{cars};
  LinkRegistration<DynManService> dynManLink{cars};

 private:
  TerrainDataFile file_;
  TerrainSoundNames sounds_;
};
