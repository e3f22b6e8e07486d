/*
 * Turns track samples into quads appended to the caller's mesh. Samples hold their edges as
 * distances from the centre line; Sign makes them laterals, negative on side 0, and
 * TrackModel::SurfacePoint turns those into points on the ground. Ground and walls join each
 * sample of a range to the next, while a trigger stands across a single sample. AddWalls and
 * WallPieces share one walk over the walls, so for the same range both hold the same quads, whole
 * or cut up.
 */
#include "trackgeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "trackmaterials.h"

namespace {

// The foot is sunk into the ground, so a barrier quad is 0.3 + 1.0 = 1.3 high in all.
constexpr double kWallBelow = 0.3;
constexpr double kWallHeight = 1.0;
constexpr TrackPoint kUp = {0.0, 1.0, 0.0};

double Sign(int side) { return side == 0 ? -1.0 : 1.0; }

TrackPoint Raised(TrackPoint p, double by) {
  p.y += by;
  return p;
}

TrackPoint Scaled(const TrackPoint& p, double by) { return {p.x * by, p.y * by, p.z * by}; }

// A vertical band along the lateral position of each sample, from below the
// ground to height above it.
void AddFence(TrackMesh& mesh, const TrackSample& a, double lateralA, const TrackSample& b, double lateralB,
              double height, const TrackPoint& facing) {
  const TrackPoint pa = TrackModel::SurfacePoint(a, lateralA);
  const TrackPoint pb = TrackModel::SurfacePoint(b, lateralB);
  mesh.AddQuad(kWallConcrete, Raised(pa, -kWallBelow), Raised(pa, height), Raised(pb, height), Raised(pb, -kWallBelow),
               facing);
}

}  // namespace

void AddGround(const TrackModel& model, int first, int end, TrackMesh& mesh) {
  const std::vector<TrackSample>& samples = model.Samples();
  const int count = static_cast<int>(samples.size());
  for (int i = first; i < end; ++i) {
    const TrackSample& a = samples[static_cast<std::size_t>(i)];
    // Only the far sample wraps: of 400 samples, segment 399 joins sample 399 to sample 0. The
    // index i is used as it is, so end must not exceed the sample count.
    const TrackSample& b = samples[static_cast<std::size_t>((i + 1) % count)];
    // The colour follows the sample's index on the whole lap, not its place in this range, so the
    // red and white pattern carries on where one range ends and the next begins.
    const char* kerb = i % 2 == 0 ? kKerbRed : kKerbWhite;
    for (int side = 0; side < 2; ++side) {
      const double edgesA[8] = {0.0,         a.road[side],        a.kerb[side],        a.laneInner[side],
                                a.laneOuter[side], a.gravelInner[side], a.gravelOuter[side], a.grass[side]};
      const double edgesB[8] = {0.0,         b.road[side],        b.kerb[side],        b.laneInner[side],
                                b.laneOuter[side], b.gravelInner[side], b.gravelOuter[side], b.grass[side]};
      // Material n fills the strip from edge n to edge n + 1, hence eight edges for seven
      // materials: band 1 is the kerb, from road to kerb edge, and band 3 the pit lane, from
      // laneInner to laneOuter. Keep the three arrays in step when adding a band.
      const char* materials[7] = {kRoadAsphalt, kerb, kGrassVerge, kRoadPitLane, kGrassVerge, kGravelTrap, kGrassVerge};
      const double sign = Sign(side);
      for (int band = 0; band < 7; ++band) {
        mesh.AddQuad(materials[band], TrackModel::SurfacePoint(a, sign * edgesA[band]),
                     TrackModel::SurfacePoint(a, sign * edgesA[band + 1]),
                     TrackModel::SurfacePoint(b, sign * edgesB[band + 1]),
                     TrackModel::SurfacePoint(b, sign * edgesB[band]), kUp);
      }
    }
  }
}

