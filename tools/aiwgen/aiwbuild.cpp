// From a layout's centre-line samples to the waypoint records and places.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "aiwfile.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kGarageSpots = 3;
// Room kept between the dry line and the edge, and the curvature (1/m) at
// which a corner takes the full cut.
constexpr double kLineMargin = 2.0;
constexpr double kFullCutCurvature = 0.01;
// The line is shaped by the corner over this many metres on each side.
constexpr double kLineWindow = 25.0;
constexpr double kWetShare = -0.5;
// Pit-lane records at each end that are not speed limited.
constexpr int kPitLimitMargin = 3;
// Main-path records between the pit branch's fork and the lane's opening.
constexpr int kPitForkLead = 6;
// A grid place's branch leaves the main path this far before the place
// and joins it again this far after it.
constexpr double kGridForkLead = 30.0;
// A pit box stands this far inside the pit lane's edge on its box side.
constexpr double kBoxInsideEdge = 1.5;
// Garages of a pit box: the first this far beside it and this far back
// along the lane; the others in rows further out, each a car's width and a
// little more beyond the one before, in the order they are taken (0, 2, 1).
// Along the lane every box's garages then lie a box apart, so the cars of
// neighbouring boxes never stand in each other.
constexpr double kGarageSideways = 5.0;
constexpr double kGarageBack = 3.0;
constexpr double kGarageRowSpacing = 2.5;
// The safety car's pit spot: this far along the pit lane past the last box,
// where the lane still runs clear of the lap's road (its end joins it).
constexpr double kSafetyCarPastBoxes = 15.0;
constexpr int kGarageRow[kGarageSpots] = {0, 2, 1};
// Fuel a lap takes per metre of lap and unit of a car's fuel consumption:
// a little above what the sample cars burn racing on the sample circuits, so
// that a car fuelled by it never runs dry.
constexpr double kFuelUsePerMetre = 15.0;

double WrapAngle(double a) { return std::remainder(a, 2.0 * kPi); }

LayoutPoint Add(LayoutPoint a, LayoutPoint b, double scale) {
  return {a.x + b.x * scale, a.y + b.y * scale, a.z + b.z * scale};
}

double FlatDistanceSquared(LayoutPoint a, LayoutPoint b) {
  return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z);
}

struct Frame {
  LayoutPoint forward;
  LayoutPoint perp;
  LayoutPoint normal;
};

// Right of travel tilted up by the bank; the normal stays square to it.
Frame FrameOf(const LayoutSample& s) {
  const double sh = std::sin(s.heading), ch = std::cos(s.heading);
  const double sb = std::sin(s.bank), cb = std::cos(s.bank);
  return {{sh, 0.0, ch}, {ch * cb, sb, -sh * cb}, {-ch * sb, cb, sh * sb}};
}

// The sample at t (0..1) between a and b, `length` metres apart along the
// path: a cubic along the two headings, so that arcs stay round.
LayoutSample Between(const LayoutSample& a, const LayoutSample& b, double length, double t) {
  const double t2 = t * t, t3 = t2 * t;
  const double h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
  LayoutSample s = a;
  s.position.x = h00 * a.position.x + h10 * length * std::sin(a.heading) + h01 * b.position.x +
                 h11 * length * std::sin(b.heading);
  s.position.z = h00 * a.position.z + h10 * length * std::cos(a.heading) + h01 * b.position.z +
                 h11 * length * std::cos(b.heading);
  const auto mix = [t](double u, double v) { return u + (v - u) * t; };
  s.position.y = mix(a.position.y, b.position.y);
  s.heading = a.heading + WrapAngle(b.heading - a.heading) * t;
  s.bank = mix(a.bank, b.bank);
  s.widthLeft = mix(a.widthLeft, b.widthLeft);
  s.widthRight = mix(a.widthRight, b.widthRight);
  s.runoffLeft = mix(a.runoffLeft, b.runoffLeft);
  s.runoffRight = mix(a.runoffRight, b.runoffRight);
  return s;
}

