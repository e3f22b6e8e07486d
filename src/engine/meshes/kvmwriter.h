#pragma once
// Writes mesh files in the engine's layout (kvmformat.h), byte for byte: the
// mesh record, its sections, faces, planes and bones, each section's vertex
// data and indices, and the material library section. Tests, fuzz seeds and
// the content tools build meshes with it.
//
// Fill the mesh record's own fields through Record() (flags, bounds, LOD
// distances, plane count, pose), name it, add sections, faces, planes, bones
// and materials, then Build. Offsets and counts are the writer's business.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/meshes/kvmformat.h"
#include "foundation/math/vector3.h"

class KvmWriter {
 public:
  struct Section {
    std::uint32_t flags = 0;  // stream bits; none: interleaved 128-byte vertices
    std::int32_t vertexCount = 0;
    // Stream bytes by stream (position, second, texture coordinates, fourth,
    // tangent), each vertexCount x its size, for the streams the flags name.
    std::array<std::vector<std::uint8_t>, 5> streams;
    std::vector<std::uint8_t> vertices;  // interleaved form, vertexCount x 128 bytes
    std::vector<std::uint16_t> indices;
    std::uint32_t material = 0;  // index into the materials added
  };
  struct Stage {
    kvm::StageHeadRecord head{};
    std::vector<std::int32_t> frameTable;  // written when head.frameCount > 1
    std::int32_t animMode = 0;
    float rate = 0.0f;  // frames per second
    kvm::StageTailRecord tail{};
  };
  struct Material {
    kvm::MaterialRecord record{};  // its stageCount is set from stages
    std::vector<Stage> stages;
  };

  KvmWriter();

  kvm::MeshRecord& Record() { return record_; }
  void SetName(const char* name);
  // Appends a section; its index.
  int AddSection(Section section);
  void AddFace(const kvm::FaceRecord& face);
  void AddPlane(const kvm::PlaneRecord& plane);
  void AddBone(const std::array<std::uint8_t, kvm::kBoneBytes>& bone);
  void AddMaterial(Material material);
  // Adds a face and its plane for every triangle of a triangle-list section
  // (centre, radius, axis code and plane computed from its positions). A
  // face's front is the side from which its corners run clockwise.
  void AddFacesFor(int section);
  // Sets the radius, centre and an axis-aligned box around every position.
  void FitBounds();

  // The whole file; with scrambleHeader the header is stored scrambled.
  std::vector<std::uint8_t> Build(bool scrambleHeader = false) const;
  // The material library section alone (count and records).
  std::vector<std::uint8_t> BuildMaterials() const;
  // Writes Build's bytes to the path; false when it cannot.
  bool WriteFile(const std::string& path, bool scrambleHeader = false) const;

  // A section in stream form (position and texture-coordinate streams) with
  // the positions (normals, colours and coordinates zero) and the indices.
  static Section StreamSection(const std::vector<Vector3>& positions, std::vector<std::uint16_t> indices,
                               std::uint32_t material);
  // A material with one texture stage (none when texture is empty) whose
  // level-1 shader is the given one.
  static Material PlainMaterial(const char* name, const char* texture = "", const char* shader = "L0NOLIGHTING");
  // A stage that samples the picture of the named reflection mapper (the
  // stage kind says how: a six-face map, a flat mirror picture), blended
  // over the stages before it by the amount.
  static Stage RenderSourceStage(const char* mapper, std::int32_t kind, float amount);

 private:
  kvm::MeshRecord record_{};
  std::vector<Section> sections_;
  std::vector<kvm::FaceRecord> faces_;
  std::vector<kvm::PlaneRecord> planes_;
  std::vector<std::array<std::uint8_t, kvm::kBoneBytes>> bones_;
  std::vector<Material> materials_;
};
