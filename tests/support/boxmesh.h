#pragma once
// Mesh files made of boxes (each its 12 triangles) of one material, written
// with the engine's mesh writer: small cars and props for scene tests.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/meshes/kvmwriter.h"
#include "foundation/math/vector3.h"

// One box of a mesh: its centre and half sizes.
struct MeshBox {
  Vector3 centre;
  Vector3 half{0.5f, 0.5f, 0.5f};
};

// flags and the near visibility distance go into the mesh's record; false
// when the file cannot be written.
inline bool WriteBoxMesh(const std::string& file, const std::vector<MeshBox>& boxes, const char* material,
                         std::uint32_t flags = 0, float lodIn = 0.0f, const char* meshName = nullptr) {
  static constexpr std::uint16_t kFaces[36] = {0, 1, 2, 2, 1, 3, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                                               2, 3, 6, 6, 3, 7, 0, 2, 4, 4, 2, 6, 1, 5, 3, 3, 5, 7};
  std::vector<Vector3> corners;
  std::vector<std::uint16_t> indices;
  for (const MeshBox& box : boxes) {
    const auto first = static_cast<std::uint16_t>(corners.size());
    for (int n = 0; n < 8; ++n)
      corners.push_back({box.centre.x + ((n & 1) != 0 ? box.half.x : -box.half.x),
                         box.centre.y + ((n & 2) != 0 ? box.half.y : -box.half.y),
                         box.centre.z + ((n & 4) != 0 ? box.half.z : -box.half.z)});
    for (std::uint16_t index : kFaces) indices.push_back(static_cast<std::uint16_t>(first + index));
  }
  KvmWriter writer;
  writer.AddMaterial(KvmWriter::PlainMaterial(material));
  writer.AddFacesFor(writer.AddSection(KvmWriter::StreamSection(corners, indices, 0)));
  writer.FitBounds();
  writer.Record().flags |= flags;
  writer.Record().lodIn = lodIn;
  if (meshName != nullptr) writer.SetName(meshName);
  return writer.WriteFile(file);
}

// An instance block of a scene file: moveable, its meshes and nested blocks,
// then its position (after the meshes, whose files carry a pose of their own).
inline std::string SceneBlock(const std::string& name, const Vector3& at, const std::string& inside) {
  return "INSTANCE=" + name + "\n{\nMOVEABLE=TRUE\n" + inside + "POS=(" + std::to_string(at.x) + "," +
         std::to_string(at.y) + "," + std::to_string(at.z) + ")\n}\n";
}
