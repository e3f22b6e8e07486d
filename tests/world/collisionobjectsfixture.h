#pragma once
// A world with its own collision objects, search grid and event buffer, and
// stand-ins for the replay state, the session clock, the senders of received
// records and the solo view, for the collision-object tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/services/camera.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "world/events/eventbuffer.h"
#include "world/events/messagesource.h"
#include "world/objects/collisioncar.h"
#include "world/objects/collisionobjects.h"
#include "world/objects/objectsraceview.h"
#include "world/searchgrid.h"
#include "worldscenefixture.h"

class StubReplay : public ReplayService {
 public:
  int GetState() const override { return state; }
  int state = kOff;
};

class StubClock : public VidManService {
 public:
  double SessionClock() const override { return now; }
  double now = 0.0;
};

// Node 7 is a client that owns slot 104.
class StubSource : public MessageSource {
 public:
  static constexpr std::int32_t kClient = 7;
  bool OwnsSlot(std::int32_t node, std::int32_t slotId) const override { return node == kClient && slotId == 104; }
};

class StubView : public ObjectsRaceView {
 public:
  bool SoloFlag() const override { return solo; }
  std::int32_t ViewedSlotId() const override { return viewed; }
  bool solo = false;
  std::int32_t viewed = -1;
};

class StubCar : public CollisionCar {
 public:
  Vector3 CollisionCentre() const override { return {}; }
  float CollisionSphereRadius() const override { return 2.0f; }
  void StepAsCollisionItem(double) override { ++steps; }
  void PartCameOff(std::int32_t part) override { lostParts.push_back(part); }
  bool AIControlled() const override { return ai; }
  void TestAgainst(CollisionObject&) override { ++tests; }
  bool ai = true;
  std::int32_t tests = 0;
  std::int32_t steps = 0;
  std::vector<std::int32_t> lostParts;
};

// One world: objects, grid and event buffer registered while it lives.
struct ObjectWorld {
  SearchGrid grid;
  CollisionObjects objects;
  EventBuffer events;
  LinkRegistration<SearchGrid> gridLink{grid};
  LinkRegistration<CollisionObjects> objectsLink{objects};
  LinkRegistration<EventBuffer> eventsLink{events};
};

class CollisionObjectsTest : public WorldSceneTest {
 protected:
  // A cone-like pyramid a little under a metre high, about its own origin.
  void WriteConeMesh() {
    WriteMesh("cone.kvm", {Facing({-0.2f, 0, -0.2f}, {0.2f, 0, -0.2f}, {0, 0.7f, 0}),
                           Facing({0.2f, 0, -0.2f}, {0.2f, 0, 0.2f}, {0, 0.7f, 0}),
                           Facing({0.2f, 0, 0.2f}, {-0.2f, 0, 0.2f}, {0, 0.7f, 0}),
                           Facing({-0.2f, 0, 0.2f}, {-0.2f, 0, -0.2f}, {0, 0.7f, 0})});
  }
  static std::string Moveable(const std::string& name, const std::string& mesh, const std::string& pos) {
    return "INSTANCE=" + name + "\n{\n  MOVEABLE=TRUE\n  MESHFILE=" + mesh + "\n  POS=" + pos + "\n}\n";
  }
  CollisionObjects::CarProvider Cars() {
    return [this](std::int32_t id) -> CollisionCar* { return &cars_[static_cast<std::size_t>(id)]; };
  }

  StubReplay replay_;
  StubClock clock_;
  StubSource source_;
  StubView view_;
  LinkRegistration<ReplayService> replayLink_{replay_};
  LinkRegistration<VidManService> clockLink_{clock_};
  LinkRegistration<MessageSource> sourceLink_{source_};
  LinkRegistration<ObjectsRaceView> viewLink_{view_};
  std::vector<StubCar> cars_ = std::vector<StubCar>(CollisionObjects::kCarObjects);
};