// The path's sample at distance d (a closed path wraps at `length`).
LayoutSample SampleAt(const std::vector<LayoutSample>& path, bool closed, double length, double d) {
  if (closed) d = d - length * std::floor(d / length);
  d = std::clamp(d, 0.0, length);
  const std::size_t count = path.size();
  std::size_t k = 0;
  while (k + 1 < count && path[k + 1].distance <= d) ++k;
  const bool wraps = k + 1 >= count;
  if (wraps && !closed) return path.back();
  const LayoutSample& a = path[k];
  const LayoutSample& b = wraps ? path.front() : path[k + 1];
  const double span = (wraps ? length : b.distance) - a.distance;
  LayoutSample s = span > 0.0 ? Between(a, b, span, (d - a.distance) / span) : a;
  s.distance = d;
  return s;
}

// Samples `spacing` apart (as near as fits): a closed path's last one
// lies one step before its start, an open path's on its end.
std::vector<LayoutSample> Resample(const std::vector<LayoutSample>& path, bool closed, double length, double spacing) {
  const int steps = std::max(closed ? 3 : 1, static_cast<int>(std::lround(length / spacing)));
  const double step = length / steps;
  std::vector<LayoutSample> out;
  for (int i = 0; i < steps + (closed ? 0 : 1); ++i) out.push_back(SampleAt(path, closed, length, i * step));
  return out;
}

AIWPoint PointOf(const LayoutSample& s, int branch, double lateral) {
  const Frame f = FrameOf(s);
  AIWPoint p;
  p.position = Add(s.position, f.perp, lateral);
  p.perp = f.perp;
  p.normal = f.normal;
  const double left = s.widthLeft + lateral, right = s.widthRight - lateral;
  p.width = {left, right, left + s.runoffLeft, right + s.runoffRight};
  p.dwidth = {left + s.runoffLeft, right + s.runoffRight, s.runoffLeft, s.runoffRight};
  p.branch = branch;
  return p;
}

int SectorOf(const AIWLayout& layout, double d) { return d < layout.sector1 ? 0 : d < layout.sector2 ? 1 : 2; }

// The dry line of a closed or open run of samples: toward the inside of
// each corner, by how sharp the corner is around it.
void CutCorners(std::vector<AIWPoint>& points, const std::vector<LayoutSample>& samples, int first, bool closed,
                double step) {
  const int count = static_cast<int>(samples.size());
  const auto at = [&](int i) { return closed ? (i % count + count) % count : std::clamp(i, 0, count - 1); };
  std::vector<double> curvature(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double turn = WrapAngle(samples[static_cast<std::size_t>(at(i + 1))].heading -
                                  samples[static_cast<std::size_t>(at(i - 1))].heading);
    curvature[static_cast<std::size_t>(i)] = turn / (2.0 * step);
  }
  const int window = std::max(1, static_cast<int>(std::lround(kLineWindow / step)));
  for (int i = 0; i < count; ++i) {
    double sum = 0.0;
    for (int k = -window; k <= window; ++k) sum += curvature[static_cast<std::size_t>(at(i + k))];
    const double cut = std::clamp(sum / (2 * window + 1) / kFullCutCurvature, -1.0, 1.0);
    const LayoutSample& s = samples[static_cast<std::size_t>(i)];
    // A turn to the right (heading growing) has its inside on the right.
    const double room = std::max(0.0, (cut > 0.0 ? s.widthRight : s.widthLeft) - kLineMargin);
    AIWPoint& p = points[static_cast<std::size_t>(first + i)];
    p.lineDry = cut * room;
    p.lineWet = kWetShare * p.lineDry;
  }
}

// The record of the path [first, first + count) nearest to the point.
int NearestOf(const std::vector<AIWPoint>& points, int first, int count, LayoutPoint at) {
  int best = first;
  for (int i = first; i < first + count; ++i) {
    if (FlatDistanceSquared(points[static_cast<std::size_t>(i)].position, at) <
        FlatDistanceSquared(points[static_cast<std::size_t>(best)].position, at)) {
      best = i;
    }
  }
  return best;
}

// A car's nose is its negative z axis, so a car standing along the track's
// heading h is turned by h + pi about y.
AIWPlace PlaceOf(LayoutPoint position, double heading) { return {position, {0.0, WrapAngle(heading + kPi), 0.0}}; }

double Wrap(double d, double length) { return d - length * std::floor(d / length); }

}  // namespace

