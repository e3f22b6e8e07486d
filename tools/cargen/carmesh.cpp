/*
 * Gathers triangles into sections by material name and turns them into the bytes of one engine
 * mesh. Shapes come down to the AddTriangle that takes texture coordinates: it drops slivers,
 * turns the front away from an inside point and stores three corners through SectionFor and
 * Corner. Append skips that step and copies corners that are already oriented. Corner reuses
 * vertices and sums their face normals, which stay unnormalised until Build writes them. Build
 * changes nothing in the mesh, so more triangles can be added afterwards and the mesh built again.
 */
#include "carmesh.h"

#include <array>
#include <cmath>
#include <cstring>

#include "engine/boundedname.h"

namespace {

// Smaller triangles have no dependable normal. A right triangle with legs of 0.4 mm has 8e-8
// square metres and is dropped.
constexpr float kSmallestArea = 1e-7f;  // square metres
constexpr std::size_t kMostVertices = 65535;
constexpr std::int32_t kCubeMapStage = 11;
constexpr const char* kReflectingShader = "L1CMAPT0";
// How much of the world the paint shows.
constexpr float kReflectionAmount = 0.3f;

KvmWriter::Material MaterialRecord(const CarMaterial& material) {
  KvmWriter::Material record = KvmWriter::PlainMaterial(material.name.c_str(), material.texture.c_str());
  const char* lit[3] = {"L0NOLIGHTING", "L1DIFFUSET0", "L2USEVERTEXPIXEL"};
  const char* glowing[3] = {"L0NOLIGHTING", "L0NOLIGHTING", "L0NOLIGHTING"};
  for (int level = 0; level < 3; ++level)
    CopyBoundedName(record.record.levels[level].shaderName, (material.lit ? lit : glowing)[level]);
  // Without a texture stage there is nothing to carry the flags or frames, so both are left out.
  if (!record.stages.empty()) {
    KvmWriter::Stage& stage = record.stages.front();
    stage.head.flags |= material.stageFlags;
    if (material.frames > 1) {
      stage.head.frameCount = material.frames;
      for (std::int32_t frame = 0; frame < material.frames; ++frame) stage.frameTable.push_back(frame);
      stage.animMode = 0;  // held on the frame set
      stage.rate = 1.0f;
    }
  }
  // Must follow the loop over the levels, which would otherwise overwrite the reflecting shader's
  // name. It replaces the name for lit and glowing materials alike.
  if (!material.renderSource.empty()) {
    // A second stage that takes the mapper's six-face picture: the
    // programmable level's reflecting shader blends it over the paint by the
    // stage's amount; the other levels draw the paint alone.
    CopyBoundedName(record.record.levels[1].shaderName, kReflectingShader);
    record.record.levels[1].stageCount = 2;
    record.stages.push_back(
        KvmWriter::RenderSourceStage(material.renderSource.c_str(), kCubeMapStage, kReflectionAmount));
  }
  return record;
}

}  // namespace

TexturePoint FlatMapping(const Vector3&, const Vector3&) { return {0.5f, 0.5f}; }

// Projects along the normal's largest axis, so the texture is least stretched; on a tie x wins
// over y, and y over z. At 4 repeats per metre, the point (2, 0.5, 3) on a face with normal (0, 1,
// 0) gets u = 8, v = 12. On the upright faces v falls as y rises.
TextureMapping BoxMapping(float repeatsPerMetre) {
  return [repeatsPerMetre](const Vector3& p, const Vector3& n) {
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ax >= ay && ax >= az) return TexturePoint{p.z * repeatsPerMetre, -p.y * repeatsPerMetre};
    if (ay >= az) return TexturePoint{p.x * repeatsPerMetre, p.z * repeatsPerMetre};
    return TexturePoint{p.x * repeatsPerMetre, -p.y * repeatsPerMetre};
  };
}

