// The tyre's contact with the ground, once per wheel and physics step: the
// ground lattice under the tyre, the deepest penetration, the normal load,
// slip and the slip curves, the friction limit, camber thrust, the
// low-speed anchor, and the forces on the wheel body.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/math/vector3.h"
#include "physics/rigidbody.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/surfacelink.h"
#include "vehicle/playercar/hdwheel.h"
#include "vehicle/tyres/tireslipcurve.h"
#include "world/heighttree/heighttree.h"

namespace {

constexpr int kSide = 4;
constexpr int kPoints = kSide * kSide;
constexpr double kQueryLift = 0.1;
constexpr double kNoGroundDrop = 100.0;
constexpr double kFlatAxle = 0.99609375;
constexpr double kAnchorReach = 0.03;
constexpr double kAnchorSoftening = 0.015;
constexpr double kAnchorSlide = 5.0;

// The 18 triangles of the 3 x 3 squares, each split from (i+1, j) to
// (i, j+1); lattice index 4 j + i. The central square's two come 9th and
// 10th and are never rejected early.
constexpr int kTriangles[18][3] = {
    {1, 4, 0},  {5, 4, 1},  {5, 2, 1},   {5, 4, 8},    {6, 2, 3},    {6, 7, 3},
    {5, 6, 2},  {9, 5, 8},  {5, 6, 9},   {6, 10, 9},   {6, 10, 7},   {9, 10, 13},
    {9, 8, 12}, {9, 13, 12}, {10, 11, 7}, {10, 14, 13}, {10, 11, 14}, {11, 14, 15},
};
constexpr int kCentralFirst = 8;
constexpr int kCentralSecond = 9;

// The ground under the tyre: sixteen lattice points with their polygons.
struct GroundLattice {
  std::array<Vector3d, kPoints> points;
  std::array<const HatPolygon*, kPoints> polygons{};
};

// The peak slip of one direction at effective load L.
double PeakSlip(const PeakSlipCurve& peak, double L) {
  if (L > peak.loadFactor) return peak.mean - peak.halfDifference;
  return peak.mean + peak.halfDifference * std::cos(std::numbers::pi * L * peak.reciprocalLoadFactor);
}

double CurveAt(const TireSlipCurve* curve, double peak, double slip) {
  return curve != nullptr ? curve->Evaluate(peak, slip) : 0.0;
}

bool Finite(const Vector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The polygon under the query point, trying polygons found nearby before
// the tree searches: with sticky any of them, else only those without the
// overlap flag (as the tree's own lookups do). The nearby polygons must be
// the tree's own.
const HatPolygon* FindNear(const HeightTree& tree, HeightQuery& query, bool sticky,
                           std::initializer_list<const HatPolygon*> nearby) {
  const HatPolygon* first = nullptr;
  for (const HatPolygon* polygon : nearby) {
    if (polygon == nullptr) continue;
    if (first == nullptr) first = polygon;
    if ((sticky || polygon->overlap == 0) && polygon->Test(query)) return polygon;
  }
  query.lastPolygon = first;
  return sticky ? tree.FindPolygonSticky(query) : tree.FindPolygon(query);
}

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

// Looks up the lattice: four cell corners first (the first from the
// wheel's hint), then the sixteen points, each from its nearest corner.
// The bump sines of the first corner's material are worked out once per
// row and column.
void FindLattice(const HeightTree& tree, const Vector3d& c, const Vector3d& search, double spacing,
                 const HatPolygon*& hint, GroundLattice& lattice) {
  const double cell = 3.0 * spacing;
  const double x0 = std::floor(search.x / cell) * cell;
  const double z0 = std::floor(search.z / cell) * cell;
  const double y = c.y + kQueryLift;
  HeightQuery query;
  std::array<const HatPolygon*, 4> corners{};
  query.Init(x0, y, z0, 0.0, hint);
  corners[0] = tree.FindPolygon(query);
  const auto corner = [&](int k, double x, double z, std::initializer_list<const HatPolygon*> nearby) {
    query.Init(x, y, z, 0.0, nullptr);
    corners[static_cast<std::size_t>(k)] = FindNear(tree, query, false, nearby);
  };
  corner(1, x0 + cell, z0, {corners[0]});
  corner(2, x0, z0 + cell, {corners[0], corners[1]});
  corner(3, x0 + cell, z0 + cell, {corners[2], corners[1], corners[0]});
  hint = corners[0];

  VehicleSurface& surfaces = Linked<VehicleSurface>();
  const TerrainMaterial* reference = corners[0] != nullptr ? corners[0]->material : nullptr;
  const SurfaceValues referenceSurface = surfaces.Surface(corners[0]);
  std::array<double, kSide> sineX{};
  std::array<double, kSide> sineZ{};
  if (referenceSurface.bumpAmplitude != 0.0f) {
    BumpSines(referenceSurface.bumpFrequency, x0, spacing, sineX);
    BumpSines(referenceSurface.bumpFrequency, z0, spacing, sineZ);
  }
  for (int j = 0; j < kSide; ++j) {
    for (int i = 0; i < kSide; ++i) {
      const auto k = static_cast<std::size_t>(kSide * j + i);
      const double x = x0 + i * spacing;
      const double z = z0 + j * spacing;
      // The neighbours found last are the likeliest polygons, then the
      // nearest corner's.
      query.Init(x, y, z, 0.0, nullptr);
      const HatPolygon* polygon =
          FindNear(tree, query, true,
                   {i > 0 ? lattice.polygons[k - 1] : nullptr, j > 0 ? lattice.polygons[k - kSide] : nullptr,
                    corners[static_cast<std::size_t>((i < 2 ? 0 : 1) + (j < 2 ? 0 : 2))]});
      lattice.polygons[k] = polygon;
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
      lattice.points[k] = {x, height, z};
    }
  }
}

// The polygon under the contact point, from lattice point 5; failing
// that the polygon of point 6, 7 or 8, then of any point; null when the
// lattice found none.
const HatPolygon* ContactPolygon(const HeightTree& tree, const Vector3d& q, const Vector3d& c,
                                 const GroundLattice& lattice) {
  HeightQuery query;
  query.Init(q.x, c.y + kQueryLift, q.z, 0.0, lattice.polygons[5]);
  if (const HatPolygon* found = tree.FindPolygonSticky(query)) return found;
  for (std::size_t k : {6u, 7u, 8u}) {
    if (lattice.polygons[k] != nullptr) return lattice.polygons[k];
  }
  for (const HatPolygon* polygon : lattice.polygons) {
    if (polygon != nullptr) return polygon;
  }
  return nullptr;
}

}  // namespace

bool HDWheel::TriangleInReach(const Vector3d& a, const Vector3d& b, const Vector3d& c, const TyreSpheres& spheres) {
  const Vector3d& centre = spheres.centre1;
  const double dx = std::max({std::min({a.x, b.x, c.x}) - centre.x, 0.0, centre.x - std::max({a.x, b.x, c.x})});
  const double dz = std::max({std::min({a.z, b.z, c.z}) - centre.z, 0.0, centre.z - std::max({a.z, b.z, c.z})});
  const double across = spheres.radius1 * spheres.radius1 - (dx * dx + dz * dz);
  if (!(across > 0.0)) return false;
  return std::max({a.y, b.y, c.y}) > centre.y - std::sqrt(across);
}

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
  const TyreSpheres spheres = Spheres(r);
  Vector3d up{0.0, 0.0, 1.0};
  if (axle.x != 0.0 || axle.z != 0.0) {
    Vector3d rolling{axle.z, 0.0, -axle.x};
    up = Cross(axle, rolling / rolling.Length());
  }

