#pragma once
// Moves an animated mesh's vertices by its bone poses, from the rest form the
// player keeps (positions and normals as loaded), and hands the mesh to the
// device again.
//
// A section of 128-byte vertices carries each vertex's bones: four bone
// indices at byte 32 and four weight bytes at byte 36, weight k belonging to
// index k. The vertex takes the poses blended by those weights. Weights that
// do not add up to 255 are scaled so that they do; weights naming a bone the
// mesh does not have are dropped before that; a vertex whose weights are all
// zero follows its first bone alone, and one left with no bone at all stays
// where it rests. Sections of smaller vertices carry no bones: they follow
// the mesh's bone when it has exactly one, and stay still otherwise.
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/math/matrix4.h"
#include "foundation/math/vector3.h"

struct KeyframeAnimation;
struct Mesh;

// The rest form of a mesh's vertices: per section, position and normal of
// each vertex.
struct RestVertices {
  std::vector<std::vector<float>> sections;
};

// Where a 128-byte vertex keeps its bones.
inline constexpr std::size_t kBoneIndicesAt = 32;
inline constexpr std::size_t kBoneWeightsAt = 36;
inline constexpr int kBonesPerVertex = 4;

struct VertexBones {
  std::array<std::uint8_t, kBonesPerVertex> indices{};
  std::array<std::uint8_t, kBonesPerVertex> weights{};
};

// A vertex carried by its bones' poses (one per bone of the mesh): the
// weighted sum of the poses' images of the rest position; the normal is
// blended the same way and keeps its rest length. False (the vertex stays at
// rest) when no weight names one of the poses.
bool BlendVertex(const Vector3& restPosition, const Vector3& restNormal, const VertexBones& bones,
                 const std::vector<const Matrix4*>& poses, Vector3& position, Vector3& normal);

// Takes the mesh's vertices as they are now as its rest form.
void KeepRestVertices(const Mesh& mesh, RestVertices& rest);
// Moves the mesh's vertices from the player's rest form by its bone poses.
void PoseMeshVertices(KeyframeAnimation& player);
