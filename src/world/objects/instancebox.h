#pragma once
// The box around every vertex of an instance's meshes, in the meshes' own
// coordinates (world coordinates for a static instance). Empty (min above
// max) when the instance has no vertices.
#include "foundation/math/vector3.h"

struct Instance;

struct InstanceBox {
  Vector3 min;
  Vector3 max;
  bool Empty() const { return !(min.x <= max.x && min.y <= max.y && min.z <= max.z); }
  Vector3 Centre() const { return (min + max) * 0.5f; }
  Vector3 Size() const { return max - min; }
};

InstanceBox InstanceBoundingBox(Instance& instance);
// Grows the box by every vertex of the instance's meshes.
void AddInstanceToBox(Instance& instance, InstanceBox& box);
