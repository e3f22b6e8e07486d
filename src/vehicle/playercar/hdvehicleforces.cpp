// The force pass of the player's car: ground contacts of the tyres and the
// undertray, suspension with anti-roll bars and third springs, aerodynamics,
// the pit crew's push, gravity, the fuel tank, the driver's head and the
// forces other code adds.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "physics/rigidbody.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/surfacelink.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/links/weatherlink.h"
#include "vehicle/playercar/hdvehicle.h"
#include "world/heighttree/heighttree.h"

namespace {

// Adds up the world-frame force and torque on the car's bodies for one step. ComputeForces clears
// the sums and runs the passes, and these add to what is there, so their results combine without
// knowing of each other. Springs between two bodies push both ends with equal and opposite forces.
// The ground pass also leaves read-outs for other code: contact heights, the wing's ride height
// and the strongest spark. Ground polygons found in one step are kept as hints for the next
// search.
constexpr double kGravity = -9.81;
constexpr double kQueryRaise = 0.15;
constexpr double kQueryReach = 0.35;
constexpr double kHoldStiffness = 160000.0;
constexpr double kHoldDamping = 6500.0;
constexpr double kPushSpeed = 8.0;
constexpr double kPushPerSpeed = 93.75;

// The ground under a chassis point: found polygon, height with bumps and
// the polygon's normal there. False when there is no ground.
struct GroundPoint {
  const HatPolygon* polygon = nullptr;
  double height = 0.0;
  SurfaceValues surface;
};

GroundPoint FindGroundUnder(const Vector3d& w, const HatPolygon*& hint) {
  HeightQuery query;
  // Starting 0.15 higher lets a point that has sunk less than that still search from above the
  // ground.
  query.Init(w.x, w.y + kQueryRaise, w.z, kQueryReach, hint);
  query.best = 1e37;
  GroundPoint ground;
  ground.polygon = Linked<HeightTree>().FindPolygon(query);
  // Without ground the hint keeps the last polygon found, and the caller has to test polygon
  // before using height.
  if (ground.polygon == nullptr) return ground;
  hint = ground.polygon;
  ground.surface = Linked<VehicleSurface>().Surface(ground.polygon);
  const double f = ground.surface.bumpFrequency;
  ground.height = query.resultHeight;
  // The two sines move the height by at most twice the amplitude: 0.01 gives -0.02 to 0.02.
  if (ground.surface.bumpAmplitude != 0.0f)
    ground.height += ground.surface.bumpAmplitude * (std::sin(f * w.x) + std::sin(f * w.z));
  return ground;
}

Vector3d PointVelocity(const RigidBody& body, const Vector3d& offset) {
  return body.velocity + Cross(body.angularVelocity, offset);
}

}  // namespace

void HDVehicle::ComputeForces() {
  model.ClearBodyForces();
  ApplyAlternateCollision();
  ApplyGroundContacts();
  ApplySuspensionForces();
  ApplyAeroForces();
  if (engine.fuel == 0.0) ApplyPitcrewPush();
  for (RigidBody& body : model.bodies) body.force.y += body.mass * kGravity;
  ApplyFuelTankForces();
  if (chassis != nullptr) {
    head.ApplySpringForces(*chassis);
    chassis->force += aidForce + externalForce;
    chassis->torque += aidTorque + externalTorque;
  }
}

