/*
 * Simulates one loose rigid body: it gathers gravity, drag and contact forces, moves the body and
 * shows the result on its scene instance. Step drives it; while the body is awake it runs two
 * ground steps, each finding contacts on the height tree inside the track band or on scene
 * instances elsewhere. The body's state in doubles is the master and the instance follows it, but
 * scene contacts are tested on the instance, so its pose has to be written before the query. An
 * impulse extends the time awake, slow motion ends it, and a body that has rested long enough may
 * be parked.
 */
#include "world/objects/loosebody.h"

#include <algorithm>
#include <cmath>

#include "engine/collision/collisionpoints.h"
#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "foundation/base/link.h"
#include "physics/matrix3d.h"
#include "profile/playerfile/playerfileitems.h"
#include "world/heighttree/heighttree.h"
#include "world/objects/collisionobjects.h"
#include "world/objects/looserest.h"
#include "world/objects/loosetrackband.h"
#include "world/searchgrid.h"
#include "world/terrain/terrainmaterial.h"

namespace {

constexpr double kGravity = -9.81;
constexpr double kDragLimitSquared = 268435456.0;  // 2^28
constexpr double kDragLimit = 16384.0;
constexpr double kForceLimit = 131072.0;  // 2^17
// The square of 0.75: the nearest waypoint is looked up again only after the body has moved
// farther than that.
constexpr float kLookupDistanceSquared = 0.5625f;
constexpr double kMaxAbove = 10.0;
constexpr double kGroundSkin = 0.02;
constexpr double kPushOutSkin = 0.01;
constexpr float kFallLimit = -100.0f;

Vector3d ToDouble(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 ToFloat(const Vector3d& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// Quadratic drag per axis, against the motion.
Vector3d Drag(const Vector3d& v, double rate) {
  Vector3d s{v.x * v.x, v.y * v.y, v.z * v.z};
  const double size = s.LengthSquared();
  // The vector of squares is cut to a length of 16384, which is 128 squared. A speed of 200 along
  // one axis gives 40000 and is cut to 16384, so drag stops growing at a speed of 128.
  if (size > kDragLimitSquared) s = s * (kDragLimit / std::sqrt(size));
  const auto against = [rate](double component, double square) {
    return component > 0.0 ? -rate * square : component < 0.0 ? rate * square : 0.0;
  };
  return {against(v.x, s.x), against(v.y, s.y), against(v.z, s.z)};
}

// Points within the terrain's reach of the body: the ground height with the
// surface's sink and a skin, and the normal of the polygon's surface there.
struct GroundSample {
  bool found = false;
  double height = 0.0;
  Vector3d normal;
};

// The cached polygon is the hint for the next search and is replaced only on a hit, so a point
// beside the terrain leaves the last good hint in place.
GroundSample SampleGround(const HeightTree& tree, const Vector3& p, const HatPolygon*& cached) {
  HeightQuery query;
  query.Init(p.x, p.y, p.z, kMaxAbove, cached);
  const HatPolygon* polygon = tree.FindPolygonSticky(query);
  GroundSample sample;
  if (polygon == nullptr) return sample;
  cached = polygon;
  sample.found = true;
  const double sink = polygon->material != nullptr ? polygon->material->sink : 0.0;
  sample.height = query.resultHeight + sink + kGroundSkin;
  // The height over a polygon is a quadratic in x and z; gx and gz are its slopes at the point.
  // The upward normal is (-gx, 1, -gz) made unit length: a slope of 1 along x gives about (-0.71,
  // 0.71, 0).
  const double gx = 2.0 * polygon->cxx * p.x + polygon->cxz * p.z + polygon->cx;
  const double gz = 2.0 * polygon->czz * p.z + polygon->cxz * p.x + polygon->cz;
  sample.normal = Vector3d{-gx, 1.0, -gz} / std::sqrt(gx * gx + gz * gz + 1.0);
  return sample;
}

}  // namespace

// The two tables differ only in the test Step asks before parking: a track object has to lie on or
// close to the racing surface, a car part uses its own test.
const LooseCallbacks kTrackObjectCallbacks{&LooseBody::BuildContactPoints, &LooseBody::IsOnRacingSurface, nullptr};
const LooseCallbacks kCarPartCallbacks{&LooseBody::BuildContactPoints, &LooseBody::AlwaysPark, nullptr};

LooseBody::LooseBody(const LooseCallbacks& kindCallbacks) : callbacks(&kindCallbacks) {
  body.Init("", 1.0, {1.0, 1.0, 1.0});
  SetDefaults();
}

void LooseBody::SetDefaults() {
  initialPose = {};
  parkTime = kNever;
  sleepTime = kNever;
  time = 0.0f;
  activePeriod = 25.0f;
  restRate = 0.04f;
  spring = 256.0;
  damper = 64.0;
  friction = 0.5;
  linearDrag = 0.001;
  angularDrag = 0.0005;
  pointCount = 0;
  points = {};
  previousPosition = {};
  radius = 0.0f;
  instance = nullptr;
  cachedWaypoint = nullptr;
  // Far from every place on the track, so the first ground step exceeds the lookup distance and
  // searches for a waypoint.
  waypointLookupPosition = {-1e9f, -2e9f, -3e9f};
  cachedPolygon = nullptr;
}

void LooseBody::SetMass(double mass, const Vector3d& inertia) {
  body.mass = mass;
  // A mass of zero or less gets an inverse mass of 0 instead of a division by zero.
  body.inverseMass = mass > 0.0 ? 1.0 / mass : 0.0;
  body.SetInertia(inertia);
}

void LooseBody::SetContactParameters(double springRate, double damperRate, double frictionRate) {
  spring = springRate;
  damper = damperRate;
  friction = frictionRate;
}

namespace {

// A positive value replaces the current one, a negative value multiplies it by its size, and zero
// keeps it. With a current value of 3, 5 gives 5, -2 gives 6 and 0 gives 3.
double Scaled(double current, double v) { return v < 0.0 ? -v * current : v > 0.0 ? v : current; }

}  // namespace

void LooseBody::ScaleInertia(const Vector3d& v) {
  body.SetInertia({Scaled(body.inertia.x, v.x), Scaled(body.inertia.y, v.y), Scaled(body.inertia.z, v.z)});
}

// The values are the mass, the inertia about x, y and z, then spring, damper and friction, each
// read by the rule of Scaled. As negative values multiply, applying the same set twice scales
// twice.
void LooseBody::ApplyProperties(const std::array<double, 7>& values) {
  SetMass(Scaled(body.mass, values[0]), body.inertia);
  ScaleInertia({values[1], values[2], values[3]});
  SetContactParameters(Scaled(spring, values[4]), Scaled(damper, values[5]), Scaled(friction, values[6]));
}

Vector3 LooseBody::Position() const { return ToFloat(body.position); }

void LooseBody::ShowPose() {
  if (instance == nullptr) return;
  Vector3d angles;
  body.orientation.ToEuler(angles);
  SetInstancePose(*instance, static_cast<float>(body.position.x), static_cast<float>(body.position.y),
                  static_cast<float>(body.position.z), static_cast<float>(angles.x), static_cast<float>(angles.y),
                  static_cast<float>(angles.z));
}

void LooseBody::SetPointsOnInstance() {
  if (instance == nullptr) return;
  // Each point takes eight floats: the segment's start in 0-2, left at the body's centre by the
  // zero fill, and its end in 3-5. Segment 0 is replaced by the centre's own path in every ground
  // step.
  std::array<float, 8 * kMaxPoints> segments{};
  for (std::int32_t i = 0; i < pointCount; ++i) {
    float* s = &segments[static_cast<std::size_t>(8 * i)];
    s[3] = points[static_cast<std::size_t>(i)].x;
    s[4] = points[static_cast<std::size_t>(i)].y;
    s[5] = points[static_cast<std::size_t>(i)].z;
  }
  SetInstanceCollisionPoints(*instance, segments.data(), pointCount);
}

// Takes the body through three stages by time: moving until sleepTime, lying still for the
// player's debris removal time, then parked if its callback agrees. An earlier parkTime cuts
// either of the first two short. With a sleep at 10 and a removal time of 5 it lies until 15, or
// until 12 if parkTime is 12. The result is false in the last stage, whether or not the body was
// moved away, and for a moving body without an instance.
bool LooseBody::Step(float stepTime, Vector3& outPosition) {
  time = stepTime;
  CollisionObjects& objects = Linked<CollisionObjects>();
  if (std::min(sleepTime, parkTime) >= time) {
    if (instance == nullptr) return false;
    SetShadowRate(true);
    ++objects.steppedThisStep;
    // Two steps of 0.0125 s make up one 40 Hz step of 0.025 s.
    GroundStep(0.0125);
    GroundStep(0.0125);
    outPosition = Position();
    ShowPose();
    // A body falling this fast is stopped and put to sleep where it is, so it does not fall
    // without end.
    if (body.velocity.y < kFallLimit) {
      body.velocity = {};
      body.SetAngularVelocity({});
      sleepTime = time;
      return true;
    }
    // The limits are squares: at k = 1 a body rests below a speed of 0.2 and a spin of 0.03. Force
    // and torque are tested as well, because a body at the top of a bounce is slow for a moment
    // without being at rest. The scale uses the last step's count, as this step's is still
    // growing.
    const double k = RestThresholdScale(time, sleepTime, activePeriod, restRate, objects.steppedLastStep);
    const Vector3d worldTorque = body.orientation.Transform(body.torque);
    if (body.velocity.LengthSquared() < 0.04 * k && body.angularVelocity.LengthSquared() < 0.0009 * k &&
        body.force.LengthSquared() * body.inverseMass < 0.04 * k && worldTorque.LengthSquared() < 0.0009 * k) {
      body.velocity = {};
      body.SetAngularVelocity({});
      sleepTime = time;
    }
    return true;
  }
  SetShadowRate(false);
  const float debrisRemoval = Linked<PlayerFileItems>().debrisRemoval.value;
  if (std::min(sleepTime + debrisRemoval, parkTime) >= time) {
    body.velocity = {};
    body.SetAngularVelocity({});
    outPosition = Position();
    return true;
  }
  if (callbacks->mayPark(*this)) {
    if (instance != nullptr) SetInstancePosition(*instance, kParkedAt, kParkedAt, kParkedAt);
    body.velocity = {};
    body.SetAngularVelocity({});
    previousPosition = {kParkedAt, kParkedAt, kParkedAt};
    // The previous position moves along with the body; otherwise the next sweep would reach from
    // the old place to the parking place.
    body.position = ToDouble(previousPosition);
  }
  outPosition = Position();
  return false;
}

void LooseBody::AddGravityAndDrag() {
  body.force = {};
  body.torque = {};
  body.force.y += body.mass * kGravity;
  body.force += Drag(body.velocity, linearDrag);
  body.torque += Drag(body.angularVelocity, angularDrag);
}

bool LooseBody::OnTerrainBand(float queryRadius) {
  if (cachedWaypoint == nullptr) return false;
  const LooseWaypoint waypoint = Linked<LooseTrackBand>().Waypoint(cachedWaypoint);
  const float lateral = (Position() - waypoint.position).Dot(waypoint.perpendicular);
  // True when the body, with half a metre to spare, lies inside the driveable width on both sides.
  // With widths of 6 and a query radius of 0.5, lateral has to lie between -5 and 5.
  return lateral + queryRadius + 0.5f < waypoint.driveableWidth[1] &&
         lateral + waypoint.driveableWidth[0] > queryRadius + 0.5f;
}

void LooseBody::TerrainContacts(const Vector3& startOfPass, PointContacts& contacts) {
  const HeightTree& tree = Linked<HeightTree>();
  // Entry 0 is where the centre's sweep starts, entries 1 to pointCount - 1 are the contact points
  // in the world, and the last is the centre now. Contact 0 runs from the start to the centre, the
  // others from the centre out to their point.
  std::array<Vector3, kMaxPoints + 1> entries{};
  entries[0] = startOfPass;
  for (std::int32_t i = 1; i < pointCount; ++i)
    entries[static_cast<std::size_t>(i)] =
        ToFloat(body.orientation.Transform(ToDouble(points[static_cast<std::size_t>(i)])) + body.position);
  entries[static_cast<std::size_t>(pointCount)] = Position();
  {
    HeightQuery query;
    query.Init(body.position.x, body.position.y, body.position.z, kMaxAbove, nullptr);
    if (const HatPolygon* found = tree.FindPolygon(query)) cachedPolygon = found;
  }
  std::array<GroundSample, kMaxPoints + 1> ground{};
  for (std::int32_t e = 0; e <= pointCount; ++e)
    ground[static_cast<std::size_t>(e)] = SampleGround(tree, entries[static_cast<std::size_t>(e)], cachedPolygon);
  const auto centre = static_cast<std::size_t>(pointCount);
  for (std::int32_t i = 0; i < pointCount; ++i) {
    const std::size_t from = i == 0 ? 0 : centre;
    const std::size_t to = i == 0 ? centre : static_cast<std::size_t>(i);
    if (!ground[from].found || !ground[to].found) continue;
    const double above = entries[from].y - ground[from].height;
    const double below = entries[to].y - ground[to].height;
    // Only a segment that starts above the ground and ends below it touches. Starting 0.3 above
    // and ending 0.1 below gives t = 0.75, three quarters of the way along.
    if (!(above > 0.0 && below < 0.0)) continue;
    const double t = above / (above - below);
    PointContact& contact = contacts[static_cast<std::size_t>(i)];
    contact.inContact = true;
    contact.point = entries[from] + (entries[to] - entries[from]) * static_cast<float>(t);
    Vector3d normal = ground[from].normal + (ground[to].normal - ground[from].normal) * t;
    const double length = normal.Length();
    if (length > 0.0) normal = normal / length;
    contact.normal = ToFloat(normal);
  }
}

void LooseBody::SceneContacts(float queryRadius, PointContacts& contacts) {
  Linked<SearchGrid>().QueryInstances(*instance, Position(), queryRadius);
  for (std::int32_t i = 0; i < pointCount; ++i) {
    CollisionContact found;
    if (GetInstanceCollisionPoint(*instance, i, found) == 0) continue;
    PointContact& contact = contacts[static_cast<std::size_t>(i)];
    contact.inContact = true;
    contact.point = found.point;
    contact.normal = found.normal;
    // Cleared once read, so that this hit is not taken for a new one in the next pass.
    ClearInstanceCollisionPoint(*instance, i);
  }
}

void LooseBody::AddContactForces(const PointContacts& contacts) {
  // Lengths of the touching points in order, then their directions and levers.
  std::array<double, kMaxPoints> lengths{};
  std::array<Vector3d, kMaxPoints> directions{};
  std::array<Vector3d, kMaxPoints> levers{};
  std::array<std::size_t, kMaxPoints> touchingPoints{};
  std::size_t touching = 0;
  // Starts at 1 because point 0 is the centre's sweep, which GroundStep answers by moving the body
  // out, not with a force.
  for (std::int32_t i = 1; i < pointCount; ++i) {
    const auto n = static_cast<std::size_t>(i);
    if (!contacts[n].inContact) continue;
    const Vector3d normal = ToDouble(contacts[n].normal);
    const Vector3d point = ToDouble(contacts[n].point);
    const Vector3d p = body.orientation.Transform(ToDouble(points[n])) + body.position;
    levers[n] = (point + p) * 0.5 - body.position;
    const double s = Dot(point - p, normal);
    const Vector3d u = body.velocity + Cross(body.angularVelocity, levers[n]);
    const double un = Dot(u, normal);
    double f = 0.0;
    if (s >= 0.0) {
      // The spring pushes by depth and the damper works against the speed along the normal; a net
      // pull is halved. With spring 256, damper 64 and depth 0.1, closing at 1 gives 25.6 + 64 =
      // 89.6, and parting at 1 gives -38.4, halved to -19.2.
      f = spring * s - damper * un;
      if (f < 0.0) f *= 0.5;
    }
    f = std::clamp(f, -kForceLimit, kForceLimit);
    Vector3d ut = u - normal * un;
    const double utLength = ut.Length();
    // Friction grows with the sliding speed up to 1 and is then constant, so it fades out as the
    // slide ends. With friction 0.5, a slide of 0.5 gives a quarter of f and one of 3 gives half.
    if (utLength > 1.0) ut = ut / utLength;
    const Vector3d force = normal * f - ut * (friction * f);
    const double length = force.Length();
    directions[n] = length > 0.0 ? force / length : Vector3d{};
    touchingPoints[touching] = n;
    lengths[touching++] = length;
  }
  // The lengths are packed without gaps so that the call sees touching points only; touchingPoints
  // leads each back to its lever and direction.
  ShareOutContactForces(std::span<double>(lengths.data(), touching));
  for (std::size_t k = 0; k < touching; ++k)
    body.AddForceAtOffset(levers[touchingPoints[k]], directions[touchingPoints[k]] * lengths[k]);
}

// Evaluates the forces twice: at the start, to move on by half of dt, and again at the pose
// reached, for the full dt. Needs an instance, which Step has checked.
void LooseBody::GroundStep(double dt) {
  PointContacts contacts{};
  for (int pass = 0; pass < 2; ++pass) {
    contacts = {};
    AddGravityAndDrag();
    // Read before the second pass overwrites previousPosition, so the terrain test starts its
    // sweep where the last one ended and no stretch of the path goes untested.
    const Vector3 startOfPass = previousPosition;
    Vector3 sweep;
    float queryRadius = radius;
    if (pass == 1) {
      sweep = ToFloat(body.orientation.TransformTransposed(ToDouble(previousPosition) - body.position));
      previousPosition = Position();
      // A fast body can cover more than its radius in one step, so the query has to reach back to
      // the start of the sweep. At 100 m/s that is 1.25 m.
      queryRadius = std::max(radius, sweep.Length());
    }
    const float segment[6] = {sweep.x, sweep.y, sweep.z, 0.0f, 0.0f, 0.0f};
    if (pointCount > 0) SetInstanceCollisionPoint(*instance, segment, 0);
    if (callbacks->afterOrientationChange != nullptr) callbacks->afterOrientationChange(*this);
    ShowPose();
    LooseTrackBand& band = Linked<LooseTrackBand>();
    if ((Position() - waypointLookupPosition).LengthSquared() > kLookupDistanceSquared) {
      cachedWaypoint = band.FindNearestWaypoint(Position(), cachedWaypoint);
      waypointLookupPosition = Position();
    }
    if (OnTerrainBand(queryRadius)) {
      TerrainContacts(startOfPass, contacts);
    } else {
      SceneContacts(queryRadius, contacts);
    }
    AddContactForces(contacts);
    if (pass == 0) {
      body.Integrate(dt * 0.5);
    } else {
      body.Reintegrate(dt);
    }
  }
  // The centre itself crossed a surface in the second pass. It is put back 0.01 outside, so a
  // centre 0.05 behind the surface moves by 0.06, and the next sweep starts from there. All speed
  // along the normal is then removed, leaving the slide.
  if (!contacts[0].inContact) return;
  const Vector3d normal = ToDouble(contacts[0].normal);
  const double depth = Dot(ToDouble(contacts[0].point) - body.position, normal) + kPushOutSkin;
  Displace(static_cast<float>(depth), contacts[0].normal, previousPosition);
  body.velocity -= normal * Dot(body.velocity, normal);
}

void LooseBody::ApplyImpulse(const LooseContact& contact, float contactTime) {
  time = contactTime;
  // Every hit restarts the active period, 25 s by default, so a sleeping body is stepped again
  // unless its parkTime has passed.
  sleepTime = time + activePeriod;
  const Vector3d impulse = ToDouble(contact.direction) * static_cast<double>(contact.magnitude);
  body.ApplyImpulseAtOffset(impulse, body.position - ToDouble(contact.position));
  SetShadowRate(true);
}

void LooseBody::Displace(float separation, const Vector3& normal, Vector3& outPosition) {
  body.position += ToDouble(normal) * static_cast<double>(separation);
  if (instance != nullptr)
    SetInstancePosition(*instance, static_cast<float>(body.position.x), static_cast<float>(body.position.y),
                        static_cast<float>(body.position.z));
  outPosition = Position();
}

// The scene engine keeps no shadow projectors yet, so there is no refresh
// interval to set.
void LooseBody::SetShadowRate(bool /*moving*/) {}

void LooseBody::ResetPose(Vector3& outPosition) {
  if (instance != nullptr) {
    SetInstancePose(*instance, initialPose[0], initialPose[1], initialPose[2], initialPose[3], initialPose[4],
                    initialPose[5]);
    ClearInstanceCollisionPoint(*instance, kAllCollisionPoints);
    SetShadowRate(false);
  }
  body.position = {initialPose[0], initialPose[1], initialPose[2]};
  body.SetOrientation({initialPose[3], initialPose[4], initialPose[5]});
  body.velocity = {};
  body.SetAngularVelocity({});
  // The body jumps here, so the sweep start and the cached waypoint and polygon of the old place
  // are dropped with it.
  previousPosition = {initialPose[0], initialPose[1], initialPose[2]};
  cachedWaypoint = nullptr;
  waypointLookupPosition = {-1e9f, -2e9f, -3e9f};
  cachedPolygon = nullptr;
  outPosition = Position();
}

// Shows the pose carried on from the last step at constant velocity and spin, without changing the
// body. Drawn 0.01 s after the step, a body at 20 m/s appears 0.2 m ahead; a sleeping one has no
// velocity and stays put.
void LooseBody::DrawAt(double drawTime) {
  if (instance == nullptr) return;
  const double dt = drawTime - time;
  const Vector3d position = body.position + body.velocity * dt;
  Matrix3d orientation = body.orientation;
  orientation.RotateWorld(body.angularVelocity * dt);
  Vector3d angles;
  orientation.ToEuler(angles);
  SetInstancePose(*instance, static_cast<float>(position.x), static_cast<float>(position.y),
                  static_cast<float>(position.z), static_cast<float>(angles.x), static_cast<float>(angles.y),
                  static_cast<float>(angles.z));
}

bool LooseBody::IsOnRacingSurface() {
  LooseTrackBand& band = Linked<LooseTrackBand>();
  const void* nearest = band.FindNearestWaypoint(Position(), nullptr);
  if (nearest == nullptr) return false;
  const LooseWaypoint waypoint = band.Waypoint(nearest);
  const float lateral = (Position() - waypoint.position).Dot(waypoint.perpendicular);
  // The distance past the edge on the body's own side, negative while inside. With a width of 5, a
  // lateral of 6 and a radius of 0.3, beyond is 1, less than 1.3, so the body still counts as on
  // the surface.
  const float beyond = lateral < 0.0f ? -lateral - waypoint.width[0] : lateral - waypoint.width[1];
  return beyond < radius + 1.0f;
}
