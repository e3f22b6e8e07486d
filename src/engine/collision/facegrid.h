#pragma once
// FaceGrid: the faces of a fixed mesh filed by where their bounding spheres
// lie across the ground (x and z), so that a collision test near one spot
// looks at the few faces there instead of every face of a long wall.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/math/vector3.h"

struct MeshFace;

class FaceGrid {
 public:
  explicit FaceGrid(const std::vector<MeshFace>& faces);

  // Whether the grid was filed from these faces (same array, same count).
  bool Files(const std::vector<MeshFace>& faces) const;

  // Replaces `out` with the indices, ascending and each once, of every face
  // whose sphere may reach the sphere of `radius` about `centre`: never
  // fewer than those that do, whatever the rounding. A centre that is not
  // finite, or a radius that is not finite or is negative, gets every face.
  void Near(const Vector3& centre, float radius, std::vector<std::uint32_t>& out) const;

 private:
  struct CellRange {
    std::int32_t x0, x1, z0, z1;
  };
  CellRange Cells(float x, float z, float reach) const;

  const MeshFace* filed_ = nullptr;
  std::size_t count_ = 0;
  float originX_ = 0.0f;
  float originZ_ = 0.0f;
  float inverseCell_ = 0.0f;
  std::int32_t columns_ = 1;
  std::int32_t rows_ = 1;
  // Cell c's faces are entries_[cellStart_[c] .. cellStart_[c + 1]).
  std::vector<std::uint32_t> cellStart_;
  std::vector<std::uint32_t> entries_;
  // Faces with a centre that is not finite or very far, or a radius that is
  // negative, very large or NaN: near every spot.
  std::vector<std::uint32_t> everywhere_;
};
