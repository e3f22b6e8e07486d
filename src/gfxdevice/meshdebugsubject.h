#pragma once
// What the debug drawing of one section of an instance reads, filled by the
// scene engine from the instance (the device cannot see instances): which
// drawings are asked for, the instance's world matrix, its identity, the
// collision segments of the section and the frames of its mesh's bones in
// the frame the section is drawn in (the instance's own with
// kUsesWorldMatrix, else the world), and the box corners in world space.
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
  // Instance flags: its mesh has a skeleton to draw; drawn with its own
  // world matrix (else in world space).
  static constexpr std::uint32_t kAnimatedSkeleton = 0x4000;
  static constexpr std::uint32_t kUsesWorldMatrix = 0x100000;

  struct Segment {
    Vector3 start;
    Vector3 end;
  };
  // A bone: its frame (row-vector axes, the origin in the last row) and the
  // index of its parent bone, -1 for none.
  struct Bone {
    Matrix4 frame = Matrix4::Identity();
    std::int32_t parent = -1;
  };

  std::uint32_t debugFlags = 0;
  std::uint32_t instanceFlags = 0;
  std::uint32_t identity = 0;
  const EngineMatrix* worldMatrix = nullptr;
  std::vector<Segment> collisionSegments;
  std::vector<Bone> bones;
  Vector3 boxCorners[8];
};