// The outward normal is worked out here only for the mapping; the other overload finds it again
// and decides the corner order. A sliver still reaches the mapping before it is dropped there.
void CarMesh::AddTriangle(const CarMaterial& material, const Vector3& a, const Vector3& b, const Vector3& c,
                          const Vector3& inside, const TextureMapping& mapping) {
  Vector3 normal;
  CrossProduct(c - a, b - a, normal);
  normal.NormaliseSafe();
  if (normal.Dot((a + b + c) * (1.0f / 3.0f) - inside) < 0.0f) normal = -normal;
  AddTriangle(material, a, b, c, inside, mapping(a, normal), mapping(b, normal), mapping(c, normal));
}

void CarMesh::AddTriangle(const CarMaterial& material, const Vector3& a, const Vector3& b, const Vector3& c,
                          const Vector3& inside, TexturePoint ta, TexturePoint tb, TexturePoint tc) {
  // The engine's front: (c - a) x (b - a) points to the viewer.
  Vector3 normal;
  CrossProduct(c - a, b - a, normal);
  const float length = normal.Length();
  // The cross product's length is twice the area. Returning before SectionFor also keeps a sliver
  // from creating an empty section, and the division by length below from meeting zero.
  if (length * 0.5f < kSmallestArea) return;
  const Vector3 centre = (a + b + c) * (1.0f / 3.0f);
  // Only the sign matters. For a = (0,0,0), b = (1,0,0), c = (0,0,1) the product is (0,1,0); with
  // inside at (0,1,0) the dot is -1, so the normal becomes (0,-1,0) and the corners go in as a, c,
  // b, each with its own texture point.
  const bool flip = normal.Dot(centre - inside) < 0.0f;
  normal *= (flip ? -1.0f : 1.0f) / length;
  Section& section = SectionFor(material);
  section.indices.push_back(Corner(section, a, normal, ta));
  section.indices.push_back(Corner(section, flip ? c : b, normal, flip ? tc : tb));
  section.indices.push_back(Corner(section, flip ? b : c, normal, flip ? tb : tc));
}

// Splits along the diagonal a-c. Each half finds its own front and normal, so inside must lie
// behind both halves when the quad is bent.
void CarMesh::AddQuad(const CarMaterial& material, const Vector3& a, const Vector3& b, const Vector3& c,
                      const Vector3& d, const Vector3& inside, const TextureMapping& mapping) {
  AddTriangle(material, a, b, c, inside, mapping);
  AddTriangle(material, a, c, d, inside, mapping);
}

void CarMesh::AddBox(const CarMaterial& material, const Vector3& low, const Vector3& high,
                     const TextureMapping& mapping) {
  const Vector3 centre = (low + high) * 0.5f;
  const auto corner = [&](int k) {
    return Vector3{(k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 4) ? high.z : low.z};
  };
  // Bits 0, 1 and 2 of a corner's number pick high x, y and z: 5 is high x, low y, high z. Each
  // row walks round its face (0, 1, 3, 2), as AddQuad needs; the direction is free because the
  // centre settles the front.
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& face : faces)
    AddQuad(material, corner(face[0]), corner(face[1]), corner(face[2]), corner(face[3]), centre, mapping);
}

// Copies triangles only; bone records stay with the other mesh. That must be a different object,
// since its index lists are read while this one's grow.
void CarMesh::Append(const CarMesh& other) {
  for (const Section& from : other.sections_) {
    for (std::size_t i = 0; i + 2 < from.indices.size(); i += 3) {
      // Looked up again for each triangle, because the section may have filled up with the last
      // one.
      Section& section = SectionFor(from.material);
      for (std::size_t k = 0; k < 3; ++k) {
        const Vertex& v = from.vertices[from.indices[i + k]];
        section.indices.push_back(Corner(section, v.position, v.normal, v.uv));
      }
    }
  }
}

int CarMesh::TriangleCount() const {
  std::size_t count = 0;
  for (const Section& section : sections_) count += section.indices.size() / 3;
  return static_cast<int>(count);
}

