// A loose trackside object (cone, post, wheel, wing or part) against the
// car's box: the object's contact point deepest inside the box pushes the
// two apart.
#include <algorithm>
#include <cmath>

#include "physics/rigidbody.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/location/contactrecord.h"
#include "world/objects/collisionobject.h"
#include "world/objects/loosebody.h"

namespace {

// Used twice below: for the bounce along the normal and for the share of the push that opposes the
// relative motion.
constexpr float kRestitution = 0.2f;
// Only a tenth of the overlap is recorded as depth: 0.5 m inside gives 0.05 m.
constexpr float kDepthShare = 0.1f;

struct Box {
  Vector3 low;
  Vector3 high;
  bool Holds(const Vector3& p, float margin) const {
    return p.x >= low.x - margin && p.x <= high.x + margin && p.y >= low.y - margin && p.y <= high.y + margin &&
           p.z >= low.z - margin && p.z <= high.z + margin;
  }
};

Box BodyBox(const std::array<Vector3, 13>& points) {
  // Starting from a real point rather than zero keeps the origin from stretching the box.
  Box box{points[0], points[0]};
  for (const Vector3& p : points) {
    box.low = {std::min(box.low.x, p.x), std::min(box.low.y, p.y), std::min(box.low.z, p.z)};
    box.high = {std::max(box.high.x, p.x), std::max(box.high.y, p.y), std::max(box.high.z, p.z)};
  }
  return box;
}

// The way out of the box from a point inside it, along x or z, whichever is shorter.
Vector3 WayOut(const Box& box, const Vector3& p) {
  const float left = box.high.x - p.x;
  const float right = p.x - box.low.x;
  const float rear = box.high.z - p.z;
  const float front = p.z - box.low.z;
  const float x = std::min(left, right);
  const float z = std::min(rear, front);
  // The sign tells the side: in a box from -1 to 1 across x, a point at 0.8 with more room along z
  // gets +0.2, one at -0.8 gets -0.2. A tie goes to z.
  if (x < z) return {left < right ? left : -right, 0.0f, 0.0f};
  return {0.0f, 0.0f, rear < front ? rear : -front};
}

}  // namespace

// Works in car axes to find the point and the way out, then in world axes for the velocities and
// the impulse. It only fills a record; neither the car nor the object is moved here.
void Vehicle::ContactWithObject(CollisionObject& object) {
  LooseBody* loose = object.Body();
  if (loose == nullptr || loose->pointCount <= 0) return;
  const Box box = BodyBox(bodyPoints);
  Vector3 centre;
  orientation.TransformTransposed(object.centre - position, centre);
  // A cheap rejection before the points are transformed: the box is widened by the object's radius
  // on every side.
  if (!box.Holds(centre, object.radius)) return;
  const RigidBody& rigid = loose->body;
  bool found = false;
  Vector3 nearest;
  float nearestDistance = 0.0f;
  for (std::int32_t k = 0; k < loose->pointCount; ++k) {
    const Vector3& p = loose->points[static_cast<std::size_t>(k)];
    // The object's points are stored in its own axes, so each is turned and shifted into the world
    // before being brought into the car's axes.
    const Vector3d turned = rigid.orientation.Transform(Vector3d{p.x, p.y, p.z});
    const Vector3 world{static_cast<float>(rigid.position.x + turned.x), static_cast<float>(rigid.position.y + turned.y),
                        static_cast<float>(rigid.position.z + turned.z)};
    Vector3 local;
    orientation.TransformTransposed(world - position, local);
    if (!box.Holds(local, 0.0f)) continue;
    const float distance = local.Length();
    // Deepest is judged by distance to the car's origin, not to the box faces; on a tie the
    // earlier point stays.
    if (!found || distance < nearestDistance) {
      found = true;
      nearest = local;
      nearestDistance = distance;
    }
  }
  if (!found) return;
  const Vector3 out = WayOut(box, nearest);
  const float separation = out.Length();
  // A point exactly on a face gives no direction to normalise. Leaving before AllocContact means
  // no record is used up.
  if (!(separation > 0.0f)) return;
  ContactRecord& record = AllocContact();
  record.feeler = -1;
  record.type = object.kind;
  record.other = &object;
  Vector3 worldOut;
  orientation.Transform(out * (1.0f / separation), worldOut);
  // The object leaves along the way out; the car the other way.
  record.normal = worldOut * -1.0f;
  // Moves the point onto the box face it leaves through, so the response acts at the surface.
  Vector3 localPoint = nearest + out;
  orientation.Transform(localPoint, record.point);
  record.point += position;
  record.reportedPoint = record.point;
  record.depth = kDepthShare * separation;

  float normalSpeed = 0.0f;
  float ownInverse = 0.0f;
  Vector3 tangential;
  Vector3 carVelocity;
  ContactResponse(record.point, record.normal, normalSpeed, ownInverse, tangential, carVelocity);
  // The lever arm from the object's position to the contact adds the object's spin to its velocity
  // there.
  const Vector3d r = Vector3d{record.point.x, record.point.y, record.point.z} - rigid.position;
  const Vector3d v = rigid.velocity + Cross(rigid.angularVelocity, r);
  const Vector3 objectVelocity{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
  Vector3d turn;
  const Vector3d n{record.normal.x, record.normal.y, record.normal.z};
  rigid.ApplyInverseInertia(Cross(r, n), turn);
  // How easily the object yields at this point along the normal: its inverse mass plus the turning
  // an off-centre push causes.
  const float otherInverse = static_cast<float>(rigid.inverseMass + Dot(n, Cross(turn, r)));
  record.otherVelocity = objectVelocity;
  Vector3 relative = carVelocity - objectVelocity;
  const float closing = relative.Dot(record.normal);
  const float inverseSum = ownInverse + otherInverse;
  // The normal points towards the car, so a negative closing speed means approach. When the two
  // are parting, the record stays with its depth but without an impulse.
  if (!(closing < 0.0f) || !(inverseSum > 0.0f)) {
    record.impulse = 0.0f;
    return;
  }
  // Closing at -2 m/s with an inverse sum of 0.1 gives 1.2 * 2 / 0.1 = 24.
  const float k = -(1.0f + kRestitution) * closing / inverseSum;
  const float speed = relative.Length();
  // Above 1 m/s only the direction counts; below that the vector keeps its length, so its part of
  // the push fades out with the speed.
  if (speed > 1.0f) relative *= 1.0f / speed;
  // The relative motion still includes its normal part, so a fast head-on hit gives 1.2 * k along
  // the normal, not just k.
  const Vector3 impulse = record.normal * k - relative * (kRestitution * k);
  record.impulse = impulse.Length();
  record.direction = record.impulse > 0.0f ? impulse * (1.0f / record.impulse) : Vector3{};
}