LayoutSample PitLaneAbeam(const AIWLayout& layout, LayoutPoint p) {
  if (layout.pitLane.empty()) return {};
  std::size_t nearest = 0;
  for (std::size_t i = 1; i < layout.pitLane.size(); ++i) {
    if (FlatDistanceSquared(layout.pitLane[i].position, p) < FlatDistanceSquared(layout.pitLane[nearest].position, p))
      nearest = i;
  }
  const LayoutSample& near = layout.pitLane[nearest];
  const Frame f = FrameOf(near);
  const double along = (p.x - near.position.x) * f.forward.x + (p.z - near.position.z) * f.forward.z;
  return SampleAt(layout.pitLane, false, layout.pitLane.back().distance, near.distance + along);
}

LayoutPoint PitBoxBeside(const AIWLayout& layout, const LayoutSample& lane) {
  const double room = layout.pitSide < 0 ? lane.widthLeft : lane.widthRight;
  return Add(lane.position, FrameOf(lane).perp, layout.pitSide * std::max(0.0, room - kBoxInsideEdge));
}

namespace {

// Staggered rows of two behind the line, the pole on the left.
std::vector<LayoutSpot> DefaultGridSpots(const AIWLayout& layout) {
  std::vector<LayoutSpot> spots;
  for (int n = 0; n < layout.gridPlaces; ++n) {
    LayoutSpot spot;
    spot.distance = layout.lapLength - (layout.gridStart + (n / 2) * layout.rowSpacing + (n % 2) * layout.rowStagger);
    const LayoutSample at = SampleAt(layout.lap, true, layout.lapLength, spot.distance);
    spot.lateral = (n % 2 == 0 ? -1.0 : 1.0) * std::min(2.5, std::max(0.0, at.widthLeft - kLineMargin));
    spot.position = Add(at.position, FrameOf(at).perp, spot.lateral);
    spot.heading = at.heading;
    spots.push_back(spot);
  }
  return spots;
}

// Spread over the middle half of the pit lane, toward its box side.
std::vector<LayoutSpot> DefaultPitSpots(const AIWLayout& layout) {
  std::vector<LayoutSpot> spots;
  if (layout.pitLane.size() < 2) return spots;
  const double length = layout.pitLane.back().distance;
  for (int n = 0; n < layout.pitBoxes; ++n) {
    const LayoutSample at = SampleAt(layout.pitLane, false, length, length * (0.25 + 0.5 * (n + 0.5) / layout.pitBoxes));
    LayoutSpot spot;
    spot.position = PitBoxBeside(layout, at);
    spot.heading = at.heading;
    spots.push_back(spot);
  }
  return spots;
}

// The record nearest before `wanted` (counting back from it within
// [first, first + count), round a closed path) that does not fork yet; -1
// when there is none. Each record links to one branch only, so crowded
// places take earlier ones.
int FreeForkAtOrBefore(const AIWFile& file, int first, int count, int wanted, bool closed) {
  for (int back = 0; back < count; ++back) {
    int i = wanted - first - back;
    if (i < 0 && !closed) return -1;
    i = first + (i % count + count) % count;
    if (file.points[static_cast<std::size_t>(i)].branchNext < 0) return i;
  }
  return -1;
}

// Appends a one-record branch leaving the record `from` (its fork; -1: not
// linked) and joining `to` after it.
void AddBranch(AIWFile& file, AIWPoint record, int from, int to) {
  const int index = static_cast<int>(file.points.size());
  record.prev = from >= 0 ? from : index;
  record.next = to;
  file.points.push_back(record);
  if (from >= 0) file.points[static_cast<std::size_t>(from)].branchNext = index;
}

}  // namespace

