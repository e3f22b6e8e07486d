#pragma once
// A rolling ground of 200,000 triangles served through the car-state world
// link, for the benchmarks of cars at full field.
#include <cmath>
#include <vector>

#include "app/carstateworld.h"

// A rolling ground of 316 x 316 cells of two triangles each, 10 m a cell,
// looked up by its grid (the stand-in for the track's height tree).
class TriangleGround : public CarStateWorld {
 public:
  static constexpr int kCells = 316;
  static constexpr float kCell = 10.0f;

  TriangleGround() : heights_((kCells + 1) * (kCells + 1)) {
    for (int i = 0; i <= kCells; ++i)
      for (int j = 0; j <= kCells; ++j)
        heights_[Index(i, j)] = 0.6f * std::sin(static_cast<float>(i) * 0.21f) * std::cos(static_cast<float>(j) * 0.17f);
  }
  static int Triangles() { return 2 * kCells * kCells; }

  bool FindPolygon(HeightQuery& query) override {
    Vector3 normal;
    return GetHeight(query, normal);
  }
  bool GetHeight(HeightQuery& query, Vector3& normal) override {
    const float gx = static_cast<float>(query.x) / kCell;
    const float gz = static_cast<float>(query.z) / kCell;
    if (!(gx >= 0.0f && gz >= 0.0f && gx < kCells && gz < kCells)) return false;
    const int i = static_cast<int>(gx);
    const int j = static_cast<int>(gz);
    const float fx = gx - static_cast<float>(i);
    const float fz = gz - static_cast<float>(j);
    const float h00 = heights_[Index(i, j)];
    const float h10 = heights_[Index(i + 1, j)];
    const float h01 = heights_[Index(i, j + 1)];
    const float h11 = heights_[Index(i + 1, j + 1)];
    float dx = 0.0f;
    float dz = 0.0f;
    float height = 0.0f;
    if (fx + fz < 1.0f) {
      dx = h10 - h00;
      dz = h01 - h00;
      height = h00 + dx * fx + dz * fz;
    } else {
      dx = h11 - h01;
      dz = h11 - h10;
      height = h11 - dx * (1.0f - fx) - dz * (1.0f - fz);
    }
    if (query.y + query.maxAbove < height) return false;
    query.resultHeight = height;
    normal = {-dx / kCell, 1.0f, -dz / kCell};
    normal.Normalise();
    return true;
  }

 private:
  static std::size_t Index(int i, int j) { return static_cast<std::size_t>(i * (kCells + 1) + j); }
  std::vector<float> heights_;
};
