/*
 * Sums, for two points on every car, the air flow from the wakes of the other cars. Compute turns
 * the caller's cars into sources, lays their reaches out for paired tests, and then calls FlowAt
 * for each nose and tail. The sources must be complete before the first FlowAt, which overwrites
 * the shared inReach_ marks at every call. Cars, sources and flows share one index.
 */
#include "vehicle/dynamics/wakefield.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "physics/doublepair.h"
#include "vehicle/dynamics/waketable.h"

namespace {

// The wake's reach behind the car per m/s, and its half width per square
// root of m/s, in metres.
constexpr double kReachPerSpeed = 1.39;
constexpr double kWidthPerRootSpeed = 0.888;
// The share of the lateral acceleration that bends the wake's arc.
constexpr double kArcBend = 0.55;
// The largest arc radius in metres: a car going straight is treated as turning very slightly, so
// one set of arc formulas serves both.
constexpr double kStraight = 1e6;
constexpr double kFarAway = 1e18;
// The last cells the interpolation may start from.
constexpr double kLastX = 135.99998;
// Just below kWidth - 1, as kLastX is below kLength - 1, so the neighbour cells at index + 1 stay
// inside the table.
constexpr double kLastY = 14.999998;

// Blends the four cells around (x, y). Both must be non-negative and below the limits above, which
// FlowAt checks first.
double Interpolate(const WakeTable& table, double x, double y) {
  const auto ix = static_cast<std::size_t>(x);
  const auto iy = static_cast<std::size_t>(y);
  const double fx = x - static_cast<double>(ix);
  const double fy = y - static_cast<double>(iy);
  const auto& c = table.cells;
  const double near = c[ix][iy] + (c[ix][iy + 1] - c[ix][iy]) * fy;
  const double far = c[ix + 1][iy] + (c[ix + 1][iy + 1] - c[ix + 1][iy]) * fy;
  return near + (far - near) * fx;
}

}  // namespace

WakeField::Source WakeField::MakeSource(const WakeCar& car) {
  Source s;
  s.table = car.table;
  if (!car.shown || car.table == nullptr) {
    // reachSquared stays 0 here, and no squared distance is less than 0, so FlowAt does not reach
    // the null table.
    s.x = s.y = s.z = kFarAway;
    return s;
  }
  s.x = car.position.x;
  s.y = car.position.y;
  s.z = car.position.z;
  const double vx = car.velocity.x;
  const double vz = car.velocity.z;
  const double v = std::sqrt(vx * vx + vz * vz);
  const double reach = kReachPerSpeed * v;
  const double width = kWidthPerRootSpeed * std::sqrt(v);
  // At 50 m/s the reach is 69.5 m and the half width 6.28 m, which gives a test radius of about
  // 69.8 m.
  s.reachSquared = reach * reach + width * width;
  // Leaves before the divisions by speed and reach; the zero reach keeps a standing car out of the
  // sums.
  if (!(v > 0.0)) return s;
  s.lateralScale = width != 0.0 ? static_cast<double>(WakeTable::kWidth) / width : 0.0;
  s.longitudinalScale = static_cast<double>(WakeTable::kLength) / reach;
  const double dx = vx / v;
  const double dz = vz / v;
  // The sign tells which side the car turns to. At 50 m/s with 10 m/s² sideways, k is 5.5 and the
  // radius 2500 / 5.5, about 455 m.
  const double k = kArcBend * (static_cast<double>(car.acceleration.x) * dz - static_cast<double>(car.acceleration.z) * dx);
  s.radius = k != 0.0 ? std::min(v * v / std::fabs(k), kStraight) : kStraight;
  if (k < 0.0) {
    s.centreX = s.x - dz * s.radius;
    s.centreZ = s.z + dx * s.radius;
    s.signedSpeed = -v;
  } else {
    s.centreX = s.x + dz * s.radius;
    s.centreZ = s.z - dx * s.radius;
    s.signedSpeed = v;
  }
  s.angle = std::atan2(s.x - s.centreX, s.z - s.centreZ);
  return s;
}

