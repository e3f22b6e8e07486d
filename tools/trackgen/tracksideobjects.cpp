#include "tracksideobjects.h"

#include <algorithm>
#include <cstdio>

#include "trackmaterials.h"
#include "tracksidespot.h"

namespace {

// Where along the lap (fractions) and on which side (0 left, 1 right) the
// objects stand, and how far behind the paved edge.
struct Placement {
  const char* kind;
  double lap;
  int side;
  double behind;
};
constexpr Placement kPlacements[] = {
    {"CONE", 0.20, 1, 1.5}, {"CONE", 0.21, 1, 1.5}, {"CONE", 0.22, 1, 1.5},
    {"CONE", 0.52, 0, 1.5}, {"CONE", 0.53, 0, 1.5}, {"POST", 0.35, 0, 2.0},
    {"POST", 0.70, 1, 2.0}, {"SIGN", 0.60, 1, 3.0},
};
// Kept this far inside a barrier.
constexpr double kWallClearance = 1.0;

// A square pyramid: half the base and the height.
TrackMesh Pyramid(const char* material, double half, double height) {
  TrackMesh mesh;
  const TrackPoint top{0.0, height, 0.0};
  const TrackPoint corners[4] = {{-half, 0.0, -half}, {half, 0.0, -half}, {half, 0.0, half}, {-half, 0.0, half}};
  for (int k = 0; k < 4; ++k) {
    const TrackPoint& a = corners[k];
    const TrackPoint& b = corners[(k + 1) % 4];
    const TrackPoint outward{(a.x + b.x) * 4.0, height * 0.25, (a.z + b.z) * 4.0};
    mesh.AddTriangle(material, a, b, top, outward);
  }
  mesh.AddQuad(material, corners[0], corners[1], corners[2], corners[3], TrackPoint{0.0, -10.0, 0.0});
  return mesh;
}

// A box from its low corner to its high corner.
TrackMesh Box(const char* material, const TrackPoint& low, const TrackPoint& high) {
  TrackMesh mesh;
  const TrackPoint centre{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
  const auto corner = [&](int k) {
    return TrackPoint{(k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 4) ? high.z : low.z};
  };
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& face : faces) {
    TrackPoint middle{};
    for (const int k : face) {
      const TrackPoint p = corner(k);
      middle = {middle.x + p.x / 4, middle.y + p.y / 4, middle.z + p.z / 4};
    }
    const TrackPoint outward{2 * middle.x - centre.x, 2 * middle.y - centre.y, 2 * middle.z - centre.z};
    mesh.AddQuad(material, corner(face[0]), corner(face[1]), corner(face[2]), corner(face[3]), outward);
  }
  return mesh;
}

TrackMesh MeshOf(const std::string& kind) {
  if (kind == "CONE") return Pyramid(kKerbRed, 0.18, 0.7);
  if (kind == "POST") return Box(kKerbWhite, {-0.06, 0.0, -0.06}, {0.06, 1.1, 0.06});
  return Box(kWallConcrete, {-0.9, 0.0, -0.04}, {0.9, 1.2, 0.04});
}

}  // namespace

std::vector<TracksideObject> MakeTracksideObjects(const TrackModel& model) {
  std::vector<TracksideObject> objects;
  int numbers[3] = {0, 0, 0};
  for (const Placement& placement : kPlacements) {
    const TrackSample& at =
        model.Samples()[static_cast<std::size_t>(model.SampleIndexAt(model.LapLength() * placement.lap))];
    double lateral = at.paved[placement.side] + placement.behind;
    lateral = std::min(lateral, at.grass[placement.side] - kWallClearance);
    if (at.wall[placement.side] > 0.0) lateral = std::min(lateral, at.wall[placement.side] - kWallClearance);
    const std::string kind = placement.kind;
    int& number = numbers[kind == "CONE" ? 0 : kind == "POST" ? 1 : 2];
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d", placement.kind, ++number);
    TracksideObject object{name, MeshOf(kind), TrackModel::SurfacePoint(at, placement.side == 0 ? -lateral : lateral)};
    objects.push_back(std::move(object));
  }
  return objects;
}

std::optional<TracksideObject> MakeRotatingSign(const TrackModel& model) {
  const TrackDescription& description = model.Description();
  if (!description.hasRotatingSign) return std::nullopt;
  const TracksideSpot spot =
      SpotBeside(model, description.rotatingSignDistance, description.rotatingSignLateral, 0.0);
  return TracksideObject{"ROTATEY_10_360_0", MeshOf("SIGN"), spot.foot};
}