// A corner shared by several faces appears once, but one split by a sharp edge or by differing
// texture coordinates appears once per vertex.
std::vector<Vector3> CarMesh::Positions() const {
  std::vector<Vector3> positions;
  for (const Section& section : sections_)
    for (const Vertex& vertex : section.vertices) positions.push_back(vertex.position);
  return positions;
}

// Materials match by name alone, so the first one added under a name settles its texture and
// flags. The returned reference holds only until the next call, which may move the sections.
CarMesh::Section& CarMesh::SectionFor(const CarMaterial& material) {
  for (Section& section : sections_) {
    // Leaves room for three new vertices, so a whole triangle fits and its indices stay within 16
    // bits. With 65533 vertices a new section of the same material is begun.
    if (section.material.name == material.name && section.vertices.size() + 3 <= kMostVertices) return section;
  }
  sections_.push_back({});
  sections_.back().material = material;
  return sections_.back();
}

std::uint16_t CarMesh::Corner(Section& section, const Vector3& p, const Vector3& normal, TexturePoint uv) {
  // Matching is exact: corners that differ by a rounding error are not shared.
  const std::array<float, 5> key = {p.x, p.y, p.z, uv.u, uv.v};
  const auto found = section.lookup.find(key);
  if (found != section.lookup.end()) {
    // A shared corner's normal is the sum of its faces' (normalised on use);
    // corners on a sharp edge (faces turned more than 60 degrees apart) are
    // kept apart instead, so edges stay crisp.
    Vertex& shared = section.vertices[found->second];
    Vector3 sum = shared.normal;
    sum.NormaliseSafe();
    if (sum.Dot(normal) > 0.5f) {
      shared.normal += normal;
      return found->second;
    }
  }
  const auto index = static_cast<std::uint16_t>(section.vertices.size());
  section.vertices.push_back({p, normal, uv});
  // The key stays with the first vertex made for it, and later corners are compared with that one
  // only.
  if (found == section.lookup.end()) section.lookup.emplace(key, index);
  return index;
}

std::vector<std::uint8_t> CarMesh::Build(const std::string& name, std::uint32_t meshFlags) const {
  KvmWriter writer;
  writer.SetName(name.c_str());
  std::vector<std::string> materials;
  for (const Section& section : sections_) {
    // Sections split for size share one material record. Sections of paint, glass and paint get
    // the indices 0, 1 and 0, which relies on records being added in this same order.
    std::uint32_t index = 0;
    while (index < materials.size() && materials[index] != section.material.name) ++index;
    if (index == materials.size()) {
      materials.push_back(section.material.name);
      writer.AddMaterial(MaterialRecord(section.material));
    }
    KvmWriter::Section out;
    out.flags = kvm::kPositionStream | kvm::kTexCoordStream;
    out.vertexCount = static_cast<std::int32_t>(section.vertices.size());
    out.streams[0].assign(section.vertices.size() * kvm::kPositionBytes, 0);
    out.streams[2].assign(section.vertices.size() * kvm::kTexCoordBytes, 0);
    const std::uint32_t white = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < section.vertices.size(); ++i) {
      const Vertex& vertex = section.vertices[i];
      // Normalises a copy of the sum: two level faces leave (0, 2, 0), written as (0, 1, 0).
      Vector3 normal = vertex.normal;
      normal.NormaliseSafe();
      std::uint8_t* bytes = out.streams[0].data() + i * kvm::kPositionBytes;
      std::memcpy(bytes, &vertex.position, 12);
      std::memcpy(bytes + 12, &normal, 12);
      std::memcpy(bytes + 24, &white, 4);
      const float uv[2] = {vertex.uv.u, vertex.uv.v};
      std::memcpy(out.streams[2].data() + i * kvm::kTexCoordBytes, uv, 8);
    }
    out.indices = section.indices;
    out.material = index;
    writer.AddFacesFor(writer.AddSection(std::move(out)));
  }
  // Comes after the loop so that the bounds take in every section.
  writer.FitBounds();
  writer.Record().flags |= meshFlags;
  for (const auto& bone : bones_) writer.AddBone(bone);
  return writer.Build();
}
