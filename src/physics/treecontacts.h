#pragma once
// The result of BoundingTree::Overlap: the two placements it searched with
// and the contacts it found, in world coordinates. A placement maps its
// tree's coordinates to the world: world = orientation local + position.
#include <array>
#include <cstdint>

#include "physics/matrix3d.h"
#include "physics/vector3d.h"

struct TreeContacts {
  static constexpr std::int32_t kMaxContacts = 64;

  Vector3d originBInA;  // B's origin in A's frame
  Matrix3d axesBInA;    // B's axes in A's frame: transpose(orientation A) orientation B
  Vector3d positionA;
  Matrix3d orientationA;
  Vector3d positionB;
  Matrix3d orientationB;
  std::int32_t count = 0;
  // Where a segment passes through a triangle.
  std::array<Vector3d, kMaxContacts> points{};
  // The triangle's unit normal, on the side the segment comes from.
  std::array<Vector3d, kMaxContacts> normals{};
  // How far the segment reaches behind the triangle.
  std::array<double, kMaxContacts> depths{};
};
