#pragma once
// What the debug drawing of one section of an instance reads, filled by the
// scene engine from the instance (the device cannot see instances): which
// drawings are asked for, the instance's world matrix, its identity, the
// collision segments of the section in the instance's frame and the
// instance's box corners in world space.
#include <cstdint>
#include <vector>

#include "foundation/math/enginematrix.h"
#include "foundation/math/vector3.h"

struct MeshDebugSubject {
  // Debug flags.
  static constexpr std::uint32_t kCollisionPoints = 0x1;
  static constexpr std::uint32_t kNormals = 0x2;
  static constexpr std::uint32_t kBoundingBox = 0x8;
  static constexpr std::uint32_t kSkeleton = 0x10;
  static constexpr std::uint32_t kAnyDrawing = kCollisionPoints | kNormals | kBoundingBox | kSkeleton;
  // Instance flag: drawn with its own world matrix (else in world space).
  static constexpr std::uint32_t kUsesWorldMatrix = 0x100000;

  struct Segment {
    Vector3 start;
    Vector3 end;
  };

  std::uint32_t debugFlags = 0;
  std::uint32_t instanceFlags = 0;
  std::uint32_t identity = 0;
  const EngineMatrix* worldMatrix = nullptr;
  std::vector<Segment> collisionSegments;
  Vector3 boxCorners[8];
};