void HDVehicle::ApplyGroundContacts() {
  if (chassis == nullptr) return;
  RigidBody& body = *chassis;
  UpdateWheelWetness();
  // Ride-height probe of the front wing; a wing that came off keeps its
  // last value.
  if (aero.frontWing.detached == 0) {
    const Vector3d point = body.position + body.orientation.Transform(aero.frontWing.center);
    const GroundPoint ground = FindGroundUnder(point, aero.frontWingProbeHint);
    aero.frontWingProbeHeight = ground.polygon != nullptr ? point.y - ground.height : aero.frontWing.maxHeight;
  }
  for (HDWheel& w : wheels) w.UpdateContact(time);
  // The undertray's contact points.
  for (std::size_t i = 0; i < static_cast<std::size_t>(step.contactCount); ++i) {
    const Vector3d r = body.orientation.Transform(contactPoints[i]);
    const Vector3d w = body.position + r;
    const GroundPoint ground = FindGroundUnder(w, step.contactHints[i]);
    // contactHeights keeps its earlier value for a point with no ground.
    if (ground.polygon == nullptr) continue;
    const double d = w.y - ground.height;
    contactHeights[i] = d;
    if (!(d < 0.0)) continue;
    step.groundContact = true;
    const HatPolygon& poly = *ground.polygon;
    // The polygon's height is quadratic in x and z, so the normal is (-dy/dx, 1, -dy/dz) before
    // scaling; a level one gives straight up. The bumps are not part of it.
    Vector3d n{-(2.0 * poly.cxx * w.x + poly.cxz * w.z + poly.cx), 1.0, -(2.0 * poly.czz * w.z + poly.cxz * w.x + poly.cz)};
    n = n / n.Length();
    const Vector3d v = PointVelocity(body, r);
    const double vn = Dot(v, n);
    // Stiffness and damping are held negative.
    const double load = step.undertrayStiffness * d + step.undertrayDamping * vn;
    if (!(load > 0.0)) continue;
    const Vector3d t = CappedSliding(v, n, vn);
    body.AddForceAtOffset(r, (n - t * (step.undertrayFriction * ground.surface.grip)) * load);
    if (ground.surface.sparks && load > step.largestContactLoad) {
      step.largestContactLoad = load;
      RecordSpark(contactPoints[i], (v - n * vn).Length(), load);
    }
  }
  if (hold == 0) return;
  // The hold ties the first four contact points to their targets with a spring and damper: 0.01 m
  // off gives 1600 N at that point.
  for (std::size_t i = 0; i < holdTargets.size(); ++i) {
    const Vector3d r = body.orientation.Transform(contactPoints[i]);
    const Vector3d w = body.position + r;
    body.AddForceAtOffset(r, (holdTargets[i] - w) * kHoldStiffness - PointVelocity(body, r) * kHoldDamping);
  }
}

// Above 1 m/s the result is a unit vector, below it the plain sliding velocity, so friction fades
// to nothing at rest instead of flipping direction, and nothing is divided by zero.
Vector3d CappedSliding(const Vector3d& velocity, const Vector3d& normal, double normalSpeed) {
  const Vector3d t = velocity - normal * normalSpeed;
  const double sliding = t.Length();
  return sliding > 1.0 ? t / sliding : t;
}

double SparkLevel(double slidingSpeed, double load) {
  return std::min(1.0, slidingSpeed * (1.0 / 128.0) * load * (1.0 / 2048.0));
}

double SparkSize(double slidingSpeed) { return std::min(2.0, slidingSpeed * 0.01 + 0.5); }

void HDVehicle::RecordSpark(const Vector3d& point, double slidingSpeed, double load) {
  const double level = SparkLevel(slidingSpeed, load);
  if (!(level > step.sparkLevel)) return;
  step.sparkPoint = point;
  step.sparkLevel = level;
  step.sparkSize = SparkSize(slidingSpeed);
}

// Projects the point and the waypoint on the lateral axis, so the result is a true distance only
// while lateral has length 1; a point 3 m to either side then gives 3.
double DistanceAcrossLine(const TrackWaypoint& waypoint, const Vector3d& point) {
  const Vector3& n = waypoint.lateral;
  const Vector3& o = waypoint.position;
  const double line = static_cast<double>(n.x) * o.x + static_cast<double>(n.y) * o.y + static_cast<double>(n.z) * o.z;
  return std::fabs(n.x * point.x + n.y * point.y + n.z * point.z - line);
}

void HDVehicle::ReadOutsideConditions() {
  VehicleWeather& weather = Linked<VehicleWeather>();
  // A value the weather cannot give (not finite, beyond any climate) keeps
  // the last one.
  auto take = [](double& field, float value, double low, double high) {
    if (std::isfinite(value) && value >= low && value <= high) field = value;
  };
  take(outside.airCelsius, weather.AirTemperature(), -90.0, 90.0);
  take(outside.trackCelsius, weather.TrackTemperature(), -90.0, 120.0);
  take(outside.rain, weather.Rain(), 0.0, 1.0);
}

