#include "vehicle/playercar/groundlattice.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "foundation/base/link.h"
#include "vehicle/links/surfacelink.h"
#include "world/heighttree/heighttree.h"

namespace {

constexpr int kSide = GroundLattice::kSide;

// The polygon near the query point when it holds the point: with sticky any
// polygon, else only one without the overlap flag (as the tree's own lookups
// do). A miss leaves the query as it was.
const HatPolygon* TryNear(const HatPolygon* polygon, HeightQuery& query, bool sticky) {
  return polygon != nullptr && (sticky || polygon->overlap == 0) && polygon->Test(query) ? polygon : nullptr;
}

// The tree's own answer once the nearby polygons have missed: they were the
// tree's and missed this very query, so as hints they would only miss again.
const HatPolygon* Search(const HeightTree& tree, HeightQuery& query) {
  query.lastPolygon = nullptr;
  return tree.FindPolygonSticky(query);
}

// The distinct polygons a lattice found over the same tree: on a miss they
// are tried before the tree is searched (the ground under a moving tyre is
// mostly the ground it was on). Only polygons without the overlap flag are
// taken, so that the answer is the one the tree would give.
struct EarlierPolygons {
  // Only the first `count` are read: the rest is left unset.
  std::array<const HatPolygon*, GroundLattice::kPoints> list;
  std::size_t count = 0;

  void Gather(const std::array<const HatPolygon*, GroundLattice::kPoints>& polygons) {
    // Neighbouring points mostly share a polygon: a repeat of the point
    // before was taken or left then.
    const HatPolygon* before = nullptr;
    for (const HatPolygon* polygon : polygons) {
      if (polygon == before) continue;
      before = polygon;
      if (polygon == nullptr || polygon->overlap != 0) continue;
      if (std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count), polygon) !=
          list.begin() + static_cast<std::ptrdiff_t>(count))
        continue;
      list[count++] = polygon;
    }
  }
  const HatPolygon* Find(HeightQuery& query) const {
    for (std::size_t i = 0; i < count; ++i) {
      if (list[i]->Test(query)) return list[i];
    }
    return nullptr;
  }
};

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
                         const HatPolygon*& hint, BumpSineCache& sines, LatticeHeightCache& known) {
  const double cell = 3.0 * spacing;
  const double x0 = std::floor(search.x / cell) * cell;
  const double z0 = std::floor(search.z / cell) * cell;
  const double y = c.y + kQueryLift;
  // The polygons of the lattice found last over this very tree.
  const std::span<const HatPolygon> treePolygons = tree.Polygons();
  const bool sameTree = known.tree == &tree && known.treePolygons == treePolygons.data() &&
                        known.treePolygonCount == treePolygons.size() && known.treeDigest == tree.digest;
  EarlierPolygons earlier;
  if (sameTree) earlier.Gather(known.polygons);
  const auto searchTree = [&](HeightQuery& at) {
    const HatPolygon* found = earlier.Find(at);
    return found != nullptr ? found : Search(tree, at);
  };
  HeightQuery query;
  query.Init(x0, y, z0, 0.0, hint);
  // Corner 0 always; the others only when a point's neighbours miss (on
  // large ground polygons they seldom do), each from the corners before it.
  const HatPolygon* first = earlier.Find(query);
  if (first == nullptr) first = tree.FindPolygon(query);
  std::array<const HatPolygon*, 4> corners{first};
  std::array<bool, 4> cornerFound{true, false, false, false};
  const auto corner = [&](const auto& self, int k) -> const HatPolygon* {
    const auto index = static_cast<std::size_t>(k);
    if (cornerFound[index]) return corners[index];
    HeightQuery at;
    at.Init((k & 1) != 0 ? x0 + cell : x0, y, (k & 2) != 0 ? z0 + cell : z0, 0.0, nullptr);
    // The corners found before, nearest first.
    const HatPolygon* found = nullptr;
    if (k == 1) found = TryNear(corners[0], at, false);
    if (k == 2) {
      found = TryNear(corners[0], at, false);
      if (found == nullptr) found = TryNear(self(self, 1), at, false);
    }
    if (k == 3) {
      found = TryNear(self(self, 2), at, false);
      if (found == nullptr) found = TryNear(self(self, 1), at, false);
      if (found == nullptr) found = TryNear(corners[0], at, false);
    }
    if (found == nullptr) found = searchTree(at);
    corners[index] = found;
    cornerFound[index] = true;
    return found;
  };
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
  // The heights kept from the last step hold while the lattice and the tree
  // are the same.
  if (!(sameTree && known.x0 == x0 && known.z0 == z0 && known.spacing == spacing)) {
    known = {&tree, treePolygons.data(), treePolygons.size(), tree.digest, x0, z0, spacing, {}, {}};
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
      const auto tryNear = [&](const HatPolygon* near) -> const HatPolygon* {
        if (near != nullptr && near == known.polygons[k]) return near->Accept(query, known.heights[k]) ? near : nullptr;
        return TryNear(near, query, true);
      };
      const HatPolygon* polygon = i > 0 ? tryNear(polygons[k - 1]) : nullptr;
      if (polygon == nullptr && j > 0) polygon = tryNear(polygons[k - kSide]);
      if (polygon == nullptr) polygon = tryNear(corner(corner, (i < 2 ? 0 : 1) + (j < 2 ? 0 : 2)));
      if (polygon == nullptr) polygon = searchTree(query);
      polygons[k] = polygon;
      known.polygons[k] = polygon;
      known.heights[k] = query.resultHeight;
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
