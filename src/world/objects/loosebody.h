#pragma once
// LooseBody: the rigid body of a loose object (cone, post, sign, or a wheel,
// wing or body part): contact points in its own frame, simple spring and
// damper contacts with the ground and the scene, and the rules by which it
// falls asleep and is cleared away. Stepped at 40 Hz by the collision
// objects. Main thread only.
#include <array>
#include <cstdint>
#include <limits>

#include "foundation/math/vector3.h"
#include "physics/rigidbody.h"

class CollisionObject;
class HatPolygon;
class LooseBody;
struct Instance;
struct LooseContact;

// A kind's three operations: building the contact points when an instance
// is bound, whether a body may be parked away once its time is out, and the
// update after its orientation may have changed (none for most kinds).
struct LooseCallbacks {
  void (*buildContactPoints)(LooseBody& body);
  bool (*mayPark)(LooseBody& body);
  void (*afterOrientationChange)(LooseBody& body);
};
// Cones, posts and signs; wheels; wings and body parts.
extern const LooseCallbacks kTrackObjectCallbacks;
extern const LooseCallbacks kWheelCallbacks;
extern const LooseCallbacks kCarPartCallbacks;

class LooseBody {
 public:
  static constexpr std::int32_t kMaxPoints = 9;
  static constexpr float kNever = std::numeric_limits<float>::max();
  static constexpr float kParkedAt = 1e9f;

  explicit LooseBody(const LooseCallbacks& kindCallbacks = kTrackObjectCallbacks);
  virtual ~LooseBody() = default;
  LooseBody(const LooseBody&) = delete;
  LooseBody& operator=(const LooseBody&) = delete;

  void SetDefaults();
  void SetMass(double mass, const Vector3d& inertia);
  void SetContactParameters(double springRate, double damperRate, double frictionRate);
  // Per axis: v < 0 multiplies the moment by -v, v > 0 sets it, 0 keeps it.
  void ScaleInertia(const Vector3d& v);
  // Property values in the order mass, inertia x, y, z, spring, damper,
  // friction, each by the rule of ScaleInertia.
  void ApplyProperties(const std::array<double, 7>& values);

  // The 40 Hz step; false when the body leaves the active list.
  bool Step(float stepTime, Vector3& outPosition);
  void GroundStep(double dt);
  void ResolveObjectContacts();
  void AddObjectContact(CollisionObject& other);
  void ApplyImpulse(const LooseContact& contact, float contactTime);
  void Displace(float separation, const Vector3& normal, Vector3& outPosition);
  void SetShadowRate(bool moving);
  void ResetPose(Vector3& outPosition);
  // Shows the body where it will be at the time (the physics state stays).
  void DrawAt(double drawTime);
  // Whether the body lies on or within 1 m beyond the racing surface.
  bool IsOnRacingSurface();
  // Puts the pose on the instance.
  void ShowPose();
  // Sets the instance's collision points to the body's contact points.
  void SetPointsOnInstance();

  // The default contact points: farthest-point sampling of the mesh with
  // the most vertices.
  static void BuildContactPoints(LooseBody& body);
  static bool IsOnRacingSurface(LooseBody& body) { return body.IsOnRacingSurface(); }
  static bool AlwaysPark(LooseBody&) { return true; }

  const LooseCallbacks* callbacks;
  std::array<float, 6> initialPose{};
  float parkTime = kNever;
  float sleepTime = kNever;
  float time = 0.0f;
  float activePeriod = 25.0f;
  float restRate = 0.04f;
  double spring = 256.0;
  double damper = 64.0;
  double friction = 0.5;
  double linearDrag = 0.001;
  double angularDrag = 0.0005;
  std::int32_t pointCount = 0;
  std::array<Vector3, kMaxPoints> points{};
  Vector3 previousPosition;
  float radius = 0.0f;
  Instance* instance = nullptr;
  RigidBody body;
  const void* cachedWaypoint = nullptr;
  Vector3 waypointLookupPosition{-1e9f, -2e9f, -3e9f};
  const HatPolygon* cachedPolygon = nullptr;

 private:
  struct PointContact {
    bool inContact = false;
    Vector3 point;
    Vector3 normal;
  };
  using PointContacts = std::array<PointContact, kMaxPoints>;

  // The contacts of the sub-step's pass from the terrain under the path's
  // band, or from the scene's collision instances.
  void TerrainContacts(const Vector3& startOfPass, PointContacts& contacts);
  void SceneContacts(float queryRadius, PointContacts& contacts);
  // Whether the body lies within the band of the path where the terrain
  // is its ground.
  bool OnTerrainBand(float queryRadius);
  void AddContactForces(const PointContacts& contacts);
  void AddGravityAndDrag();
  Vector3 Position() const;
};