void HDVehicle::UpdateWheelWetness() {
  VehicleWeather& weather = Linked<VehicleWeather>();
  const float onPath = weather.PathWetness();
  const TrackWaypoint* waypoint = nullptr;
  // With equal wetness on and off the path the place of the car makes no difference, so the
  // waypoint search is skipped.
  if (onPath != weather.OffPathWetness() && owner != nullptr) waypoint = owner->NearestWaypoint();
  for (HDWheel& w : wheels) {
    if (waypoint == nullptr || w.wheelBody == nullptr) {
      w.wetness = onPath;
      continue;
    }
    w.wetness = weather.WetnessAcross(static_cast<float>(DistanceAcrossLine(*waypoint, w.wheelBody->position)));
  }
}

// Works in three passes because the bars and third springs need the deflection of both wheels:
// first each spring on its own, then the coupling across an axle, then the forces on the bodies.
void HDVehicle::ApplySuspensionForces() {
  if (chassis == nullptr) return;
  RigidBody& body = *chassis;
  std::array<Vector3d, 4> axis{};
  std::array<Vector3d, 4> carrierArm{};
  std::array<Vector3d, 4> chassisArm{};
  std::array<RigidBody*, 4> carrier{};
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    HDWheel& w = wheels[i];
    carrier[i] = w.spindleBody != nullptr ? w.spindleBody : rearAxle;
    if (w.detached != 0 || carrier[i] == nullptr) continue;
    carrierArm[i] = carrier[i]->orientation.Transform(w.springSpindleAnchor);
    chassisArm[i] = body.orientation.Transform(w.springChassisAnchor);
    const Vector3d span = (carrier[i]->position + carrierArm[i]) - (body.position + chassisArm[i]);
    const double length = span.Length();
    // The axis points from chassis to carrier; a span of zero length takes straight down rather
    // than dividing by 0.
    axis[i] = length > 0.0 ? span / length : Vector3d{0.0, -1.0, 0.0};
    const double speed = Dot(PointVelocity(*carrier[i], carrierArm[i]) - PointVelocity(body, chassisArm[i]), axis[i]);
    w.UpdateSpring(length, speed);
  }
  // Anti-roll bars and third springs, front then rear.
  for (std::size_t a = 0; a < 2; ++a) {
    HDWheel& l = wheels[2 * a];
    HDWheel& r = wheels[2 * a + 1];
    if (l.detached != 0 || r.detached != 0) continue;
    const double rate = a == 0 ? step.frontBarRate : step.rearBarRate;
    // Deflections of 0.03 and 0.01 at rate 50000 move 1000 from right to left; the axle's sum
    // stays the same.
    const double transfer = (l.springDeflection - r.springDeflection) * rate;
    l.springForce += transfer;
    r.springForce -= transfer;
    if (thirdSpringEnabled[a] != 0) {
      const double third = thirdSprings[a].Force(0.5 * (l.springDeflection + r.springDeflection),
                                                 0.5 * (l.springSpeed + r.springSpeed));
      l.springForce += 0.5 * third;
      r.springForce += 0.5 * third;
    }
  }
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    HDWheel& w = wheels[i];
    if (w.detached != 0 || carrier[i] == nullptr) continue;
    const Vector3d f = axis[i] * w.springForce;
    carrier[i]->AddForceAtOffset(carrierArm[i], f);
    body.SubtractForceAtOffset(chassisArm[i], f);
  }
}

void HDVehicle::ApplyFuelTankForces() {
  if (chassis == nullptr || fuelTank == nullptr) return;
  RigidBody& body = *chassis;
  const Vector3d r = body.orientation.Transform(step.fuelTankMount);
  const Vector3d p = body.position + r;
  const double m = fuelTank->mass;
  const double k = m * step.fuelTankStiffness;
  // Both k and c grow in proportion to the mass, so the tank swings at the same rate full or
  // empty.
  const double c = std::sqrt(m * k) * step.fuelTankDamping;
  const Vector3d f = (p - fuelTank->position) * k + (PointVelocity(body, r) - fuelTank->velocity) * c;
  fuelTank->force += f;
  body.SubtractForceAtOffset(r, f);
}

void HDVehicle::ApplyPitcrewPush() {
  if (chassis == nullptr || !PitcrewMayPush()) return;
  // At standstill this is 750, at 4 m/s 375, and from 8 m/s there is no push.
  double f = (kPushSpeed - chassis->velocity.Length()) * kPushPerSpeed;
  if (!(f > 0.0)) return;
  f *= controls.throttle;
  // Column 2 points backwards, so gears other than reverse need the minus sign.
  if (engine.gear != -1) f = -f;
  chassis->force += chassis->orientation.Column(2) * f;
}