AIWFile BuildAIWFile(const AIWLayout& layout, double spacing) {
  AIWFile file;
  file.name = layout.name;
  file.lapLength = layout.lapLength;
  file.fuelUse = kFuelUsePerMetre * layout.lapLength;
  file.sector1 = layout.sector1;
  file.sector2 = layout.sector2;

  // The main path: a closed loop.
  const std::vector<LayoutSample> lap = Resample(layout.lap, true, layout.lapLength, spacing);
  const int mainCount = static_cast<int>(lap.size());
  const double step = layout.lapLength / mainCount;
  for (int i = 0; i < mainCount; ++i) {
    AIWPoint p = PointOf(lap[static_cast<std::size_t>(i)], 0, 0.0);
    p.lapDistance = lap[static_cast<std::size_t>(i)].distance;
    p.sector = SectorOf(layout, p.lapDistance);
    p.prev = (i + mainCount - 1) % mainCount;
    p.next = (i + 1) % mainCount;
    file.points.push_back(p);
  }
  CutCorners(file.points, lap, 0, true, step);

  // The pit lane: branch 1, leaving the main path at its first record and
  // joining it again after its last.
  const bool hasPitLane = layout.pitLane.size() >= 2;
  std::vector<LayoutSample> pit;
  int pitFirst = mainCount;
  if (hasPitLane) {
    const double pitLength = layout.pitLane.back().distance;
    pit = Resample(layout.pitLane, false, pitLength, spacing);
    const int pitCount = static_cast<int>(pit.size());
    const int entry = NearestOf(file.points, 0, mainCount, pit.front().position);
    const int exit = NearestOf(file.points, 0, mainCount, pit.back().position);
    const double entryDistance = file.points[static_cast<std::size_t>(entry)].lapDistance;
    double lapSpan = file.points[static_cast<std::size_t>(exit)].lapDistance - entryDistance;
    if (lapSpan < 0.0) lapSpan += layout.lapLength;
    // The lane opens at the road's edge, beside the main path: the branch
    // forks from the main path some way before it, so that a car heading in
    // eases across the road instead of being asked to jump sideways at speed.
    const int fork = (entry - kPitForkLead + mainCount) % mainCount;
    for (int i = 0; i < pitCount; ++i) {
      AIWPoint p = PointOf(pit[static_cast<std::size_t>(i)], 1, 0.0);
      p.lapDistance = std::fmod(entryDistance + lapSpan * pit[static_cast<std::size_t>(i)].distance / pitLength,
                                layout.lapLength);
      p.sector = SectorOf(layout, p.lapDistance);
      p.speedLimited = i >= kPitLimitMargin && i < pitCount - kPitLimitMargin;
      p.prev = i == 0 ? fork : pitFirst + i - 1;
      p.next = i + 1 == pitCount ? exit : pitFirst + i + 1;
      file.points.push_back(p);
    }
    file.points[static_cast<std::size_t>(fork)].branchNext = pitFirst;
    CutCorners(file.points, pit, pitFirst, false, pitLength / std::max(1, pitCount - 1));
    for (int i = pitFirst; i < pitFirst + pitCount; ++i) {
      // The pit lane keeps to its middle: no corner cutting at pit speed.
      file.points[static_cast<std::size_t>(i)].lineDry = 0.0;
      file.points[static_cast<std::size_t>(i)].lineWet = 0.0;
    }
    const LayoutSample middle = SampleAt(layout.pitLane, false, pitLength, pitLength * 0.5);
    const LayoutSample beside = SampleAt(layout.lap, true, layout.lapLength, entryDistance + lapSpan * 0.5);
    const Frame f = FrameOf(beside);
    const double side = (middle.position.x - beside.position.x) * f.perp.x + (middle.position.z - beside.position.z) * f.perp.z;
    file.leftHandedPits = side < 0.0;
  }
  file.pitExtensionsStart = static_cast<int>(file.points.size());
  const int pitCount = file.pitExtensionsStart - pitFirst;

  // Grid places, each with a branch from the main path to its spot and on
  // back onto the main path.
  file.startinggrid = std::max(kRaceGridPlaces, layout.gridPlaces);
  const int firstGridBranch = file.pitlanes + 1;
  const std::vector<LayoutSpot> grid = layout.gridSpots.empty() ? DefaultGridSpots(layout) : layout.gridSpots;
  // Forks are handed out from the pole backwards, so that each place takes
  // the free main-path record nearest before it.
  std::vector<int> order(grid.size());
  for (int n = 0; n < static_cast<int>(order.size()); ++n) order[static_cast<std::size_t>(n)] = n;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return Wrap(grid[static_cast<std::size_t>(a)].distance, layout.lapLength) >
           Wrap(grid[static_cast<std::size_t>(b)].distance, layout.lapLength);
  });
  for (const int n : order) {
    const LayoutSpot& place = grid[static_cast<std::size_t>(n)];
    const double end = Wrap(place.distance, layout.lapLength);
    const int wanted = static_cast<int>(std::floor(Wrap(end - kGridForkLead, layout.lapLength) / step)) % mainCount;
    const int fork = FreeForkAtOrBefore(file, 0, mainCount, wanted, true);
    // The branch is the place alone: the stretch from the fork to it is the
    // lane change onto the place's offset, which drivers plan to brake
    // through more gently than along a path.
    AIWPoint spot = PointOf(SampleAt(layout.lap, true, layout.lapLength, end), firstGridBranch + n, place.lateral);
    spot.position = place.position;
    spot.lapDistance = end;
    spot.sector = SectorOf(layout, end);
    // It joins the main path as far on, so that its direction (towards the
    // join) stays close to the track's.
    const int join = static_cast<int>(std::ceil(Wrap(end + kGridForkLead, layout.lapLength) / step)) % mainCount;
    AddBranch(file, spot, fork, join);
  }
  for (const LayoutSpot& place : grid) {
    file.grid.push_back(PlaceOf(place.position, place.heading));
    file.teleport.push_back(file.grid.back());
  }

  // Pit boxes: a branch from the pit lane into each box and back onto it; the
  // garages beside the box, further from the track.
  file.pitspots = std::max(kRacePitBoxes, layout.pitBoxes);
  file.garagespots = kGarageSpots;
  const int firstPitSpotBranch = firstGridBranch + file.startinggrid;
  file.aux.push_back(PlaceOf(lap.front().position, lap.front().heading));
  if (!hasPitLane || pitCount < 2) return file;
  const std::vector<LayoutSpot> boxes = layout.pitSpots.empty() ? DefaultPitSpots(layout) : layout.pitSpots;
  double lastBoxAt = 0.0;
  for (int n = 0; n < static_cast<int>(boxes.size()); ++n) {
    const LayoutSpot& box = boxes[static_cast<std::size_t>(n)];
    const LayoutSample at = PitLaneAbeam(layout, box.position);
    const double boxAt = at.distance;
    lastBoxAt = std::max(lastBoxAt, boxAt);
    const Frame f = FrameOf(at);
    const double lateral = (box.position.x - at.position.x) * f.perp.x + (box.position.z - at.position.z) * f.perp.z;
    // It forks from the last lane record before the box, so that drivers
    // looking ahead from the lane see the box until they reach it, and
    // joins the first one past it.
    int before = 0;
    while (before + 1 < pitCount && pit[static_cast<std::size_t>(before + 1)].distance < boxAt) ++before;
    const int fork = FreeForkAtOrBefore(file, pitFirst, pitCount, pitFirst + before, false);
    const int join = pitFirst + std::min(before + 1, pitCount - 1);
    // The branch is the box alone, a dead end: drivers measure their way in
    // from the lane and swing over by its line's offset from the lane; its
    // branch link back to the lane tells them when the box is behind.
    AIWPoint spot = PointOf(at, firstPitSpotBranch + n, lateral);
    spot.position = box.position;
    spot.lineDry = lateral;
    spot.lineWet = lateral;
    spot.lapDistance = file.points[static_cast<std::size_t>(pitFirst + before)].lapDistance;
    spot.sector = file.points[static_cast<std::size_t>(pitFirst + before)].sector;
    // Not speed limited: a limit would stand for its lower stopping speed.
    AddBranch(file, spot, fork, join);
    file.points.back().next = static_cast<int>(file.points.size()) - 1;
    file.points.back().branchNext = join;
    file.pits.push_back(PlaceOf(box.position, box.heading));
    // Garages beyond the box on the pit lane's side, in rows side by side.
    std::vector<AIWPlace> garages;
    for (int g = 0; g < kGarageSpots; ++g) {
      const double sideways = kGarageSideways + kGarageRow[g] * kGarageRowSpacing;
      LayoutPoint place = Add(box.position, f.perp, layout.pitSide * sideways);
      place = Add(place, f.forward, -kGarageBack);
      garages.push_back(PlaceOf(place, box.heading));
    }
    file.garages.push_back(garages);
  }
  std::size_t wait = 0;
  while (wait + 1 < pit.size() && pit[wait].distance < lastBoxAt + kSafetyCarPastBoxes) ++wait;
  file.aux.push_back(PlaceOf(pit[wait].position, pit[wait].heading));
  return file;
}