  // The ground lattice and the deepest triangle.
  const HeightTree& tree = Linked<HeightTree>();
  const double spacing = std::max(0.22, Width * std::numbers::sqrt2);
  GroundLattice lattice;
  FindLattice(tree, c, c - up * r, spacing, groundHint, lattice);
  double depth = 0.0;
  Vector3d q;
  for (int t = 0; t < 18; ++t) {
    const bool central = t == kCentralFirst || t == kCentralSecond;
    const Vector3d& a = lattice.points[static_cast<std::size_t>(kTriangles[t][0])];
    const Vector3d& b = lattice.points[static_cast<std::size_t>(kTriangles[t][1])];
    const Vector3d& e = lattice.points[static_cast<std::size_t>(kTriangles[t][2])];
    if (!TriangleInReach(a, b, e, spheres)) continue;
    Vector3d point;
    const double d = SphereTriangleDepth(a, b, e, spheres, !central, point);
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
  groundHint = ContactPolygon(tree, q, c, lattice);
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
  const double peakLong = PeakSlip(longPeak, effectiveLoad);
  const double peakLat = PeakSlip(latPeak, effectiveLoad);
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
  if (!Finite(normalForce) || !Finite(tyreForce) || !Finite(at) || !Finite(rolling)) {
    TRACE(1, "Tyre contact of wheel %d gave no finite force", static_cast<int>(index));
    load = 0.0;
    anchorTime = kNoAnchor;
    return;
  }
  body.force += normalForce;
  body.torque -= rolling;
  body.AddForceAtPoint(at, tyreForce);
}
