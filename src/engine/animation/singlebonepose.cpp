/*
 * Moves a whole mesh rigidly by one bone's matrix, rewriting the positions and normals in its
 * sections. KeepRestVertices has to run while the vertices are still undeformed;
 * PoseSingleBoneMesh then transforms that stored copy on each call, so successive poses replace
 * one another instead of piling up.
 */
#include "engine/animation/singlebonepose.h"

#include <algorithm>
#include <cstring>

#include "engine/animation/keyframeanimation.h"
#include "engine/meshes/mesh.h"

namespace {

constexpr int kFloatsPerVertex = 6;  // position, normal
constexpr std::size_t kNormalAt = 12;

Vector3 Read(const std::uint8_t* at) {
  float v[3];
  std::memcpy(v, at, sizeof v);
  return {v[0], v[1], v[2]};
}

void Write(std::uint8_t* at, const Vector3& v) {
  const float values[3] = {v.x, v.y, v.z};
  std::memcpy(at, values, sizeof values);
}

// The vertices in interleaved form; a section still in stream form has none.
std::int32_t VertexCount(const MeshSection& section) {
  const std::int32_t stride = section.Stride();
  if (stride <= 0 || section.vertexCount <= 0) return 0;
  const auto held = static_cast<std::int32_t>(section.vertices.size() / static_cast<std::size_t>(stride));
  return std::min(section.vertexCount, held);
}

}  // namespace

void KeepRestVertices(const Mesh& mesh, RestVertices& rest) {
  rest.sections.clear();
  for (const MeshSection& section : mesh.sections) {
    // Each section gets an entry, even an empty one, because posing pairs sections with rest data
    // by index.
    std::vector<float>& out = rest.sections.emplace_back();
    for (std::int32_t n = 0; n < VertexCount(section); ++n) {
      const std::uint8_t* vertex = section.VertexBytes(n);
      if (vertex == nullptr) break;
      const Vector3 position = Read(vertex);
      const Vector3 normal = Read(vertex + kNormalAt);
      out.insert(out.end(), {position.x, position.y, position.z, normal.x, normal.y, normal.z});
    }
  }
}

void PoseSingleBoneMesh(KeyframeAnimation& player) {
  if (player.mesh == nullptr || player.bones.size() != 1) return;
  Mesh& mesh = *player.mesh;
  const RestVertices& rest = player.restVertices;
  // A rest form with another number of sections was not taken from this mesh as it is now, so
  // nothing is moved.
  if (rest.sections.size() != mesh.sections.size()) return;
  const Matrix4& pose = player.bones.front().pose.m;
  for (std::size_t s = 0; s < mesh.sections.size(); ++s) {
    MeshSection& section = mesh.sections[s];
    const std::vector<float>& from = rest.sections[s];
    // The smaller count wins, so neither the rest floats nor the section's bytes are overrun: 60
    // floats serve 10 vertices even if the section holds 12.
    const std::int32_t count =
        std::min(VertexCount(section), static_cast<std::int32_t>(from.size() / kFloatsPerVertex));
    for (std::int32_t n = 0; n < count; ++n) {
      const float* at = from.data() + static_cast<std::size_t>(n) * kFloatsPerVertex;
      Vector3 position;
      Vector3 normal;
      Matrix4::TransformPoint({at[0], at[1], at[2]}, position, pose);
      Matrix4::TransformNormal({at[3], at[4], at[5]}, normal, pose);
      std::uint8_t* vertex = section.VertexBytes(n);
      if (vertex == nullptr) break;
      Write(vertex, position);
      Write(vertex + kNormalAt, normal);
    }
  }
  // Clearing the flag marks the device's copy as out of date; the grid goes too, since it was
  // built before this move.
  mesh.flags &= ~Mesh::kDeviceDataCurrent;
  mesh.faceGrid.reset();
}
