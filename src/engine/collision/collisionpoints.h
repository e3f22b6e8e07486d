#pragma once
// Collision points: segments fixed in an instance's frame, tested against
// the collision-target meshes of another instance. Where a segment passes
// from the front of a face to its back inside the triangle, the point
// records a contact and the two instances' actor and response callbacks run.
#include <cstdint>
#include <vector>

#include "foundation/math/vector3.h"

struct Instance;
struct Mesh;
struct MeshFace;
struct Material;

// The contact a point records, and the event the callbacks receive.
struct CollisionContact {
  Instance* instance = nullptr;  // the tested instance
  std::int32_t reserved1 = 0;
  Instance* other = nullptr;  // the instance hit
  Mesh* mesh = nullptr;
  Material* material = nullptr;
  std::int32_t pointIndex = 0;
  MeshFace* face = nullptr;
  std::int32_t reserved2 = 0;
  void* context = nullptr;  // the called callback's context
  Vector3 normal;
  Vector3 point;
  float depth = 0.0f;  // from the crossing to the segment's end
};

struct CollisionPoint {
  static constexpr std::uint32_t kInContact = 0x10;
  std::uint32_t flags = 0;
  Vector3 localStart;
  Vector3 worldStart;
  Vector3 localEnd;
  Vector3 worldEnd;
  CollisionContact contact;
};

struct CollisionPoints {
  std::int32_t contactCount = 0;
  float radius = 0.0f;
  std::vector<CollisionPoint> points;
};

// Clears every point (ClearInstanceCollisionPoint).
inline constexpr std::int32_t kAllCollisionPoints = 0x8000000;
// testFlags bit: test the faces of the target meshes.
inline constexpr std::uint32_t kTestFaces = 0x1;

// segments: count entries of eight floats (start, end, two unread). 0.
int SetInstanceCollisionPoints(Instance& instance, const float* segments, std::int32_t count);
// Six floats: start and end. 0; -1 with "No collision object in instance %s"
// or "Invalid collision point index in instance %s".
int SetInstanceCollisionPoint(Instance& instance, const float* segment, std::int32_t n);
// 1 with the contact of a point in contact; 0 otherwise (with the errors
// above when there are no points or n is out of range).
int GetInstanceCollisionPoint(const Instance& instance, std::int32_t n, CollisionContact& out);
void ClearInstanceCollisionPoint(Instance& instance, std::int32_t n);
// Starts fetching the instance's points into the cache, for a caller about
// to clear and test them (a hint: no effect on any result).
void PrefetchCollisionPoints(const Instance& instance);
void TestInstanceCollision(Instance& instance, Instance& other, std::uint32_t testFlags);
// TestInstanceCollision in two halves, for one instance tested against many
// others in a row while it does not move: its points posed in the world
// once, then each test against them.
void PoseCollisionPoints(Instance& instance);
void TestPosedInstanceCollision(Instance& instance, Instance& other, std::uint32_t testFlags);
// Low byte 1 for a collision-target mesh n, next byte its flag bits 28-31.
std::uint32_t GetMeshCollisionKind(const Instance& instance, std::int32_t n);
void ReleaseCollisionPoints(Instance& instance);
// Whether X lies in the triangle, in the plane the axis code picks.
bool PointInFace(const Vector3& x, const Vector3& v0, const Vector3& v1, const Vector3& v2, std::uint16_t code);