void WakeField::LayOutReaches() {
  // Five sources give six places; the spare one keeps a reach of 0 and so fails the test.
  const std::size_t padded = (sources_.size() + 1) / 2 * 2;
  reachX_.assign(padded, 0.0);
  reachY_.assign(padded, 0.0);
  reachZ_.assign(padded, 0.0);
  reachSquared_.assign(padded, 0.0);
  for (std::size_t j = 0; j < sources_.size(); ++j) {
    reachX_[j] = sources_[j].x;
    reachY_[j] = sources_[j].y;
    reachZ_[j] = sources_[j].z;
    reachSquared_[j] = sources_[j].reachSquared;
  }
}

void WakeField::MarkInReach(const Vector3& point, std::size_t self) {
  const DoublePair px{point.x, point.x}, py{point.y, point.y}, pz{point.z, point.z};
  inReach_.assign((reachX_.size() + 63) / 64, 0);
  for (std::size_t j = 0; j < reachX_.size(); j += 2) {
    // Each half is the scalar test's own arithmetic, term by term.
    const DoublePair ox = px - LoadPair(&reachX_[j]);
    const DoublePair oy = py - LoadPair(&reachY_[j]);
    const DoublePair oz = pz - LoadPair(&reachZ_[j]);
    const auto inside = ox * ox + oy * oy + oz * oz < LoadPair(&reachSquared_[j]);
    // j is even, so a pair takes bits j and j + 1 of one word and does not straddle two.
    const auto bits = static_cast<std::uint64_t>((inside[0] & 1) | ((inside[1] & 1) << 1));
    inReach_[j / 64] |= bits << (j % 64);
  }
  // Takes out the car's own wake, which would otherwise act on it.
  if (self < sources_.size()) inReach_[self / 64] &= ~(std::uint64_t{1} << (self % 64));
}

Vector3 WakeField::FlowAt(const Vector3& point, std::size_t self) {
  MarkInReach(point, self);
  const double px = point.x, pz = point.z;
  double sumX = 0.0, sumZ = 0.0, absolute = 0.0, squares = 0.0;
  const auto addFlow = [&](const Source& s) {
    // Across the arc first: most cars in reach lie beside the wake, and that
    // needs no angle along it.
    const double cx = px - s.centreX, cz = pz - s.centreZ;
    const double y = std::fabs(s.radius - std::sqrt(cx * cx + cz * cz)) * s.lateralScale;
    if (!(y < kLastY)) return;
    const double a = std::atan2(cx, cz);
    double d = s.signedSpeed > 0.0 ? s.angle - a : a - s.angle;
    // Takes the short way round: 3.1 against -3.1 gives 6.2, which becomes about -0.083.
    if (std::fabs(d) > std::numbers::pi) d += d > 0.0 ? -2.0 * std::numbers::pi : 2.0 * std::numbers::pi;
    // Metres along the arc turned into cells, positive d being behind the car. At 50 m/s, 10 m
    // behind is 19.7 cells, so x is about 44.7.
    const double x = d * s.radius * s.longitudinalScale + WakeTable::kCarCell;
    if (!(x > 0.0 && x < kLastX)) return;
    const double value = Interpolate(*s.table, x, y) * s.signedSpeed;
    // The sign of signedSpeed matches the turning side, so the flow points the way the car travels
    // along its arc.
    sumX += value * std::cos(a);
    sumZ -= value * std::sin(a);
    absolute += std::fabs(value);
    squares += value * value;
  };
  // The sources in index order, so the sums add up in the same order.
  for (std::size_t word = 0; word < inReach_.size(); ++word) {
    // Clears the lowest set bit each round, so the marked sources come in rising order.
    for (std::uint64_t bits = inReach_[word]; bits != 0; bits &= bits - 1)
      addFlow(sources_[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))]);
  }
  if (absolute > 0.0) {
    // Overlapping wakes add as a root of squares: two aligned flows of 3 give 4.24, not 6, while a
    // single one keeps its full value.
    const double scale = std::sqrt(squares) / absolute;
    sumX *= scale;
    sumZ *= scale;
  }
  return {static_cast<float>(sumX), 0.0f, static_cast<float>(sumZ)};
}

void WakeField::Compute() {
  sources_.resize(cars_.size());
  for (std::size_t j = 0; j < cars_.size(); ++j) sources_[j] = MakeSource(cars_[j]);
  LayOutReaches();
  flows_.resize(cars_.size());
  for (std::size_t n = 0; n < cars_.size(); ++n) {
    const WakeCar& car = cars_[n];
    flows_[n].front = FlowAt(car.position - car.axis, n);
    flows_[n].rear = FlowAt(car.position + car.axis, n);
  }
}
