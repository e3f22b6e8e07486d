#include "aiwtrack.h"

#include <algorithm>
#include <cmath>

#include "aiwfile.h"
#include "trackmodel.h"

namespace {

// The pit lane's half-width where it opens out of the verge (the model
// gives 0 there), and the ground beside it.
constexpr double kLeastPitHalfWidth = 2.0;
constexpr double kPitRunoff = 3.0;
constexpr double kPitBoxSideRunoff = 8.0;

LayoutPoint PointOf(const TrackPoint& p) { return {p.x, p.y, p.z}; }

// The further extent on a side: the wall, or the end of the ground.
double FurtherExtent(const TrackSample& s, int side) { return s.wall[side] > 0.0 ? s.wall[side] : s.grass[side]; }

// Pit-lane samples this far along the lap from a lap sample count as abeam
// of it.
constexpr double kAbeamReach = 6.0;

// Where the pit lane runs beside the lap on open ground, the lap's run-off
// ends at the lane's near edge. Otherwise a car driving down the lane still
// lies inside the lap's wider cell, the nearest-waypoint query keeps
// answering the lap, and the car counts as off the lap's road the whole way.
void KeepLapRunoffOffThePitLane(AIWLayout& layout) {
  for (LayoutSample& s : layout.lap) {
    const double sh = std::sin(s.heading), ch = std::cos(s.heading);
    for (const LayoutSample& p : layout.pitLane) {
      const double dx = p.position.x - s.position.x, dz = p.position.z - s.position.z;
      if (std::fabs(dx * sh + dz * ch) > kAbeamReach) continue;
      const double lateral = dx * ch - dz * sh;  // positive to the right
      const double nearEdge = std::fabs(lateral) - std::max(p.widthLeft, p.widthRight);
      double& runoff = lateral < 0.0 ? s.runoffLeft : s.runoffRight;
      const double road = lateral < 0.0 ? s.widthLeft : s.widthRight;
      runoff = std::clamp(nearEdge - road, 0.0, runoff);
    }
  }
}

}  // namespace

AIWLayout LayoutOfTrack(const TrackModel& model, const std::string& name) {
  AIWLayout layout;
  layout.name = name;
  for (const TrackSample& s : model.Samples()) {
    LayoutSample sample;
    sample.position = PointOf(s.centre);
    sample.heading = s.heading;
    sample.bank = -s.banking;  // the model's banking lifts the left edge
    sample.widthLeft = s.road[0];
    sample.widthRight = s.road[1];
    sample.runoffLeft = std::max(0.0, FurtherExtent(s, 0) - s.road[0]);
    sample.runoffRight = std::max(0.0, FurtherExtent(s, 1) - s.road[1]);
    sample.distance = s.distance;
    layout.lap.push_back(sample);
  }
  layout.lapLength = model.LapLength();
  layout.sector1 = model.SectorEnd(0);
  layout.sector2 = model.SectorEnd(1);

  const PitLanePath& lane = model.PitLane();
  layout.pitSide = lane.side == 0 ? -1 : 1;
  double along = 0.0;
  for (std::size_t i = 0; lane.present && i < lane.path.size(); ++i) {
    const PitLanePath::Point& p = lane.path[i];
    if (i > 0) {
      const TrackPoint& q = lane.path[i - 1].centre;
      along += std::hypot(p.centre.x - q.x, p.centre.y - q.y, p.centre.z - q.z);
    }
    LayoutSample sample;
    sample.position = PointOf(p.centre);
    sample.heading = p.heading;
    sample.widthLeft = sample.widthRight = std::max(p.width * 0.5, kLeastPitHalfWidth);
    sample.runoffLeft = layout.pitSide < 0 ? kPitBoxSideRunoff : kPitRunoff;
    sample.runoffRight = layout.pitSide > 0 ? kPitBoxSideRunoff : kPitRunoff;
    sample.distance = along;
    layout.pitLane.push_back(sample);
  }
  KeepLapRunoffOffThePitLane(layout);

  layout.gridPlaces = kRaceGridPlaces;
  for (int n = 0; n < layout.gridPlaces; ++n) {
    const GridSpot spot = model.GridSpotAt(n);
    layout.gridSpots.push_back({PointOf(spot.position), spot.heading, spot.distance, spot.lateral});
  }
  layout.pitBoxes = kRacePitBoxes;
  for (int n = 0; lane.present && n < layout.pitBoxes; ++n) {
    // The model's spot lies on the lane's line; the box stands to its side.
    const GridSpot spot = model.PitSpotAt(n, layout.pitBoxes);
    const LayoutPoint box = PitBoxBeside(layout, PitLaneAbeam(layout, PointOf(spot.position)));
    layout.pitSpots.push_back({box, spot.heading, spot.distance, spot.lateral});
  }
  return layout;
}