namespace {

// Every wall quad between the samples in the order the wall mesh takes
// them: per sample the barrier on each side, then the pit wall. Each of the
// three is a run: visit(run, &a, &b) returns the mesh that takes the quad
// from ground point a to b; visit(run, nullptr, nullptr) says the run's wall
// stops there.
template <class Visit>
void ForEachWallQuad(const TrackModel& model, int first, int end, Visit visit) {
  const std::vector<TrackSample>& samples = model.Samples();
  const int count = static_cast<int>(samples.size());
  const int pitSide = model.PitLane().side;
  for (int i = first; i < end; ++i) {
    const TrackSample& a = samples[static_cast<std::size_t>(i)];
    const TrackSample& b = samples[static_cast<std::size_t>((i + 1) % count)];
    for (int run = 0; run < 3; ++run) {
      const bool pit = run == 2;
      const int side = pit ? pitSide : run;
      const double lateralA = pit ? a.pitWall : a.wall[side];
      const double lateralB = pit ? b.pitWall : b.wall[side];
      // A lateral of zero or less means no wall at that sample. A quad needs a wall at both ends,
      // so a wall stops at its last sample that has one.
      if (lateralA <= 0.0 || lateralB <= 0.0) {
        visit(run, nullptr, nullptr);
        continue;
      }
      const double sign = Sign(side);
      const TrackPoint pa = TrackModel::SurfacePoint(a, sign * lateralA);
      const TrackPoint pb = TrackModel::SurfacePoint(b, sign * lateralB);
      // On side 1 the facing is minus Right and on side 0 plus Right, so each wall, the pit wall
      // included, looks towards the centre line.
      if (TrackMesh* mesh = visit(run, &pa, &pb))
        AddFence(*mesh, a, sign * lateralA, b, sign * lateralB, pit ? kPitWallHeight : kWallHeight,
                 Scaled(TrackModel::Right(a.heading), -sign));
    }
  }
}

}  // namespace

void AddWalls(const TrackModel& model, int first, int end, TrackMesh& mesh) {
  // The walk drops what a visitor returns for an absent wall, so returning the mesh every time
  // adds nothing there.
  ForEachWallQuad(model, first, end, [&mesh](int, const TrackPoint*, const TrackPoint*) { return &mesh; });
}

std::vector<WallPiece> WallPieces(const TrackModel& model, int first, int end, double pieceLength) {
  std::vector<WallPiece> pieces;
  // The piece each run is filling, -1 while its wall is absent.
  int filling[3] = {-1, -1, -1};
  ForEachWallQuad(model, first, end, [&](int run, const TrackPoint* a, const TrackPoint* b) -> TrackMesh* {
    int& current = filling[run];
    if (a == nullptr) {
      current = -1;
      return nullptr;
    }
    // The length is tested before the quad is added: with a pieceLength of 25 and quads of 10, a
    // piece takes three quads, reaches 30, and the fourth opens a new one.
    if (current < 0 || pieces[static_cast<std::size_t>(current)].length >= pieceLength) {
      // An index is kept rather than a pointer, since growing the vector may move the pieces. The
      // three runs are walked together, so their pieces are interleaved in the result.
      current = static_cast<int>(pieces.size());
      pieces.emplace_back();
    }
    WallPiece& piece = pieces[static_cast<std::size_t>(current)];
    piece.length += std::hypot(b->x - a->x, b->y - a->y, b->z - a->z);
    // This pointer is used for one quad, before the next visit can grow the vector.
    return &piece.mesh;
  });
  return pieces;
}

double TriggerDistance(const TrackModel& model, TriggerLine line) {
  switch (line) {
    case TriggerLine::kFinish: return 0.0;
    case TriggerLine::kSector1: return model.SectorEnd(0);
    case TriggerLine::kSector2: return model.SectorEnd(1);
    case TriggerLine::kPitIn: return model.PitLane().entry;
    case TriggerLine::kPitOut: return model.PitLane().exit;
  }
  return 0.0;
}

void AddTrigger(const TrackModel& model, TriggerLine line, TrackMesh& mesh) {
  const TrackSample sample = model.SampleAt(TriggerDistance(model, line));
  const int pitSide = model.PitLane().side;
  const double pitSign = Sign(pitSide);
  std::vector<double> laterals;
  if (line == TriggerLine::kPitIn || line == TriggerLine::kPitOut) {
    // On side 0 the sign makes the outer edge the smaller number; the sort below puts the pair in
    // ascending order.
    laterals = {pitSign * sample.laneInner[pitSide], pitSign * sample.laneOuter[pitSide]};
  } else {
    laterals = {-sample.kerb[0], -sample.road[0], 0.0, sample.road[1], sample.kerb[1]};
    if (line == TriggerLine::kFinish && model.PitLane().present) laterals.push_back(pitSign * sample.paved[pitSide]);
  }
  // Neighbours in this list become the two ends of a quad, so the order matters. With the pit lane
  // on side 0 the finish line's extra lateral is negative but was appended last.
  std::sort(laterals.begin(), laterals.end());
  // The facing is against the lap direction, towards cars driving the lap forwards.
  const TrackPoint facing = Scaled(TrackModel::Forward(sample.heading), -1.0);
  for (std::size_t k = 0; k + 1 < laterals.size(); ++k) {
    const TrackPoint p = TrackModel::SurfacePoint(sample, laterals[k]);
    const TrackPoint q = TrackModel::SurfacePoint(sample, laterals[k + 1]);
    mesh.AddQuad(kTrigger, Raised(p, -kTriggerBelow), Raised(p, kTriggerAbove), Raised(q, kTriggerAbove),
                 Raised(q, -kTriggerBelow), facing);
  }
}
