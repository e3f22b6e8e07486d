#pragma once
// Cars 5 and 6 of a dynamics manager with sample bodies and box feelers, the
// collision objects, search grid and event buffer they meet through, level
// ground; and the same on the scene of a made circuit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "bodysample.h"
#include "contentfolder.h"
#include "dynmanfixture.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/materials/materiallibrary.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/scenes/sceneload.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "vehicle/location/contactrecord.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/slots/slotdriverfactory.h"
#include "world/events/eventbuffer.h"
#include "physics/rigidbody.h"
#include "world/objects/collisionobjects.h"
#include "world/objects/loosebody.h"
#include "world/searchgrid.h"

// Ground level at one height.
class LevelGround : public CarStateWorld {
 public:
  bool FindPolygon(HeightQuery& query) override {
    query.resultHeight = height;
    query.lastPolygon = nullptr;
    return query.y + query.maxAbove >= query.resultHeight;
  }
  bool GetHeight(HeightQuery& query, Vector3& normal) override {
    normal = {0.0f, 1.0f, 0.0f};
    return FindPolygon(query);
  }
  float height = 0.0f;
};

// Computer drivers that note the car contacts they are told of (slot id and
// the point in the car's body frame).
class RecordingDrivers : public SlotDriverFactory {
 public:
  struct Hit {
    std::int32_t slot;
    Vector3 point;
  };
  std::unique_ptr<SlotDriver> Make(Slot&) override { return std::make_unique<Driver>(*this); }
  std::vector<Hit> hits;

 private:
  class Driver : public SlotDriver {
   public:
    explicit Driver(RecordingDrivers& drivers) : drivers_(drivers) {}
    void SetSlotId(std::int32_t id) override { id_ = id; }
    void OnCarContact(float x, float y, float z) override { drivers_.hits.push_back({id_, {x, y, z}}); }

   private:
    RecordingDrivers& drivers_;
    std::int32_t id_ = -1;
  };
};

// Registered before the dynamics manager builds its slots.
struct DriversFirst {
  RecordingDrivers drivers;
  LinkRegistration<SlotDriverFactory> driversLink{drivers};
};

class CollisionsTest : public DriversFirst, public DynManFixture {
 protected:
  void SetUp() override {
    DynManFixture::SetUp();
    for (std::int32_t id : {5, 6}) {
      Use(id, 1);
      Vehicle& car = Car(id);
      FillSampleBody(car);
      car.bodyPoints = BoxFeelers(0.9f, 2.0f);
      car.collisionRadius = 2.3f;
      car.collisionFlag = true;  // as its update leaves it
    }
  }
  Vehicle& Car(std::int32_t id) { return SlotAt(id).vehicle; }
  void SetMass(Vehicle& car, float mass) {
    car.mass = mass;
    car.inverseMass = 1.0f / mass;
  }
  // The car's drag at 0.8 undamaged, aero damage from impulses above
  // aeroMin at aeroDiv per unit of damage, the engine out of reach.
  BodyParameters& ReadyForAeroDamage(Vehicle& car, float aeroMin, float aeroDiv) {
    BodyParameters& p = car.body.params;
    p.undamagedDrag = p.dragCoefficient = 0.8f;
    car.damage.AeroMin = aeroMin;
    car.damage.AeroDiv = aeroDiv;
    car.damage.Engine = 1e9f;
    return p;
  }
  // A damage file whose every hit within the radius dents the aero, bends
  // and cuts the wheels it reaches, never tears one off nor ends the engine.
  static DamageDefinition& BendsAndCuts(Vehicle& car, float radius, float aeroDiv) {
    DamageDefinition& d = car.damage;
    d.RadiusAdd = d.RadiusMax = radius;
    d.Engine = 1e9f;
    d.AeroDiv = aeroDiv;
    d.WheelBend = 0.0f;
    d.WheelDetach = 1e9f;
    d.TireCutDull = {0.0f, 2.0f};
    return d;
  }
  // Both cars in the collision objects and in the grid's moving lists.
  void Join(const Scene* scene = nullptr) {
    objects.Build(scene, "", [this](std::int32_t id) -> CollisionCar* {
      Slot* slot = dynMan.GetSlot(id);
      return slot != nullptr ? &slot->vehicle : nullptr;
    });
    objects.AddVehicle(5);
    objects.AddVehicle(6);
    objects.StepItems(0.0);
  }
  // Car 6 beside car 5 on its left, its box longer so that car 5's three
  // left feelers reach 4 cm into it.
  void SideBySide() {
    Car(6).position = {1.76f, 0.0f, 0.0f};
    for (Vector3& p : Car(6).bodyPoints) p.z *= 1.1f;
    Join();
  }

