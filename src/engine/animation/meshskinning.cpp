/*
 * Deforms a mesh by writing new positions and normals straight into its interleaved section bytes.
 * KeepRestVertices first copies the undeformed values into a RestVertices; PoseMeshVertices then
 * starts from that copy on each call, sends boned vertices through BlendVertex and writes the
 * results back. Since the source is the copy and not the bytes written last time, repeated calls
 * do not add up, but the copy has to be taken before the first posing.
 */
#include "engine/animation/meshskinning.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/animation/keyframeanimation.h"
#include "engine/meshes/mesh.h"

namespace {

constexpr int kFloatsPerVertex = 6;  // position, normal
constexpr std::size_t kNormalAt = 12;
constexpr std::int32_t kBonedStride = 128;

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

bool CarriesBones(const MeshSection& section) {
  return section.Stride() == kBonedStride && !section.vertices.empty();
}

// Bones are read from the live vertex, not the rest copy: posing writes only bytes 0 to 23, so the
// indices and weights further on survive it.
VertexBones ReadBones(const std::uint8_t* vertex) {
  VertexBones bones;
  std::memcpy(bones.indices.data(), vertex + kBoneIndicesAt, bones.indices.size());
  std::memcpy(bones.weights.data(), vertex + kBoneWeightsAt, bones.weights.size());
  return bones;
}

}  // namespace

bool BlendVertex(const Vector3& restPosition, const Vector3& restNormal, const VertexBones& bones,
                 const std::vector<const Matrix4*>& poses, Vector3& position, Vector3& normal) {
  // An index past the last pose is filtered out before it can reach poses. The total then covers
  // known bones only: weights 128, 64 and 63 with the third bone unknown give 192, hence shares of
  // 2/3 and 1/3.
  const auto known = [&](int k) { return bones.indices[k] < poses.size(); };
  float total = 0.0f;
  for (int k = 0; k < kBonesPerVertex; ++k)
    if (known(k)) total += bones.weights[k];
  VertexBones used = bones;
  // Also reached when the only nonzero weights name unknown bones. A false return from here leaves
  // position and normal as the caller set them.
  if (total == 0.0f) {
    // No weight at all: the first bone carries the vertex.
    if (!known(0)) return false;
    used.weights = {1, 0, 0, 0};
    total = 1.0f;
  }
  int contributing = 0;
  position = {};
  normal = {};
  for (int k = 0; k < kBonesPerVertex; ++k) {
    if (!known(k) || used.weights[k] == 0) continue;
    const float share = static_cast<float>(used.weights[k]) / total;
    const Matrix4& pose = *poses[used.indices[k]];
    Vector3 p;
    Vector3 n;
    Matrix4::TransformPoint(restPosition, p, pose);
    Matrix4::TransformNormal(restNormal, n, pose);
    position += p * share;
    normal += n * share;
    ++contributing;
  }
  // A lone contributor has a share of exactly 1, so its normal stays as the pose gives it. Normals
  // that cancel to length zero are left alone, which avoids dividing by zero.
  if (contributing > 1) {
    // Blended turns shorten the normal; it keeps the length it had at rest.
    const float length = normal.Length();
    if (length > 0.0f) normal *= restNormal.Length() / length;
  }
  return true;
}

void KeepRestVertices(const Mesh& mesh, RestVertices& rest) {
  rest.sections.clear();
  for (const MeshSection& section : mesh.sections) {
    // Added even for a section without readable vertices, so that index s names the same section
    // here and in the mesh.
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

void PoseMeshVertices(KeyframeAnimation& player) {
  if (player.mesh == nullptr || player.bones.empty()) return;
  Mesh& mesh = *player.mesh;
  const RestVertices& rest = player.restVertices;
  if (rest.sections.size() != mesh.sections.size()) return;
  std::vector<const Matrix4*> poses;
  for (const AnimationBone& bone : player.bones) poses.push_back(&bone.pose.m);
  const bool oneBone = poses.size() == 1;
  for (std::size_t s = 0; s < mesh.sections.size(); ++s) {
    MeshSection& section = mesh.sections[s];
    const bool boned = CarriesBones(section);
    if (!boned && !oneBone) continue;
    const std::vector<float>& from = rest.sections[s];
    const std::int32_t count =
        std::min(VertexCount(section), static_cast<std::int32_t>(from.size() / kFloatsPerVertex));
    for (std::int32_t n = 0; n < count; ++n) {
      const float* at = from.data() + static_cast<std::size_t>(n) * kFloatsPerVertex;
      std::uint8_t* vertex = section.VertexBytes(n);
      if (vertex == nullptr) break;
      const Vector3 restPosition{at[0], at[1], at[2]};
      const Vector3 restNormal{at[3], at[4], at[5]};
      Vector3 position = restPosition;
      Vector3 normal = restNormal;
      if (boned) {
        // A vertex without a usable bone skips both writes and keeps the bytes it has.
        if (!BlendVertex(restPosition, restNormal, ReadBones(vertex), poses, position, normal)) continue;
      } else {
        Matrix4::TransformPoint(restPosition, position, *poses.front());
        Matrix4::TransformNormal(restNormal, normal, *poses.front());
      }
      Write(vertex, position);
      Write(vertex + kNormalAt, normal);
    }
  }
  // The bytes have changed, so the device's copy no longer counts as current, and the next test
  // that wants a face grid builds a new one.
  mesh.flags &= ~Mesh::kDeviceDataCurrent;
  mesh.faceGrid.reset();
}
