#pragma once
// The sampled circuit that every track file is made from: the centre line by
// lap distance (at most kMaxSampleStep apart, every element end a sample)
// with heading, smooth elevation, banking, road widths and the lateral
// extents of kerbs, pit lane, grass and walls, plus the pit-lane path, the
// sectors and the grid.
//
// Scene coordinates: y up, x and z level; heading 0 runs towards +z and 90
// degrees towards +x, so a right turn raises the heading. Sides are indexed
// 0 left, 1 right; lateral distances are measured level from the centre
// line, positive on both sides. Lateral positions (signed) are negative to
// the left. The road surface is a plane across the centre line tilted by the
// banking (positive lifts the left edge); beyond the road edges the ground
// stays level at the edge's height.
#include <string>
#include <vector>

#include "trackdescription.h"

struct TrackPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

struct TrackSample {
  double distance = 0.0;  // lap distance
  TrackPoint centre;      // y is the elevation
  double heading = 0.0;   // radians
  double banking = 0.0;   // radians, positive lifts the left edge
  double curvature = 0.0; // 1/m, positive turning right
  int element = 0;        // index of the description's element
  // Lateral distances from the centre line, per side:
  double road[2] = {};   // road edge
  double kerb[2] = {};   // outer edge of the kerb (the road edge where none)
  double laneInner[2] = {};  // pit lane's inner and outer edges; both equal
  double laneOuter[2] = {};  // kerb where the lane is not beside this sample
  double paved[2] = {};  // outermost paved edge (kerb or pit lane)
  double gravelInner[2] = {};  // a gravel run-off's edges; both the paved
  double gravelOuter[2] = {};  // edge where there is none
  double grass[2] = {};  // outer edge of the ground
  double wall[2] = {};   // the barrier, 0 where there is none
  double pitWall = 0.0;  // the pit wall on the pit side, 0 where there is none
};

struct PitLanePath {
  bool present = false;
  int side = 1;
  double entry = 0.0;   // lap distances of the pit-in and pit-out lines
  double exit = 0.0;
  double length = 0.0;  // along the track from entry to exit
  double begin = 0.0;   // where the lane starts to widen out of the verge
  double end = 0.0;     // and where it has narrowed away again
  double width = 0.0;
  double offset = 0.0;      // of the lane's centre on its straight part
  double moveLength = 0.0;  // over which it moves out after the entry (and in before the exit)
  // The lane's centre at every track sample from begin to end, in order.
  struct Point {
    double distance = 0.0;  // the track's lap distance beside it
    TrackPoint centre;
    double heading = 0.0;
    double width = 0.0;  // 0 at begin and end, the full width between entry and exit
  };
  std::vector<Point> path;
};

struct GridSpot {
  double distance = 0.0;
  double lateral = 0.0;  // signed, negative left
  TrackPoint position;
  double heading = 0.0;
};

class TrackModel {
 public:
  static constexpr double kMaxSampleStep = 2.0;
  static constexpr double kClosureDistance = 0.5;
  static constexpr double kClosureDegrees = 1.0;
  static constexpr double kLongestLap = 50000.0;

  // Samples the description and checks the whole lap: the loop must close
  // (kClosureDistance, kClosureDegrees), no edge may cross another, sectors,
  // kerbs and the pit lane must lie within the lap and the lane beside the
  // road. False with a message naming the description's line.
  bool Build(const TrackDescription& description, std::string& error);

  double LapLength() const { return lapLength_; }
  // The samples from lap distance 0 up to (not including) the lap length.
  const std::vector<TrackSample>& Samples() const { return samples_; }
  // Lap distances where sectors 1 and 2 end (sector 3 ends at the line).
  double SectorEnd(int sector) const { return sectors_[sector]; }
  const PitLanePath& PitLane() const { return pitLane_; }
  const TrackDescription& Description() const { return description_; }

  // The sample at (or the last one before) a lap distance, taken modulo the lap.
  int SampleIndexAt(double distance) const;
  // A sample interpolated at any lap distance (modulo the lap).
  TrackSample SampleAt(double distance) const;
  // The ground's height at a signed lateral position beside the sample.
  static double SurfaceHeight(const TrackSample& sample, double lateral);
  // The ground point at a signed lateral position beside the sample.
  static TrackPoint SurfacePoint(const TrackSample& sample, double lateral);
  // Unit vectors: along the heading, level to the right, and the road's
  // surface normal (up, tilted by the banking).
  static TrackPoint Forward(double heading);
  static TrackPoint Right(double heading);
  static TrackPoint RoadNormal(const TrackSample& sample);
  // Grid spot n (0 the pole): n + 1 spacings behind the line, alternating
  // left and right by the stagger.
  GridSpot GridSpotAt(int n) const;
  // Pit spot n of count, spread evenly along the lane's straight part (past
  // its moves out and in) on its centre line; the pit lane must be present.
  GridSpot PitSpotAt(int n, int count) const;

 private:
  bool Sample(std::string& error);
  bool CloseLoop(std::string& error);
  bool PlaceKerbs(std::string& error);
  bool PlacePitLane(std::string& error);
  void PlaceVerges();
  bool CheckCrossings(std::string& error) const;
  bool Fail(int line, const std::string& message, std::string& error) const;

  TrackDescription description_;
  double lapLength_ = 0.0;
  double sectors_[2] = {};
  double endX_ = 0.0, endZ_ = 0.0, endHeading_ = 0.0;  // where the elements end
  double totalTurn_ = 0.0;  // the lap's whole turn, a multiple of two pi
  std::vector<TrackSample> samples_;
  PitLanePath pitLane_;
};
