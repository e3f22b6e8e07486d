#pragma once
// Operations on the meshes of a scene instance that prepare it as a loose
// object, and the bounds of a static collision instance.
#include <array>
#include <cstdint>
#include <memory>

#include "foundation/math/vector3.h"

struct Instance;

// Every vertex of every mesh moves by -offset; the bounds follow.
void TranslateInstanceMeshes(Instance& instance, const Vector3& offset);
// Every vertex of every mesh is scaled per axis; the bounds follow.
void ScaleInstanceMeshes(Instance& instance, const Vector3& scale);
// Moves the instance's origin between its box centre and the centroid of
// its first mesh's vertices (closer to the box for kind 2, a sign), keeping
// the vertices where they are in the world.
void RecentreInstance(Instance& instance, std::int32_t kind);

// The six directions of an instance's slab bounds (unit vectors).
inline constexpr float kSlabDirections[6][3] = {
    {0.0f, 0.0f, 1.0f},
    {0.8944272f, 0.0f, 0.4472136f},
    {0.2763932f, 0.8506508f, 0.4472136f},
    {-0.7236068f, 0.5257311f, 0.4472136f},
    {-0.7236068f, -0.5257311f, 0.4472136f},
    {0.2763932f, -0.8506508f, 0.4472136f},
};

// The first mesh's bounding sphere by pattern search, and, for meshes of
// more than 75 vertices when slabs is given, its twelve slab bounds (min and
// max along six directions); slabs is emptied otherwise.
void ComputeInstanceBounds(Instance& instance, Vector3& centre, float& radius,
                           std::unique_ptr<std::array<float, 12>>* slabs);
