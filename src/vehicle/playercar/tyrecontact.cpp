// The tyre's contact with the ground, once per wheel and physics step: the
// deepest penetration into the ground lattice under the tyre, the normal load,
// slip and the slip curves, the friction limit, camber thrust, the
// low-speed anchor, and the forces on the wheel body.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <numbers>
#include <utility>

#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/math/vector3.h"
#include "physics/rigidbody.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/surfacelink.h"
#include "vehicle/playercar/groundlattice.h"
#include "vehicle/playercar/hdwheel.h"
#include "vehicle/tyres/tireslipcurve.h"
#include "world/heighttree/heighttree.h"

namespace {

constexpr double kFlatAxle = 0.99609375;
constexpr double kAnchorReach = 0.03;
constexpr double kAnchorSoftening = 0.015;
constexpr double kAnchorSlide = 5.0;

// The peak slip of one direction at effective load L.
double PeakSlip(const PeakSlipCurve& peak, double L) {
  if (L > peak.loadFactor) return peak.mean - peak.halfDifference;
  return peak.mean + peak.halfDifference * std::cos(std::numbers::pi * L * peak.reciprocalLoadFactor);
}

// The peak slips of both directions at effective load L: one cosine serves
// both when their load factors agree (the very number each would compute).
std::pair<double, double> PeakSlips(const PeakSlipCurve& longPeak, const PeakSlipCurve& latPeak, double L) {
  if (L > longPeak.loadFactor || L > latPeak.loadFactor ||
      longPeak.reciprocalLoadFactor != latPeak.reciprocalLoadFactor) {
    return {PeakSlip(longPeak, L), PeakSlip(latPeak, L)};
  }
  const double wave = std::cos(std::numbers::pi * L * longPeak.reciprocalLoadFactor);
  return {longPeak.mean + longPeak.halfDifference * wave, latPeak.mean + latPeak.halfDifference * wave};
}

// The lattice square (column + 3 row) of each triangle: its corners span
// the square's two columns and two rows.
constexpr std::array<int, GroundLattice::kTriangleCount> kTriangleSquares = [] {
  std::array<int, GroundLattice::kTriangleCount> squares{};
  for (int t = 0; t < GroundLattice::kTriangleCount; ++t) {
    int column = GroundLattice::kSide;
    int row = GroundLattice::kSide;
    for (const int point : GroundLattice::kTriangles[t]) {
      column = std::min(column, point % GroundLattice::kSide);
      row = std::min(row, point / GroundLattice::kSide);
    }
    squares[static_cast<std::size_t>(t)] = column + (GroundLattice::kSide - 1) * row;
  }
  return squares;
}();

// The triangles of each lattice square, one bit per triangle.
constexpr std::array<std::uint32_t, (GroundLattice::kSide - 1) * (GroundLattice::kSide - 1)> kSquareTriangles = [] {
  std::array<std::uint32_t, (GroundLattice::kSide - 1) * (GroundLattice::kSide - 1)> triangles{};
  for (int t = 0; t < GroundLattice::kTriangleCount; ++t) {
    triangles[static_cast<std::size_t>(kTriangleSquares[static_cast<std::size_t>(t)])] |= 1u << t;
  }
  return triangles;
}();

// How far a lattice interval [low, high] lies from the centre coordinate
// (0 when it holds it), as TriangleInReach measures a footprint.
double Gap(double low, double high, double centre) {
  const double before = low - centre;
  const double after = centre - high;
  return before > 0.0 ? before : (after > 0.0 ? after : 0.0);
}

double CurveAt(const TireSlipCurve* curve, double peak, double slip) {
  return curve != nullptr ? curve->Evaluate(peak, slip) : 0.0;
}

}  // namespace

