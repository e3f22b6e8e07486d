#pragma once
// One mesh of a car: triangles gathered by material with texture
// coordinates, corners of one material shared where position and
// coordinates agree (their normals averaged), written in the engine's mesh
// layout with faces, planes and bounds.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/meshes/kvmwriter.h"
#include "foundation/math/vector3.h"

struct TexturePoint {
  float u = 0.0f;
  float v = 0.0f;
};

// Texture coordinates for a corner of a triangle with the given normal.
using TextureMapping = std::function<TexturePoint(const Vector3& position, const Vector3& normal)>;

// A material of the car: its name, its texture file and whether light
// falls on it (lamps and gauges glow on their own).
struct CarMaterial {
  std::string name;
  std::string texture;
  bool lit = true;
  // The reflection mapper a further stage samples (none when empty).
  std::string renderSource = {};
  // The texture stage's own flags (TextureStage), and its frames: with two
  // or more, the frames are the texture's stem + "00", "01" ... and stay
  // where the program sets them.
  std::uint32_t stageFlags = 0;
  std::int32_t frames = 1;
};

class CarMesh {
 public:
  // Adds the triangle with its front away from `inside` (its corners are
  // ordered for that). Triangles of (near) zero area are dropped.
  void AddTriangle(const CarMaterial& material, const Vector3& a, const Vector3& b, const Vector3& c,
                   const Vector3& inside, const TextureMapping& mapping);
  // As above with the corners' texture coordinates given.
  void AddTriangle(const CarMaterial& material, const Vector3& a, const Vector3& b, const Vector3& c,
                   const Vector3& inside, TexturePoint ta, TexturePoint tb, TexturePoint tc);
  // The quad a-b-c-d (corners in order round it) as two triangles.
  void AddQuad(const CarMaterial& material, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
               const Vector3& inside, const TextureMapping& mapping);
  // A box between the corners, turned by nothing, every face outwards.
  void AddBox(const CarMaterial& material, const Vector3& low, const Vector3& high, const TextureMapping& mapping);
  // Everything of the other mesh added to this one.
  void Append(const CarMesh& other);
  // A bone record written with the mesh (the mesh file's 248-byte form).
  void AddBone(const std::array<std::uint8_t, kvm::kBoneBytes>& record) { bones_.push_back(record); }

  int TriangleCount() const;
  bool Empty() const { return sections_.empty(); }
  // Every corner position, section by section in the order they are written.
  std::vector<Vector3> Positions() const;

  // The mesh file's bytes: named name, with the mesh flags given.
  std::vector<std::uint8_t> Build(const std::string& name, std::uint32_t meshFlags = 0) const;

 private:
  struct Vertex {
    Vector3 position;
    Vector3 normal;
    TexturePoint uv;
  };
  struct Section {
    CarMaterial material;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    std::map<std::array<float, 5>, std::uint16_t> lookup;
  };
  Section& SectionFor(const CarMaterial& material);
  static std::uint16_t Corner(Section& section, const Vector3& p, const Vector3& normal, TexturePoint uv);

  std::vector<Section> sections_;
  std::vector<std::array<std::uint8_t, kvm::kBoneBytes>> bones_;
};

// Mappings shared by many parts: a flat one (every corner at the texture's
// middle) and a box projection along the normal's largest axis at the
// given scale (texture repeats per metre).
TexturePoint FlatMapping(const Vector3&, const Vector3&);
TextureMapping BoxMapping(float repeatsPerMetre);
