#pragma once
// CollisionObjects: the owner of all that can be hit in a session apart
// from the ground. Each car slot has an object, so do the scene's special
// and solid instances, and so does every loose thing: trackside cones,
// posts and signs, and the wheels, wings and panels a car can lose. Made
// when the session loads; the ones in motion are kept in an active list,
// stepped at 40 Hz, and their moves are written to the frame's event buffer
// (received moves come back the same way). Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/services/world.h"
#include "world/objects/collisionobject.h"
#include "world/objects/loosebody.h"
#include "world/objects/loosecontact.h"

class CollisionCar;
class LooseBody;
struct Instance;
struct PartPhysics;
struct Scene;
struct VehicleMessage;

class CollisionObjects : public CollisionObjectsService {
 public:
  static constexpr std::int32_t kCarObjects = 105;
  static constexpr std::int32_t kWheelsPerCar = 4;
  static constexpr std::int32_t kWingsPerCar = 2;
  static constexpr std::int32_t kPartsPerCar = 12;
  static constexpr std::int32_t kLooseKinds = 6;
  static constexpr float kSnapshotInterval = 0.25f;

  // The car of a slot id (0-104); null for a slot without one.
  using CarProvider = std::function<CollisionCar*(std::int32_t slotId)>;
  // The instance a car part shows while its car's graphics are loaded.
  using PartInstanceProvider = std::function<Instance*(std::int32_t kind, std::int32_t slotId, std::int32_t index)>;

  CollisionObjects() = default;
  ~CollisionObjects() override;
  CollisionObjects(const CollisionObjects&) = delete;
  CollisionObjects& operator=(const CollisionObjects&) = delete;

  // Builds every object of the loaded track scene and its scene file.
  void Build(const CarProvider& cars);
  // The same for a given scene and scene file (empty: none).
  void Build(const Scene* scene, const std::string& sceneFile, const CarProvider& cars);
  void Clear();
  void ResetItems();
  void StepItems(double time);
  void FinishStep();
  // The frame's state records (service call).
  void Update() override;
  void Animate(double time) override { FrameUpdate(time); }
  void FrameUpdate(double frameTime);
  // A received state record; senders are the record's MessageSource bits.
  void ApplyState(const VehicleMessage& record, std::uint32_t senders);
  // A replay shows a loose object as recorded: its instance takes the
  // record's pose (the physics body stays as it is), and the pose it had is
  // kept until the live states are restored.
  void ApplyReplayState(const VehicleMessage& record);
  // Every object a replay showed takes its kept pose back: the objects are
  // the live simulation's again.
  void RestoreLiveStates();
  std::int32_t ReplayShownCount() const { return static_cast<std::int32_t>(replayShown_.size()); }
  void DrawPlayback(double time);
  void DetachVehiclePart(std::int32_t kind, const PartPhysics& physics, std::int32_t slotId, std::int32_t index,
                         const CollisionObjectState& state);
  void SetVehiclePartBodies(std::int32_t slotId, bool attach);
  void RemoveInstance(Instance* instance);
  void AddVehicle(std::int32_t slotId);
  void RemoveVehicle(std::int32_t slotId);
  void RefreshVehicleBounds(std::int32_t slotId);
  void Activate(CollisionObject& object);
  void Deactivate(CollisionObject& object);
  CollisionObject* FindByBody(const LooseBody* body);
  CollisionObject* FindSign(const Instance* instance);
  void SetShadowRates(bool moving);

  // Read-outs.
  std::int32_t ActiveCount() const { return activeCount; }
  CollisionObject* Active(std::int32_t n) const { return activeList_[static_cast<std::size_t>(n)]; }
  std::int32_t Capacity() const { return capacity; }
  std::int32_t Count(std::int32_t kind) const;
  CollisionObject* Object(std::int32_t kind, std::int32_t id);
  std::int32_t AICheckInterval() const { return aiCheckInterval; }
  // The steps between contact tests of two computer cars for the
  // player-file rate (1-40 a second).
  static std::int32_t CheckInterval(std::int32_t rate);

  // Shared with the loose bodies.
  std::int32_t steppedLastStep = 0;
  std::int32_t steppedThisStep = 0;
  LooseContactBuffer contactBuffer;
  float lastSnapshotTime = 0.0f;
  // The physics step (360 a second) of the last 40 Hz step.
  std::int64_t physicsStep = 0;
  // Gives car parts their instances (the car graphics register it).
  PartInstanceProvider partInstances;

 private:
  struct LooseKind {
    std::vector<CollisionObject> objects;
    std::vector<std::unique_ptr<LooseBody>> bodies;
  };

  LooseKind& Kind(std::int32_t kind) { return loose_[static_cast<std::size_t>(kind)]; }
  void WriteStates(bool all);
  // The car part's slot for an id of kind 3-5; -1 for a scene object.
  static std::int32_t PartSlot(std::int32_t kind, std::int32_t id);
  static std::int32_t PartIndex(std::int32_t kind, std::int32_t id);

  std::int32_t activeCount = 0;
  std::int32_t capacity = 0;
  std::vector<CollisionObject*> activeList_;
  std::vector<CollisionObject> cars_;
  std::vector<CollisionObject> specials_;
  std::vector<CollisionObject> statics_;
  std::array<LooseKind, kLooseKinds> loose_;
  std::int32_t aiCheckInterval = 9;
  // The instances a replay put in place, with the pose each had before.
  struct ReplayShown {
    Instance* instance;
    std::array<float, 6> livePose;
  };
  std::vector<ReplayShown> replayShown_;
};
