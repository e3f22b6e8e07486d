#include "vehicle/playercar/groundlattice.h"

#include <cmath>
#include <initializer_list>

#include "foundation/base/link.h"
#include "vehicle/links/surfacelink.h"
#include "world/heighttree/heighttree.h"

namespace {

constexpr int kSide = GroundLattice::kSide;

// The polygon under the query point, trying polygons found nearby before
// the tree searches: with sticky any of them, else only those without the
// overlap flag (as the tree's own lookups do). The nearby polygons must be
// the tree's own.
const HatPolygon* FindNear(const HeightTree& tree, HeightQuery& query, bool sticky,
                           std::initializer_list<const HatPolygon*> nearby) {
  const HatPolygon* first = nullptr;
  for (const HatPolygon* polygon : nearby) {
    if (polygon == nullptr) continue;
    if (first == nullptr) first = polygon;
    if ((sticky || polygon->overlap == 0) && polygon->Test(query)) return polygon;
  }
  query.lastPolygon = first;
  return sticky ? tree.FindPolygonSticky(query) : tree.FindPolygon(query);
}

// sin(w (origin + i spacing)) for i = 0..3: one sine and cosine at the
// origin, then turned by the step.
void BumpSines(double w, double origin, double spacing, std::array<double, kSide>& out) {
  const double start = w * origin;
  const double step = w * spacing;
  const double stepSin = std::sin(step);
  const double stepCos = std::cos(step);
  double sine = std::sin(start);
  double cosine = std::cos(start);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = sine;
    const double next = sine * stepCos + cosine * stepSin;
    cosine = cosine * stepCos - sine * stepSin;
    sine = next;
  }
}

}  // namespace

void GroundLattice::Find(const HeightTree& tree, const Vector3d& c, const Vector3d& search, double spacing,
                         const HatPolygon*& hint, BumpSineCache& sines) {
  const double cell = 3.0 * spacing;
  const double x0 = std::floor(search.x / cell) * cell;
  const double z0 = std::floor(search.z / cell) * cell;
  const double y = c.y + kQueryLift;
  HeightQuery query;
  std::array<const HatPolygon*, 4> corners{};
  query.Init(x0, y, z0, 0.0, hint);
  corners[0] = tree.FindPolygon(query);
  const auto corner = [&](int k, double x, double z, std::initializer_list<const HatPolygon*> nearby) {
    query.Init(x, y, z, 0.0, nullptr);
    corners[static_cast<std::size_t>(k)] = FindNear(tree, query, false, nearby);
  };
  corner(1, x0 + cell, z0, {corners[0]});
  corner(2, x0, z0 + cell, {corners[0], corners[1]});
  corner(3, x0 + cell, z0 + cell, {corners[2], corners[1], corners[0]});
  hint = corners[0];

  VehicleSurface& surfaces = Linked<VehicleSurface>();
  const TerrainMaterial* reference = corners[0] != nullptr ? corners[0]->material : nullptr;
  const SurfaceValues referenceSurface = surfaces.Surface(corners[0]);
  const double frequency = referenceSurface.bumpFrequency;
  if (referenceSurface.bumpAmplitude != 0.0f &&
      !(sines.valid && sines.frequency == frequency && sines.x0 == x0 && sines.z0 == z0 && sines.spacing == spacing)) {
    BumpSines(frequency, x0, spacing, sines.x);
    BumpSines(frequency, z0, spacing, sines.z);
    sines = {frequency, x0, z0, spacing, true, sines.x, sines.z};
  }
  const std::array<double, kSide>& sineX = sines.x;
  const std::array<double, kSide>& sineZ = sines.z;
  for (int j = 0; j < kSide; ++j) {
    for (int i = 0; i < kSide; ++i) {
      const auto k = static_cast<std::size_t>(kSide * j + i);
      const double x = x0 + i * spacing;
      const double z = z0 + j * spacing;
      // The neighbours found last are the likeliest polygons, then the
      // nearest corner's.
      query.Init(x, y, z, 0.0, nullptr);
      const HatPolygon* polygon =
          FindNear(tree, query, true,
                   {i > 0 ? polygons[k - 1] : nullptr, j > 0 ? polygons[k - kSide] : nullptr,
                    corners[static_cast<std::size_t>((i < 2 ? 0 : 1) + (j < 2 ? 0 : 2))]});
      polygons[k] = polygon;
      double height = y - kNoGroundDrop;
      if (polygon != nullptr) {
        if (polygon->material == reference) {
          height = query.resultHeight + referenceSurface.bumpAmplitude *
                                            (sineX[static_cast<std::size_t>(i)] + sineZ[static_cast<std::size_t>(j)]);
        } else {
          const SurfaceValues s = surfaces.Surface(polygon);
          height = query.resultHeight +
                   s.bumpAmplitude * (std::sin(s.bumpFrequency * x) + std::sin(s.bumpFrequency * z));
        }
      }
      points[k] = {x, height, z};
    }
  }
}

const HatPolygon* GroundLattice::ContactPolygon(const HeightTree& tree, const Vector3d& q, const Vector3d& c) const {
  HeightQuery query;
  query.Init(q.x, c.y + kQueryLift, q.z, 0.0, polygons[5]);
  if (const HatPolygon* found = tree.FindPolygonSticky(query)) return found;
  for (std::size_t k : {6u, 7u, 8u}) {
    if (polygons[k] != nullptr) return polygons[k];
  }
  for (const HatPolygon* polygon : polygons) {
    if (polygon != nullptr) return polygon;
  }
  return nullptr;
}