void HDWheel::UpdateContact(double time) {
  load = 0.0;
  slidingSpeed = 0.0;
  gripUsage = 0.0;
  heatFactor = 0.0;
  maxFriction = 0.0;
  lateralForce = 0.0;
  deflection = 0.0;
  surfaceGrip = 1.0;
  rimSparks = false;
  if (detached != 0 || wheelBody == nullptr) {
    groundHint = nullptr;
    anchorTime = kNoAnchor;
    return;
  }
  RigidBody& body = *wheelBody;
  const Vector3d c = body.position;
  const Vector3d axle = body.orientation.Column(0);
  const double r = Radius + RadiusRPM * std::fabs(spin);
  const Vector3d up = RadialUp(axle);
  const TyreSpheres spheres = Spheres(r, up);

  // The ground lattice and the deepest triangle.
  const HeightTree& tree = Linked<HeightTree>();
  const double spacing = std::max(0.22, Width * std::numbers::sqrt2);
  lattice.Find(tree, c, c - up * r, spacing, groundHint, bumpSines, latticeHeights);
  // Squares whose footprint lies beyond sphere 1's reach across the ground
  // are skipped whole: TriangleInReach would find the same bounds for each
  // of their triangles and reject it.
  constexpr int kSquares = GroundLattice::kSide - 1;
  std::array<double, kSquares> gapX{};
  std::array<double, kSquares> gapZ{};
  for (std::size_t s = 0; s < kSquares; ++s) {
    gapX[s] = Gap(lattice.points[s].x, lattice.points[s + 1].x, spheres.centre1.x);
    gapZ[s] = Gap(lattice.points[GroundLattice::kSide * s].z, lattice.points[GroundLattice::kSide * (s + 1)].z,
                  spheres.centre1.z);
  }
  const double reachSquared = spheres.radius1 * spheres.radius1;
  std::uint32_t candidates = 0;
  for (std::size_t square = 0; square < kSquareTriangles.size(); ++square) {
    const double dx = gapX[square % kSquares];
    const double dz = gapZ[square / kSquares];
    if (reachSquared - (dx * dx + dz * dz) > 0.0) candidates |= kSquareTriangles[square];
  }
  double depth = 0.0;
  Vector3d q;
  // The triangles of the squares in reach, in ascending order.
  for (; candidates != 0; candidates &= candidates - 1) {
    const int t = std::countr_zero(candidates);
    const bool central = t == GroundLattice::kCentralFirst || t == GroundLattice::kCentralSecond;
    const Vector3d& a = lattice.points[static_cast<std::size_t>(GroundLattice::kTriangles[t][0])];
    const Vector3d& b = lattice.points[static_cast<std::size_t>(GroundLattice::kTriangles[t][1])];
    const Vector3d& e = lattice.points[static_cast<std::size_t>(GroundLattice::kTriangles[t][2])];
    if (!TriangleInReach(a, b, e, spheres)) continue;
    Vector3d point;
    const double d = SphereTriangleDepth(a, b, e, spheres, !central, point, depth);
    if (d > depth) {
      depth = d;
      q = point;
    }
  }
  deflection = depth;
  if (!(depth > 0.0)) {
    deflection = 0.0;
    anchorTime = kNoAnchor;
    return;
  }

  // Contact normal and the surface under the contact.
  Vector3d n = c - q;
  if (const double length = n.Length(); length > 0.0) n = n / length;
  groundHint = lattice.ContactPolygon(tree, q, c);
  if (groundHint == nullptr) {
    deflection = 0.0;
    anchorTime = kNoAnchor;
    return;
  }
  const SurfaceValues surface = Linked<VehicleSurface>().Surface(groundHint);

  // Normal load, with the rim once the tyre is pressed through to it.
  const Vector3d v = body.velocity;
  const double normalSpeed = Dot(v, n);
  double F = tyreSpring * depth - tyreDamper * normalSpeed;
  if (const double e = rimRadius - (r - depth); e > 0.0) {
    F += rimSpring * e - rimDamper * normalSpeed;
    if (surface.sparks) {
      const Vector3d rimPoint = q - n * depth;
      Vector3d sliding = v + Cross(body.angularVelocity, rimPoint - c);
      sliding -= n * Dot(sliding, n);
      if (sliding.LengthSquared() > sparkSpeedSquared) {
        rimSparks = true;
        if (car != nullptr) {
          const Vector3 effect{static_cast<float>(0.5 * sliding.x), static_cast<float>(0.5 * sliding.y + 2.0),
                               static_cast<float>(0.5 * sliding.z)};
          car->SetWheelEffect(index, kSparkEffect, kSparkStrength, effect);
        }
      }
    }
  }
  if (!(F >= 0.0)) {
    anchorTime = kNoAnchor;
    return;
  }
  load = F;

  // Contact frame and camber.
  Vector3d f;
  Vector3d l;
  double gamma = 0.0;
  const double tilt = Dot(n, axle);
  if (std::fabs(tilt) <= kFlatAxle) {
    f = Cross(axle, n);
    f = f / f.Length();
    l = Cross(n, f);
    gamma = std::asin(tilt);
  } else {
    l = Cross(n, body.orientation.Column(2));
    l = l / l.Length();
    f = Cross(l, n);
  }
  camber = gamma;

  // Slip of the contact patch.
  const Vector3d patch = q - n * (0.5 * depth);
  const Vector3d patchVelocity = v + Cross(body.angularVelocity, patch - c);
  const double slideLat = Dot(patchVelocity, l);
  const double slideLong = Dot(patchVelocity, f);
  slidingSpeed = std::sqrt(slideLat * slideLat + slideLong * slideLong);
  longitudinalSpeed = Dot(v, f);
  lateralSpeed = Dot(v, l);
  const double V = std::sqrt(longitudinalSpeed * longitudinalSpeed + lateralSpeed * lateralSpeed);
  double reciprocal = inverseMinSpeed;
  if (!(V < MinSpeed)) {
    reciprocal = 1.0 / V;
    anchorTime = kNoAnchor;
  }
  const double x = slideLat * reciprocal;
  const double y = slideLong * reciprocal;
  const double S = std::sqrt(x * x + y * y);
  double cos2 = 1.0;
  double sin2 = 1.0;
  double invS = 0.0;
  if (S > 0.0) {
    // cos^2 and sin^2 of the slip direction's angle atan2(y, x).
    invS = 1.0 / S;
    cos2 = (x * invS) * (x * invS);
    sin2 = (y * invS) * (y * invS);
  }

  // Peak slip at the effective load, and the three curves.
  const double effectiveLoad = V * SpeedEffects[1] + F;
  const auto [peakLong, peakLat] = PeakSlips(longPeak, latPeak, effectiveLoad);
  const double Pc = std::sqrt(sin2 * peakLong * peakLong + cos2 * peakLat * peakLat);
  double K = 0.0;
  if (Pc > 0.0) {
    const double Clat = CurveAt(latCurve, Pc, S);
    double Clong = 0.0;
    const double speed = std::fabs(longitudinalSpeed);
    const bool braking = longitudinalSpeed * y > 0.0;
    if (speed < 1.0) {
      const double w = braking ? (1.0 - speed) / 2.0 : (1.0 + speed) / 2.0;
      const double B = CurveAt(brakingCurve, Pc, S);
      Clong = B + (CurveAt(tractiveCurve, Pc, S) - B) * w;
    } else {
      Clong = CurveAt(braking ? brakingCurve : tractiveCurve, Pc, S);
    }
    K = std::sqrt(sin2 * Clong * Clong + cos2 * Clat * Clat) * invS;
  } else if (!peakSlipTraced) {
    peakSlipTraced = true;
    TRACE(1, "Tyre of wheel %d has no positive peak slip: no slip force", static_cast<int>(index));
  }
  gripUsage = std::min(K * curveNormaliser * Pc, 1.0);
  heatFactor = K * curveNormaliser * (Pc * heatPeak + heatBase);

  // Friction limit.
  surfaceGrip = surface.grip - wetness * surface.wetLoss;
  tyre.surfaceWear = surface.wear;
  const double muLat = latLoadSens.Evaluate(F) * (dryLat - wetness * latWetLoss);
  const double muLong = longLoadSens.Evaluate(F) * (dryLong - wetness * longWetLoss);
  const double mu = std::sqrt(sin2 * muLong * muLong + cos2 * muLat * muLat);
  double Fmax = F * surfaceGrip * mu * gripFactor;
  if (SpeedEffects[0] > 0.0) Fmax *= SpeedEffects[0] / (SpeedEffects[0] + V);
  maxFriction = Fmax;

  // Slip forces and camber thrust.
  double Flat = -K * Fmax * x;
  double Flong = -K * Fmax * y;
  const double g = std::fabs(gamma);
  if (g < optimumCamber) {
    Flat -= camberThrust * Fmax * gripUsage * std::sin(gamma * camberRise);
  } else {
    const double thrust = camberThrust * Fmax * gripUsage * (std::cos((g - optimumCamber) * camberFall) + 1.0) / 2.0;
    Flat += gamma > 0.0 ? -thrust : thrust;
  }
  lateralForce = Flat;
  Flong *= 1.0 - g * camberLongLoss;

  // The low-speed anchor holds the tyre still on slopes and at rest.
  const Vector3d under{c.x, q.y, c.z};
  if (anchorTime != kNoAnchor) {
    if (spin != 0.0) {
      const double travel = spin * (r - 0.5 * depth) * (time - anchorTime);
      anchor.x += f.x * travel;
      anchor.z += f.z * travel;
    }
    anchor.y = q.y;
    anchorTime = time;
    const Vector3d o = anchor - under;
    const double distance = o.Length();
    if (distance >= kAnchorReach || slidingSpeed >= kAnchorSlide) {
      anchorTime = kNoAnchor;
    } else {
      const double t = (1.0 - V * inverseMinSpeed) * (1.0 - 0.2 * slidingSpeed);
      double ka = 75.0 * t * Fmax;
      if (distance > kAnchorSoftening) ka *= 2.0 - 66.66666666666667 * distance;
      const double alongF = Dot(o, f);
      const double alongL = Dot(o, l);
      const double damping = std::sqrt(std::max(ka * F, 0.0));
      Flong += ka * alongF - 0.2 * damping * slideLong;
      Flat += ka * alongL - 0.8 * damping * slideLat;
      const double limit = Fmax * (1.0 + 0.1 * t);
      const double magnitude = std::sqrt(Flong * Flong + Flat * Flat);
      if (magnitude > limit) {
        const double s = limit / magnitude;
        Flong *= s;
        Flat *= s;
        const Vector3d held = (f * alongF + l * alongL) * s;
        anchor = {under.x + held.x, under.y, under.z + held.z};
      }
    }
  }
  if (anchorTime == kNoAnchor) {
    anchor = under;
    anchorTime = time;
  }

  // Forces on the wheel body; nothing that is not finite reaches it.
  const Vector3d normalForce = n * F;
  const Vector3d tyreForce = f * Flong + l * Flat;
  const Vector3d at = q + f * (std::sqrt(gripUsage) * PneumaticTrail * F);
  const double resistance = (surface.resistance + rollingResistance) * depth;
  const Vector3d omega = body.angularVelocity;
  const double spinSquared = omega.LengthSquared();
  const Vector3d rolling = spinSquared > 1.0 ? omega * (resistance / std::sqrt(spinSquared)) : omega * resistance;
  if (!IsFinite(normalForce) || !IsFinite(tyreForce) || !IsFinite(at) || !IsFinite(rolling)) {
    TRACE(1, "Tyre contact of wheel %d gave no finite force", static_cast<int>(index));
    load = 0.0;
    anchorTime = kNoAnchor;
    return;
  }
  body.force += normalForce;
  body.torque -= rolling;
  body.AddForceAtPoint(at, tyreForce);
}
