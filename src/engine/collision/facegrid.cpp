#include "engine/collision/facegrid.h"

#include <algorithm>
#include <cmath>

#include "engine/meshes/mesh.h"

namespace {

constexpr float kCellSize = 4.0f;
constexpr std::int32_t kMaxCellsPerSide = 64;
// A face wider than this would spread the grid's cells thin: it is looked at
// from everywhere instead.
constexpr float kLargestFiledRadius = 64.0f;
// Beyond this a face is looked at from everywhere too, so that the grid's
// span stays finite.
constexpr float kFarthestFiledCentre = 1e18f;

// A reach widened far beyond any float rounding of the sphere test, so that
// a face the exact test takes always falls in the cells looked at.
float Widened(float x, float z, float reach) {
  return reach + 1e-4f * (std::fabs(x) + std::fabs(z) + reach) + 1e-2f;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

FaceGrid::FaceGrid(const std::vector<MeshFace>& faces) : filed_(faces.data()), count_(faces.size()) {
  float lowX = INFINITY, lowZ = INFINITY, highX = -INFINITY, highZ = -INFINITY;
  // Under a negative radius the sphere test's squared reach may grow rather
  // than shrink: such a face, like a NaN one, is near every spot.
  const auto filed = [](const MeshFace& f) {
    return Finite(f.centre) && std::fabs(f.centre.x) <= kFarthestFiledCentre &&
           std::fabs(f.centre.z) <= kFarthestFiledCentre && f.radius >= 0.0f && f.radius <= kLargestFiledRadius;
  };
  for (const MeshFace& f : faces) {
    if (!filed(f)) continue;
    const float r = Widened(f.centre.x, f.centre.z, f.radius);
    lowX = std::min(lowX, f.centre.x - r);
    highX = std::max(highX, f.centre.x + r);
    lowZ = std::min(lowZ, f.centre.z - r);
    highZ = std::max(highZ, f.centre.z + r);
  }
  if (lowX <= highX) {
    const float side = std::max(highX - lowX, highZ - lowZ);
    const float cell = std::max(kCellSize, side / static_cast<float>(kMaxCellsPerSide));
    originX_ = lowX;
    originZ_ = lowZ;
    inverseCell_ = 1.0f / cell;
    columns_ = std::clamp(static_cast<std::int32_t>((highX - lowX) * inverseCell_) + 1, 1, kMaxCellsPerSide);
    rows_ = std::clamp(static_cast<std::int32_t>((highZ - lowZ) * inverseCell_) + 1, 1, kMaxCellsPerSide);
  }
  // Two passes: count each cell's faces, then file them in face order.
  cellStart_.assign(static_cast<std::size_t>(columns_ * rows_) + 1, 0);
  const auto eachCell = [&](const MeshFace& f, auto&& visit) {
    const CellRange r = Cells(f.centre.x, f.centre.z, f.radius);
    for (std::int32_t x = r.x0; x <= r.x1; ++x)
      for (std::int32_t z = r.z0; z <= r.z1; ++z) visit(static_cast<std::size_t>(x * rows_ + z));
  };
  for (const MeshFace& f : faces)
    if (filed(f)) eachCell(f, [&](std::size_t c) { ++cellStart_[c + 1]; });
  for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  entries_.resize(cellStart_.back());
  std::vector<std::uint32_t> next(cellStart_.begin(), cellStart_.end() - 1);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const auto index = static_cast<std::uint32_t>(i);
    if (filed(faces[i]))
      eachCell(faces[i], [&](std::size_t c) { entries_[next[c]++] = index; });
    else
      everywhere_.push_back(index);
  }
}

bool FaceGrid::Files(const std::vector<MeshFace>& faces) const {
  return faces.data() == filed_ && faces.size() == count_;
}

FaceGrid::CellRange FaceGrid::Cells(float x, float z, float reach) const {
  const float r = Widened(x, z, reach);
  // Rounding keeps these maps monotonic: spans that overlap in metres
  // overlap in cells.
  const auto cell = [this](float v, float origin, std::int32_t count) {
    const float at = std::floor((v - origin) * inverseCell_);
    if (!(at > 0.0f)) return 0;
    return at >= static_cast<float>(count - 1) ? count - 1 : static_cast<std::int32_t>(at);
  };
  return {cell(x - r, originX_, columns_), cell(x + r, originX_, columns_), cell(z - r, originZ_, rows_),
          cell(z + r, originZ_, rows_)};
}

void FaceGrid::Near(const Vector3& centre, float radius, std::vector<std::uint32_t>& out) const {
  out.clear();
  if (!Finite(centre) || !(radius >= 0.0f && std::isfinite(radius))) {
    out.resize(count_);
    for (std::size_t i = 0; i < count_; ++i) out[i] = static_cast<std::uint32_t>(i);
    return;
  }
  out = everywhere_;
  const CellRange r = Cells(centre.x, centre.z, radius);
  for (std::int32_t x = r.x0; x <= r.x1; ++x)
    for (std::int32_t z = r.z0; z <= r.z1; ++z) {
      const auto c = static_cast<std::size_t>(x * rows_ + z);
      out.insert(out.end(), entries_.begin() + cellStart_[c], entries_.begin() + cellStart_[c + 1]);
    }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}
