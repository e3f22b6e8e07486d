#include "trackmarkings.h"

#include <algorithm>
#include <cmath>

#include "trackmaterials.h"

namespace {

constexpr double kPaintStep = 2.0;        // metres along a line between its corners
constexpr double kBoxHalfWidth = 1.1;     // a grid box's half width
constexpr double kBoxFront = 2.6;         // its front bar ahead of the spot
constexpr double kBoxLeg = 1.4;           // its side bars' length back from the front bar

TrackPoint Lifted(const TrackSample& sample, double lateral) {
  TrackPoint p = TrackModel::SurfacePoint(sample, lateral);
  p.y += kPaintLift;
  return p;
}

// Paint from lap distance `from` to `to` (past the line when `to` is
// smaller) between two signed lateral positions, following the surface.
void Paint(const TrackModel& model, TrackMesh& mesh, double from, double to, double left, double right) {
  if (to < from) to += model.LapLength();
  const int steps = std::max(1, static_cast<int>(std::ceil((to - from) / kPaintStep)));
  TrackSample a = model.SampleAt(from);
  for (int k = 1; k <= steps; ++k) {
    const TrackSample b = model.SampleAt(from + (to - from) * k / steps);
    const TrackPoint up{a.centre.x, a.centre.y + 10.0, a.centre.z};
    mesh.AddQuad(kPaint, Lifted(a, left), Lifted(a, right), Lifted(b, right), Lifted(b, left), up);
    a = b;
  }
}

void PaintGridBox(const TrackModel& model, TrackMesh& mesh, const GridSpot& spot) {
  const double front = spot.distance + kBoxFront;
  const double left = spot.lateral - kBoxHalfWidth;
  const double right = spot.lateral + kBoxHalfWidth;
  Paint(model, mesh, front - kLineWidth, front, left, right);
  Paint(model, mesh, front - kBoxLeg, front - kLineWidth, left, left + kLineWidth);
  Paint(model, mesh, front - kBoxLeg, front - kLineWidth, right - kLineWidth, right);
}

void PaintPitLane(const TrackModel& model, TrackMesh& mesh) {
  const PitLanePath& lane = model.PitLane();
  if (!lane.present) return;
  const int side = lane.side;
  const double sign = side == 0 ? -1.0 : 1.0;
  for (const double at : {lane.entry, lane.exit}) {
    const TrackSample sample = model.SampleAt(at);
    Paint(model, mesh, at - kLineWidth / 2, at + kLineWidth / 2, sign * sample.laneInner[side],
          sign * sample.laneOuter[side]);
  }
  // Along the lane's edge beside the track, wherever the lane runs there.
  const std::vector<TrackSample>& samples = model.Samples();
  const auto count = samples.size();
  for (std::size_t i = 0; i < count; ++i) {
    const TrackSample& a = samples[i];
    const TrackSample& b = samples[(i + 1) % count];
    const bool beside = a.laneOuter[side] > a.laneInner[side] && b.laneOuter[side] > b.laneInner[side];
    if (!beside) continue;
    const double edge = sign * (a.laneInner[side] + kLineWidth / 2);
    Paint(model, mesh, a.distance, b.distance, edge - kLineWidth / 2, edge + kLineWidth / 2);
  }
}

}  // namespace

TrackMesh MakeMarkings(const TrackModel& model) {
  TrackMesh mesh;
  const TrackSample line = model.SampleAt(0.0);
  Paint(model, mesh, -kFinishLineWidth / 2, kFinishLineWidth / 2, -line.road[0], line.road[1]);
  for (int n = 0; n < kGridBoxes; ++n) PaintGridBox(model, mesh, model.GridSpotAt(n));
  PaintPitLane(model, mesh);
  return mesh;
}