  SearchGrid grid;
  CollisionObjects objects;
  EventBuffer events;
  LinkRegistration<SearchGrid> gridLink{grid};
  LinkRegistration<CollisionObjects> objectsLink{objects};
  LinkRegistration<EventBuffer> eventsLink{events};
  LevelGround ground;
  LinkRegistration<CarStateWorld> groundLink{ground};
};

// A made circuit's scene loaded from the build's content.
class CircuitWallTest : public CollisionsTest {
 protected:
  void SetUp() override {
    CollisionsTest::SetUp();
    previousFolder_ = platform::WorkingFolder();
    ASSERT_TRUE(platform::ChangeWorkingFolder(ContentFolder()));
    RegisterActor("VEHICLE", nullptr, nullptr);
    RegisterResponse("TIMING", nullptr, nullptr);
    RegisterResponse("PITSTOP", nullptr, nullptr);
    ASSERT_EQ(LoadScene(nullptr, &scene_, "GameData\\Locations\\KestrelRidge\\KestrelRidge.scn", Scene::kNoReport), 0);
  }
  void TearDown() override {
    while (!SceneList().empty()) UnloadScene(nullptr, SceneList().back());
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
    ClearActorRegistry();
    platform::ChangeWorkingFolder(previousFolder_);
    CollisionsTest::TearDown();
  }
  Instance* Find(const char* name) { return FindInstance(*scene_, name); }

  // Turns the car about the vertical to head along the level direction.
  static void Aim(Vehicle& car, const Vector3& heading) {
    float yaw = std::atan2(-heading.x, -heading.z);
    Matrix3 turned;
    Matrix3::FromAngles({0, yaw, 0}, turned);
    if (std::fabs(turned.m[0][2] + heading.x) > 1e-3f) yaw = -yaw;
    car.angles = {0, yaw, 0};
    Matrix3::FromAngles(car.angles, car.orientation);
  }

  // The widest upright face of a wall instance, and its level normal.
  struct WallFace {
    Mesh* mesh = nullptr;
    std::int32_t index = -1;
    Vector3 centre;
    Vector3 normal;
  };
  WallFace WidestFace(const char* name) {
    WallFace found;
    Instance* walls = Find(name);
    if (walls == nullptr || walls->meshes.empty()) return found;
    Mesh& mesh = *walls->meshes.front();
    const MeshFace* chosen = nullptr;
    for (const MeshFace& face : mesh.faces) {
      const Plane& plane = mesh.planes[static_cast<std::size_t>(face.plane)];
      if (std::fabs(plane.b) < 0.05f && (chosen == nullptr || face.radius > chosen->radius)) chosen = &face;
    }
    if (chosen == nullptr) return found;
    const Plane& plane = mesh.planes[static_cast<std::size_t>(chosen->plane)];
    found.mesh = &mesh;
    found.index = static_cast<std::int32_t>(chosen - mesh.faces.data());
    found.normal = Vector3{plane.a, 0.0f, plane.c} * (1.0f / std::hypot(plane.a, plane.c));
    found.centre = chosen->centre;
    return found;
  }
  // The car `distance` m out in front of the face, heading for it at speed
  // (slant radians off its normal, along the wall), on ground 0.3 m below
  // the face's centre.
  void HeadFor(Vehicle& car, const WallFace& face, float distance, float speed, float slant = 0.0f) {
    ground.height = face.centre.y - 0.3f;
    const Vector3 along{face.normal.z, 0.0f, -face.normal.x};
    const Vector3 heading = face.normal * -std::cos(slant) + along * std::sin(slant);
    car.position = face.centre - heading * (distance / std::cos(slant));
    Aim(car, heading);
    car.SetForwardSpeed(speed);
  }

  Scene* scene_ = nullptr;
  std::string previousFolder_;
};

