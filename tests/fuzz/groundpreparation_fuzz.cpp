// Track meshes decide the ground's shape: whatever faces a scene holds,
// gathering, smoothing, refining and flagging them must never crash, hang or
// leave a triangle that is degenerate or not finite, and the collision mesh
// must take every face.
//
// Input: one byte of filter method, then records of 19 bytes: nine 16-bit
// coordinates (64ths of a metre), a material byte (low two bits: legal
// asphalt, grass, no grip, unknown; bit 2: a corner not a number; bit 3: the
// mesh breaks here, so the next faces go to a new instance with these flags
// in bits 4-5: ground, collision target).
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/instances/instance.h"
#include "fuzzseeds.h"
#include "world/collisionmesh/trackcollisionmesh.h"
#include "world/ground/meshrefine.h"
#include "world/ground/scenepolygons.h"

namespace {

constexpr std::size_t kRecordBytes = 19;
constexpr std::size_t kMaxFaces = 48;

Material& MaterialNamed(int which) {
  static Material materials[4];
  static const char* names[4] = {"ASPHALT", "GRASS", "WALL", "NONE"};
  std::strcpy(materials[which].name, names[which]);
  return materials[which];
}

GroundMaterial Lookup(const char* name) {
  if (std::strcmp(name, "ASPHALT") == 0) return {0, 1.0f, true, 2};
  if (std::strcmp(name, "GRASS") == 0) return {1, 0.7f, false, 5};
  if (std::strcmp(name, "WALL") == 0) return {2, 0.0f, true, 0};
  return {};
}

// A mesh of the faces, one section per face (interleaved 128-byte vertices).
std::unique_ptr<Mesh> MakeMesh(const std::vector<std::array<Vector3, 3>>& faces, const std::vector<int>& materials) {
  auto mesh = std::make_unique<Mesh>();
  for (std::size_t f = 0; f < faces.size(); ++f) {
    MeshSection& section = mesh->sections.emplace_back();
    section.vertexCount = 3;
    section.vertices.assign(3 * 128, 0);
    for (int k = 0; k < 3; ++k) std::memcpy(&section.vertices[static_cast<std::size_t>(k) * 128], &faces[f][static_cast<std::size_t>(k)], 12);
    section.material = &MaterialNamed(materials[f]);
    MeshFace& face = mesh->faces.emplace_back();
    face.indices[0] = 0;
    face.indices[1] = 1;
    face.indices[2] = 2;
    face.section = static_cast<std::int32_t>(f);
  }
  return mesh;
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const std::string corpus = FuzzCorpusFolder(*argc, *argv);
  // A valley of two 16 m cells, asphalt beside grass, in one ground mesh.
  std::vector<std::uint8_t> seed = {1};
  const auto add = [&](int x0, int y0, int z0, int x1, int y1, int z1, int x2, int y2, int z2, std::uint8_t material) {
    for (int v : {x0, y0, z0, x1, y1, z1, x2, y2, z2}) {
      const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 64));
      seed.push_back(static_cast<std::uint8_t>(bits & 0xFF));
      seed.push_back(static_cast<std::uint8_t>(bits >> 8));
    }
    seed.push_back(material);
  };
  add(0, 0, 0, 0, 0, 16, 16, 1, 0, 0x30);
  add(16, 1, 0, 0, 0, 16, 16, 1, 16, 0x30);
  add(-16, 1, 0, -16, 1, 16, 0, 0, 0, 0x31);
  add(0, 0, 0, -16, 1, 16, 0, 0, 16, 0x31);
  WriteFuzzSeed(corpus, "seed-valley", seed);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  Scene scene;
  GroundSource source;
  source.scene = &scene;
  source.sceneName = "fuzz.scn";
  source.filterMethod = data[0] % 4;
  source.materials = Lookup;

  std::vector<std::unique_ptr<Instance>> owned;
  std::vector<std::array<Vector3, 3>> faces;
  std::vector<int> materials;
  std::uint32_t flags = Instance::kHatTarget | Instance::kCollTarget;
  std::size_t totalFaces = 0;
  const auto flush = [&]() {
    if (faces.empty()) return;
    auto instance = std::make_unique<Instance>(&scene);
    instance->flags = flags;
    std::unique_ptr<Mesh> mesh = MakeMesh(faces, materials);
    if ((flags & Instance::kHatTarget) != 0) mesh->flags |= Mesh::kHatTarget;
    instance->meshes.push_back(std::move(mesh));
    scene.staticInstances.push_back(instance.get());
    owned.push_back(std::move(instance));
    faces.clear();
    materials.clear();
  };
  for (std::size_t at = 1; at + kRecordBytes <= size && totalFaces < kMaxFaces; at += kRecordBytes, ++totalFaces) {
    const std::uint8_t* record = data + at;
    std::array<Vector3, 3> face;
    for (std::size_t k = 0; k < 9; ++k) {
      const auto bits = static_cast<std::int16_t>(record[2 * k] | record[2 * k + 1] << 8);
      Vector3& corner = face[k / 3];
      float& coordinate = k % 3 == 0 ? corner.x : (k % 3 == 1 ? corner.y : corner.z);
      coordinate = static_cast<float>(bits) / 64.0f;
    }
    const std::uint8_t kind = record[12];
    if ((kind & 4) != 0) face[1].y = std::numeric_limits<float>::quiet_NaN();
    faces.push_back(face);
    materials.push_back(kind & 3);
    if ((kind & 8) != 0) {
      flush();
      flags = ((kind & 0x10) != 0 ? Instance::kHatTarget : 0u) | ((kind & 0x20) != 0 ? Instance::kCollTarget : 0u);
    }
  }
  flush();

  GroundMesh mesh;
  CollectScenePolygons(source, mesh);
  Check(mesh.TriangleCount() >= 1);
  PrepareMesh(2, mesh);
  for (const MeshTriangle& triangle : mesh.Triangles()) {
    for (int k = 0; k < 3; ++k) {
      const MeshVertex& a = *triangle.Corner(k);
      const MeshVertex& b = *triangle.Corner((k + 1) % 3);
      Check(std::isfinite(a.x) && std::isfinite(a.adjusted) && std::isfinite(a.z));
      Check(std::isfinite(triangle.Midpoint(k)->adjusted));
      Check(!(a.x == b.x && a.z == b.z));
    }
    Check(triangle.overlap <= 1);
  }

  TrackCollisionMesh collision;
  collision.Build(scene);
  std::size_t collides = 0;
  for (const auto& instance : owned)
    if (TrackCollisionMesh::Collides(*instance)) collides += instance->meshes[0]->faces.size();
  Check(collision.TriangleCount() == collides);

  scene.staticInstances.clear();
  return 0;
}
