#pragma once
// CollisionObject: one thing a car or a loose object can touch: a car, a
// cone, post or sign, a wheel, wing or body part, a special or a static scene
// instance. The kind says which of the three targets is set.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>

#include "foundation/math/vector3.h"

class CollisionCar;
class LooseBody;
struct Instance;
struct LooseContact;
struct PartPhysics;
struct CollisionObjectState;

class CollisionObject {
 public:
  enum Kind : std::int32_t {
    kCone = 0,
    kPost = 1,
    kSign = 2,
    kWheel = 3,
    kWing = 4,
    kPart = 5,
    kCar = 6,
    kSpecial = 7,
    kStatic = 8,
    kUnassigned = 9,
  };
  // Record states.
  static constexpr std::int32_t kMoved = 0;
  static constexpr std::int32_t kRecorded = 1;
  static constexpr std::int32_t kDetached = 2;
  // Twelve slab bounds: minimum and maximum along six directions.
  using SlabBounds = std::array<float, 12>;

  std::int32_t activeIndex = -1;
  std::int32_t queryStamp = std::numeric_limits<std::int32_t>::max();
  std::int32_t id = 0;
  std::int32_t recordState = kRecorded;
  Vector3 centre;
  float radius = 0.0f;
  std::unique_ptr<SlabBounds> slabs;
  std::int32_t kind = kUnassigned;

  bool IsLoose() const { return kind >= kCone && kind <= kPart; }
  // The loose body (kinds 0-5), the car (6) or the scene instance (7, 8).
  LooseBody* Body() const { return body_; }
  CollisionCar* Car() const { return car_; }
  Instance* SceneInstance() const { return instance_; }
  // Whatever the object stands for, to tell objects apart in the queries.
  const void* Target() const;

  void InitVehicle(std::int32_t objectId, CollisionCar* car);
  void InitSpecial(std::int32_t objectId, Instance* instance);
  void InitStatic(std::int32_t objectId, Instance* instance);
  // A loose object of the kind with the kind's default physics, bound to
  // its instance when there is one.
  void InitLoose(Kind looseKind, std::int32_t objectId, LooseBody* body, Instance* instance);

  // Takes the instance as the object's own: recentres cones, posts and
  // signs, applies the track's property keys, builds the contact points and
  // keeps the pose as the starting pose; then into the grid's static lists
  // unless quiet.
  void Bind(Instance* instance, bool quiet);
  void UpdateBounds();
  void SetBodyInstance(Instance* instance);
  void SetPhysics(const PartPhysics& physics);

  // The 40 Hz step; false when the object leaves the active list.
  bool Step(double time);
  void Wake(float time);
  void Enliven();
  void Settle();
  void ApplyContact(const LooseContact& contact, float time);
  void ApplyDisplacement(const LooseContact& contact);
  void ResolveContacts();
  void TestVehicle(CollisionCar& car);
  void DrawAt(double time);
  void Reset();
  void SetState(const CollisionObjectState& state);
  void WriteState();

 private:
  LooseBody* body_ = nullptr;
  CollisionCar* car_ = nullptr;
  Instance* instance_ = nullptr;
};
