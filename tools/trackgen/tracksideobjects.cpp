/*
 * Turns a fixed table of placements into named meshes with ground positions on a built circuit.
 * Lap fractions pick samples of the model, and each object is held inside the grass edge and any
 * barrier. Meshes are built about their own foot, so the position alone places them. The turning
 * sign takes its place from the description instead, but shares the ordinary sign's mesh.
 */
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
    // A point well outside the face tells AddTriangle which way to turn it: for a cone's first
    // side (half 0.18) z is -0.36 x 4 = -1.44, beyond the face's own -0.18.
    const TrackPoint outward{(a.x + b.x) * 4.0, height * 0.25, (a.z + b.z) * 4.0};
    mesh.AddTriangle(material, a, b, top, outward);
  }
  mesh.AddQuad(material, corners[0], corners[1], corners[2], corners[3], TrackPoint{0.0, -10.0, 0.0});
  return mesh;
}

// Any kind but CONE and POST gets the sign board, so a new kind needs its own branch here.
TrackMesh MeshOf(const std::string& kind) {
  if (kind == "CONE") return Pyramid(kKerbRed, 0.18, 0.7);
  TrackMesh mesh;
  if (kind == "POST") {
    mesh.AddBox(kKerbWhite, {-0.06, 0.0, -0.06}, {0.06, 1.1, 0.06});
  } else {
    mesh.AddBox(kWallConcrete, {-0.9, 0.0, -0.04}, {0.9, 1.2, 0.04});
  }
  return mesh;
}

}  // namespace

std::vector<TracksideObject> MakeTracksideObjects(const TrackModel& model) {
  std::vector<TracksideObject> objects;
  int numbers[3] = {0, 0, 0};
  for (const Placement& placement : kPlacements) {
    const TrackSample& at =
        model.Samples()[static_cast<std::size_t>(model.SampleIndexAt(model.LapLength() * placement.lap))];
    // With paving to 6 m, grass to 8 m and a wall at 7.5 m, a CONE asks for 7.5, the grass cuts
    // that to 7 and the wall to 6.5.
    double lateral = at.paved[placement.side] + placement.behind;
    lateral = std::min(lateral, at.grass[placement.side] - kWallClearance);
    // A wall at 0 means no barrier; without this test the minimum would become -1.
    if (at.wall[placement.side] > 0.0) lateral = std::min(lateral, at.wall[placement.side] - kWallClearance);
    const std::string kind = placement.kind;
    // Each kind counts on its own and starts at 01, so the names stay distinct.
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
  // The lateral is signed and used as given, without the grass and wall limits above; the road
  // point is not needed, hence height 0.
  const TracksideSpot spot =
      SpotBeside(model, description.rotatingSignDistance, description.rotatingSignLateral, 0.0);
  return TracksideObject{"ROTATEY_10_360_0", MeshOf("SIGN"), spot.foot};
}
