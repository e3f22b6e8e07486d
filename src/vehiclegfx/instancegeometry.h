#pragma once
// Measuring an instance by the vertices of its most detailed meshes: the
// highest detail rank among its meshes, the box over those meshes, that box
// moved to where the instance sits, the vertex furthest along a direction
// and the largest squared distance of a vertex from the origin.
#include <cstdint>

#include "foundation/math/vector3.h"

struct Instance;
struct Mesh;

// A mesh's detail rank: 1 for a mesh seen from close by (no near visibility
// distance), plus 1 unless it is a collision body, plus 2 unless it is a
// shadow mesh.
std::int32_t MeshDetailRank(const Mesh& mesh);
// The highest rank among the instance's meshes (0 without meshes).
std::int32_t TopDetailRank(const Instance& instance);
// The box over the vertices of the top-rank meshes, in the instance's own
// frame; without any it stays the empty box (largest float, its negative).
void InstanceBoundingBox(const Instance& instance, Vector3& min, Vector3& max);
// Widens the box by the instance's own box moved by its position.
void ExtendBounds(const Instance& instance, Vector3& min, Vector3& max);
// The top-rank vertex with the largest dot product with direction; result
// stays 0 when no dot product is above 0.
void FurthestVertex(const Instance& instance, const Vector3& direction, Vector3& result);
// How far (squared) the instance's most detailed geometry reaches from its
// origin; -DBL_MAX when it has no such vertex.
double MaxVertexRadiusSquared(const Instance& instance);
