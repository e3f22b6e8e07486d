/*
 * Holds an instance's state as public data that other code reads and changes directly. Ownership
 * runs downwards through unique pointers, to meshes, children and collision points, while parent,
 * scene, actor and lights are plain pointers that the instance never frees. The flags word tells
 * other code how to treat the rest, so whoever changes a list or matrix has to keep the matching
 * bits in step.
 */
#pragma once
// An instance: a named object of the retained scene carrying meshes, with its
// own frame, world matrix and bounding sphere, maybe child instances. The
// instance owns its meshes and children.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/meshes/mesh.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/math/enginematrix.h"
#include "foundation/math/plane.h"
#include "foundation/math/transform.h"

struct CollisionPoints;
struct Actor;
struct ActorResponsePair;

struct Instance {
  static constexpr std::uint32_t kHatTarget = 0x1;
  static constexpr std::uint32_t kCollTarget = 0x2;
  static constexpr std::uint32_t kSphereTarget = 0x4;
  // This bit and the next mirror membership of the scene's two lists. With neither set, a group
  // treats a top-level instance as already taken.
  static constexpr std::uint32_t kInMoveableList = 0x20;
  static constexpr std::uint32_t kInStaticList = 0x40;
  static constexpr std::uint32_t kStaticReceiver = 0x100;
  static constexpr std::uint32_t kDynamicReceiver = 0x200;
  static constexpr std::uint32_t kStaticLit = 0x400;
  static constexpr std::uint32_t kMoveableLit = 0x800;
  static constexpr std::uint32_t kVisible = 0x10000;
  static constexpr std::uint32_t kHidden = 0x20000;
  static constexpr std::uint32_t kNotRendered = 0x40000;
  static constexpr std::uint32_t kHierarchySphere = 0x80000;
  // Set when mesh vertices are in the instance's own space and need worldMatrix; without it group
  // fitting reads them as world positions.
  static constexpr std::uint32_t kMoveable = 0x100000;
  static constexpr std::uint32_t kReflective = 0x200000;
  static constexpr std::uint32_t kMatrixDirty = 0x400000;
  static constexpr std::uint32_t kRefreshed = 0x800000;
  static constexpr std::uint32_t kStamp = 0x1000000;
  static constexpr std::uint32_t kOwnPlane = 0x2000000;
  static constexpr std::uint32_t kInitialising = 0x4000000;
  static constexpr std::uint32_t kUserWord1 = 0x8000000;
  static constexpr std::uint32_t kUserWord2 = 0x10000000;
  static constexpr std::uint32_t kBillboard = 0x20000000;
  static constexpr std::uint32_t kMoved = 0x40000000;
  static constexpr std::uint32_t kStraddle = 0x80000000;
  static constexpr int kNameSize = 32;

  // Clears the last error.
  explicit Instance(Scene* owner);
  // Not defaulted here, because a unique_ptr cannot delete a type that is only forward-declared.
  ~Instance();
  // A copy would need second owners for the meshes and children, and groups and children refer to
  // an instance by address.
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  std::uint32_t flags = kVisible;
  std::uint32_t visGroupMask = 0;
  // Null for a top-level instance, the only kind a group may take over.
  Instance* parent = nullptr;
  std::vector<std::unique_ptr<Mesh>> meshes;
  std::vector<std::unique_ptr<Instance>> children;
  Vector3 localCentre;
  Vector3 worldCentre;
  float radius = 10000.0f;
  Plane reflectPlane;
  Transform transform;
  EngineMatrix worldMatrix;
  EngineMatrix spareMatrixA;
  EngineMatrix reflectMatrix;
  EngineMatrix spareMatrixB;
  // Null when there are no collision points, so test it before use.
  std::unique_ptr<CollisionPoints> collision;
  float deviceValue = 0.0f;
  std::vector<std::uint8_t> deviceArray;
  char name[kNameSize] = {};
  Actor* actor = nullptr;
  std::vector<ActorResponsePair*> responses;  // pairs owned by the scene
  Scene* scene = nullptr;
  // Raw pointers: destroying the instance frees no mesh through this list or the next.
  std::vector<Mesh*> receiverMeshes;
  std::vector<Mesh*> litMeshes;
  // The omni lights chosen for its lit meshes in the view being drawn.
  static constexpr int kMaxLights = 12;
  Light* lights[kMaxLights] = {};
  std::int32_t lightCount = 0;
  std::int32_t userWord1 = 0;
  std::int32_t userWord2 = 0;
  std::int32_t vertexTotal64 = 0;
  std::int32_t vertexTotal88 = 0;
  std::int32_t vertexTotal128 = 0;
  std::int32_t indexTotal = 0;
};
