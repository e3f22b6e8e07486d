// Contacts between loose bodies: found through the search grid, gathered
// in the shared contact buffer, then resolved as impulses and a push apart
// weighted by mass.
#include <algorithm>
#include <cmath>

#include "engine/collision/collisionpoints.h"
#include "engine/instances/instance.h"
#include "foundation/base/link.h"
#include "world/objects/collisionobject.h"
#include "world/objects/collisionobjects.h"
#include "world/objects/loosebody.h"
#include "world/objects/loosecontact.h"
#include "world/searchgrid.h"

namespace {

// One step at 40 Hz; relative velocity times this is the travel within a step.
constexpr float kSweepTime = 0.025f;
// Two steps of travel, so a fast body queries far enough ahead: at speed 10 the reach is at least
// 0.5.
constexpr float kSweepSpeedTime = 0.05f;
constexpr double kContactFriction = 0.25;

Vector3d ToDouble(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 ToFloat(const Vector3d& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// Scales every value so that together they weigh no more than the largest.
template <class Get>
void ShareOut(LooseContactBuffer& buffer, Get get) {
  float largest = 0.0f;
  float sum = 0.0f;
  for (std::int32_t n = 0; n < buffer.Count(); ++n) {
    largest = std::max(largest, get(buffer[n]));
    sum += get(buffer[n]);
  }
  // Magnitudes 3 and 1 give 3 / 4 = 0.75 and become 2.25 and 0.75, together 3 again. When the sum
  // is not positive the values stay as they are.
  const float factor = sum > 0.0f ? largest / sum : 1.0f;
  for (std::int32_t n = 0; n < buffer.Count(); ++n) get(buffer[n]) *= factor;
}

}  // namespace

void LooseBody::ResolveObjectContacts() {
  CollisionObjects& objects = Linked<CollisionObjects>();
  LooseContactBuffer& buffer = objects.contactBuffer;
  // The buffer is shared by all loose bodies, so the records of the body resolved before must go
  // first.
  buffer.Clear();
  const float reach = std::max(radius, static_cast<float>(body.velocity.Length()) * kSweepSpeedTime);
  Linked<SearchGrid>().QueryLooseContacts(*this, Position(), reach);
  if (buffer.Count() > 1) {
    ShareOut(buffer, [](LooseContact& c) -> float& { return c.magnitude; });
    ShareOut(buffer, [](LooseContact& c) -> float& { return c.separation; });
  }
  CollisionObject* own = objects.FindByBody(this);
  if (own == nullptr) return;
  for (std::int32_t n = 0; n < buffer.Count(); ++n) {
    // Works on a copy, because the sign flip below must not reach the buffer, which the second
    // loop reads again.
    LooseContact contact = buffer[n];
    own->ApplyContact(contact, time);
    // Same direction with a negated magnitude: the other object gets the equal and opposite
    // impulse.
    contact.magnitude = -contact.magnitude;
    contact.other->ApplyContact(contact, time);
  }
  const double ownMass = body.mass;
  for (std::int32_t n = 0; n < buffer.Count(); ++n) {
    LooseContact contact = buffer[n];
    // An object that is not loose has no mass to ask for and counts as 1.
    const double otherMass = contact.other->IsLoose() ? contact.other->Body()->body.mass : 1.0;
    const double total = otherMass + ownMass;
    // The other object's part grows with this body's mass, so the lighter one moves more. With
    // masses 3 and 1 and separation 0.4, the other moves 0.3 and this body 0.1.
    const float share = total > 0.0 ? static_cast<float>(contact.separation * ownMass / total) : 0.0f;
    const float separation = contact.separation;
    contact.separation = separation - share;
    own->ApplyDisplacement(contact);
    contact.separation = -share;
    contact.other->ApplyDisplacement(contact);
  }
}

void LooseBody::AddObjectContact(CollisionObject& other) {
  LooseBody* otherBody = other.Body();
  if (instance == nullptr || otherBody == nullptr || otherBody->instance == nullptr) return;
  if (pointCount <= 0 || !instance->collision) return;
  // Point 0 is the body's centre, so its segment can carry the motion: it runs from where the
  // centre was one step ago, as seen from the other body, to where it is now. Moving at 20 towards
  // a body at rest, it starts 0.5 behind. The velocity is turned into the body's frame because the
  // points are given there.
  const Vector3 sweep =
      ToFloat(body.orientation.TransformTransposed(otherBody->body.velocity - body.velocity) * kSweepTime);
  const float segment[6] = {sweep.x, sweep.y, sweep.z, 0.0f, 0.0f, 0.0f};
  SetInstanceCollisionPoint(*instance, segment, 0);
  // Wheels must place their rim points for the present orientation before the test; other kinds
  // may have no such callback.
  if (callbacks->afterOrientationChange != nullptr) callbacks->afterOrientationChange(*this);
  TestInstanceCollision(*instance, *otherBody->instance, kTestFaces);
  LooseContactBuffer& buffer = Linked<CollisionObjects>().contactBuffer;
  for (std::int32_t i = 0; i < pointCount; ++i) {
    CollisionContact found;
    if (GetInstanceCollisionPoint(*instance, i, found) == 0) continue;
    LooseContact& contact = buffer.Alloc();
    contact.pointIndex = i;
    contact.other = &other;
    contact.otherKind = other.kind;
    contact.surfaceData = 0;  // the collision test gives no surface word yet
    contact.point = found.point;
    const Vector3d w = body.orientation.Transform(ToDouble(points[static_cast<std::size_t>(i)])) + body.position;
    const Vector3d point = ToDouble(found.point);
    const Vector3d position = (point + w) * 0.5;
    const Vector3d normal = ToDouble(found.normal);
    contact.position = ToFloat(position);
    contact.normal = found.normal;
    // Positive when the contact point lies behind the surface: with an upward normal, a hit at
    // height 0.10 and the point at 0.06 give 0.04.
    contact.separation = static_cast<float>(Dot(point - w, normal));
    double ownSpeed = 0.0, ownInverse = 0.0, otherSpeed = 0.0, otherInverse = 0.0;
    body.GetPointVelocity(position, normal, ownSpeed, ownInverse);
    otherBody->body.GetPointVelocity(position, normal, otherSpeed, otherInverse);
    const Vector3d ownVelocity = body.velocity + Cross(body.angularVelocity, position - body.position);
    const Vector3d otherVelocity =
        otherBody->body.velocity + Cross(otherBody->body.angularVelocity, position - otherBody->body.position);
    Vector3d relative = ownVelocity - otherVelocity;
    contact.relativeVelocity = ToFloat(relative);
    const double inverseSum = ownInverse + otherInverse;
    // Only closing bodies get an impulse. A speed difference of -2 with an inverse sum of 0.5
    // gives p = 4, while separating bodies give 0.
    const double p = inverseSum > 0.0 ? -std::min(0.0, ownSpeed - otherSpeed) / inverseSum : 0.0;
    const double relativeLength = relative.Length();
    // Above speed 1 the friction part is a fixed quarter of p; below it fades with the speed, so
    // 0.4 gives a tenth of p.
    if (relativeLength > 1.0) relative = relative / relativeLength;
    const Vector3d impulse = normal * p - relative * (kContactFriction * p);
    const double length = impulse.Length();
    contact.magnitude = static_cast<float>(length);
    // A contact without impulse keeps a zero direction but is still recorded, since its separation
    // has to be resolved.
    contact.direction = length > 0.0 ? ToFloat(impulse / length) : Vector3{};
    // Uses up the hit, so that it is not read again when the next object is tested.
    ClearInstanceCollisionPoint(*instance, i);
  }
}
