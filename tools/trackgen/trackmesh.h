#pragma once
// One mesh file of a circuit: triangles gathered by material (one section
// per material, corners shared within it), written in the engine's mesh
// layout with faces, planes and bounds as the engine's loader computes them.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "trackmodel.h"

class TrackMesh {
 public:
  // Textures lie flat over the level plane and repeat every so many metres.
  static constexpr float kGroundRepeat = 4.0f;
  explicit TrackMesh(float textureRepeat = kGroundRepeat) : textureRepeat_(textureRepeat) {}

  // Adds the triangle with its front towards `facing` (the corners are
  // ordered for that). Triangles of (near) zero area are dropped.
  void AddTriangle(const std::string& material, const TrackPoint& a, const TrackPoint& b, const TrackPoint& c,
                   const TrackPoint& facing);
  // The quad a-b-c-d (corners in order round it) as two triangles.
  void AddQuad(const std::string& material, const TrackPoint& a, const TrackPoint& b, const TrackPoint& c,
               const TrackPoint& d, const TrackPoint& facing);
  // An axis-aligned box from its low corner to its high corner, every face
  // turned outwards.
  void AddBox(const std::string& material, const TrackPoint& low, const TrackPoint& high);
  // A bone record of the mesh file (animated meshes), in order.
  void AddBone(const std::array<std::uint8_t, 248>& record) { bones_.push_back(record); }
  bool Empty() const { return sections_.empty(); }
  // Lays the texture across a face instead of flat over the ground: the
  // picture's top left corner at `origin`, its full width along `across` and
  // its full height along `down`, shown once.
  void SetPictureFrame(const TrackPoint& origin, const TrackPoint& across, const TrackPoint& down);
  // The same for the faces of one material only (a board of its own picture
  // among other faces).
  void SetMaterialPictureFrame(const std::string& material, const TrackPoint& origin, const TrackPoint& across,
                               const TrackPoint& down);
  // A lit mesh receives the lamps' light (mesh flag 0x4000000).
  void SetLit(bool lit) { lit_ = lit; }
  int TriangleCount() const;

  // The mesh file's bytes; the mesh is named name.
  std::vector<std::uint8_t> Build(const std::string& name) const;

 private:
  struct Vertex {
    float position[3];
    float normal[3];
  };
  struct Section {
    std::string material;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    std::map<std::array<float, 3>, std::uint16_t> lookup;
  };
  // Texture coordinates of a position (x, y, z) on a face of the material.
  std::function<std::array<float, 2>(const float*)> Mapping(const std::string& material) const;
  // The section of the material that still has room for three more corners.
  Section& SectionFor(const std::string& material);
  static std::uint16_t Corner(Section& section, const TrackPoint& p, const float normal[3]);

  // Texture coordinates: flat, repeating every textureRepeat_ metres, unless
  // a picture frame is set.
  struct PictureFrame {
    TrackPoint origin, across, down;
  };
  float textureRepeat_;
  std::optional<PictureFrame> frame_;
  std::map<std::string, PictureFrame> materialFrames_;
  bool lit_ = false;
  std::vector<Section> sections_;
  std::vector<std::array<std::uint8_t, 248>> bones_;
};
