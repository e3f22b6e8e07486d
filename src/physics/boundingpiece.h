#pragma once
// One piece of collision geometry handed to BoundingTree::Build: a triangle
// or a line segment, chained with the other pieces of its list.
//
// A triangle refers to its three corners, which stay the caller's (and are
// often shared between triangles): they must stay in place for the life of
// every tree built from the piece. A segment holds its two end points.
#include <cstdint>
#include <span>

#include "physics/boundingsphere.h"
#include "physics/vector3d.h"

struct BoundingTriangle {
  const Vector3d* a = nullptr;
  const Vector3d* b = nullptr;
  const Vector3d* c = nullptr;
};

struct BoundingSegment {
  Vector3d start;
  Vector3d end;
};

struct BoundingPiece {
  // Kinds of piece; kind 0 has no geometry.
  static constexpr std::int32_t kNone = 0;
  static constexpr std::int32_t kTriangle = 1;
  static constexpr std::int32_t kSegment = 2;

  // The geometry: triangle for kind 1, segment for kind 2.
  BoundingTriangle triangle;
  BoundingSegment segment;
  std::int32_t kind = kNone;
  BoundingPiece* next = nullptr;
  // Set by BoundingTree::Build; radius -1 until then.
  BoundingSphere sphere{{}, -1.0};

  static BoundingPiece Triangle(const Vector3d& a, const Vector3d& b, const Vector3d& c);
  static BoundingPiece Segment(const Vector3d& start, const Vector3d& end);
  // Chains the pieces in array order and returns the first (null for none).
  static BoundingPiece* Link(std::span<BoundingPiece> pieces);

  // key = sphere centre . axis; min/max bound the projections of the
  // triangle's corners or the segment's ends onto axis. Other kinds
  // have no extent: min = max = key.
  void Project(const Vector3d& axis, double& min, double& key, double& max) const;
};
