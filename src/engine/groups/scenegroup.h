#pragma once
// A visibility group of a scene: the static instances and lights it holds,
// the groups seen from inside it (links) and the groups the eye can move
// into (adjacent), with an oriented box and a sphere fitted to its vertices.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/math/plane.h"
#include "foundation/math/vector3.h"

struct Instance;
struct Light;
struct Scene;

struct SceneGroup {
  static constexpr std::uint32_t kInside = 0x1;
  static constexpr std::uint32_t kOutside = 0x2;
  static constexpr std::uint32_t kCrossing = 0x4;
  static constexpr std::uint32_t kBeyondFar = 0x8;
  static constexpr std::uint32_t kTestBits = 0xF;
  static constexpr std::uint32_t kSphereOutside = 0x10;
  static constexpr std::uint32_t kStorage = 0x40;
  static constexpr std::uint32_t kInstanceGroup = 0x80;
  static constexpr int kNameSize = 32;
  static constexpr std::size_t kMaxListName = 63;

  std::uint32_t flags = 0;
  char name[kNameSize] = {};
  float radius = 0.0f;
  Vector3 corners[8];
  Vector3 centre;
  // Face planes with their normals into the box.
  Plane planes[6];
  Scene* scene = nullptr;
  // Names as read, each kept until it resolves.
  std::vector<std::string> instanceNames;
  std::vector<std::string> lightNames;
  std::vector<std::string> linkNames;
  std::vector<std::string> adjacentNames;
  // The group owns its instances once they are resolved.
  std::vector<Instance*> instances;
  std::vector<Light*> lights;
  std::vector<SceneGroup*> links;
  std::vector<SceneGroup*> adjacent;
};
