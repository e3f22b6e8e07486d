/*
 * Gives cars, loose objects, specials and statics one interface for contact tests, stepping and
 * recording. An Init method sets the kind and the matching target pointer, and the other methods
 * branch on the kind. A loose object at rest has activeIndex -1 and lies in the grid's static
 * lists. A contact or a received state wakes it through Enliven, which moves it to the active list
 * and the moving lists; Settle takes it back once Step returns false. recordState tells whether a
 * change still waits for WriteState to record it.
 */
#include "world/objects/collisionobject.h"

#include <cmath>

#include "app/game.h"
#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "foundation/base/link.h"
#include "foundation/math/quaternion.h"
#include "profile/content/seasonraces.h"
#include "world/events/eventbuffer.h"
#include "world/objects/collisioncar.h"
#include "world/objects/collisionobjects.h"
#include "world/objects/collisionobjectstate.h"
#include "world/objects/instancebox.h"
#include "world/objects/instancemeshops.h"
#include "world/objects/loosebody.h"
#include "world/objects/loosecontact.h"
#include "world/objects/looseproperties.h"
#include "world/objects/partphysics.h"
#include "world/searchgrid.h"

namespace {

// One row per loose kind, indexed by Kind 0 to 5, so the rows must keep the order of the enum.
// InitLoose sets them before Bind, so that the properties found for the instance's name go on top.
struct KindDefaults {
  double mass;
  Vector3d inertia;
  double spring;
  double damper;
  double friction;
};

// The loose kinds' physics; a sign's inertia comes from its box when it
// has an instance.
constexpr KindDefaults kKindDefaults[6] = {
    {2.5, {0.25, 0.2, 0.25}, 1425.6, 72.0, static_cast<double>(0.8f)},
    {1.2, {0.5, 0.1, 0.5}, 400.0, 40.0, static_cast<double>(0.8f)},
    {5.0, {4.0, 2.0, 6.0}, 1024.0, 44.8, static_cast<double>(0.7f)},
    {15.0, {0.7, 0.5, 0.5}, 5625.0, 45.0, 1.0},
    {10.0, {1.0, 0.5, 1.5}, 3600.0, 60.0, static_cast<double>(0.6f)},
    {10.0, {1.0, 0.5, 1.5}, 3600.0, 60.0, static_cast<double>(0.6f)},
};
// A solid box has an inertia of mass / 12 times the sum of the squares of the two edges across the
// axis. 5/12 goes with the sign's default mass of 5, so the two must change together.
constexpr double kBoxInertia = 0.41666666666666663;  // 5/12

// A box of size 1 x 2 x 1 gives (4 + 1) * 5/12 = 2.08 about x, (1 + 1) * 5/12 = 0.83 about y and
// 2.08 about z. An empty box falls back to the table.
Vector3d SignInertia(Instance& instance) {
  const InstanceBox box = InstanceBoundingBox(instance);
  if (box.Empty()) return kKindDefaults[CollisionObject::kSign].inertia;
  const Vector3 d = box.Size();
  const double dx2 = static_cast<double>(d.x) * d.x;
  const double dy2 = static_cast<double>(d.y) * d.y;
  const double dz2 = static_cast<double>(d.z) * d.z;
  return {(dy2 + dz2) * kBoxInertia, (dx2 + dz2) * kBoxInertia, (dx2 + dy2) * kBoxInertia};
}

Vector3 ToFloat(const Vector3d& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
Vector3d ToDouble(const Vector3& v) { return {v.x, v.y, v.z}; }

SearchGrid& Grid() { return Linked<SearchGrid>(); }
CollisionObjects& Objects() { return Linked<CollisionObjects>(); }

}  // namespace

const void* CollisionObject::Target() const {
  if (body_ != nullptr) return body_;
  if (car_ != nullptr) return car_;
  return instance_;
}

void CollisionObject::InitVehicle(std::int32_t objectId, CollisionCar* car) {
  id = objectId;
  kind = kCar;
  car_ = car;
}

void CollisionObject::InitSpecial(std::int32_t objectId, Instance* instance) {
  id = objectId;
  kind = kSpecial;
  instance_ = instance;
  Bind(instance, false);
}

// Bounds and slabs are worked out once, here: UpdateBounds has no branch for statics.
void CollisionObject::InitStatic(std::int32_t objectId, Instance* instance) {
  id = objectId;
  kind = kStatic;
  instance_ = instance;
  ComputeInstanceBounds(*instance, centre, radius, &slabs);
  Grid().InsertSphere(*this);
}

void CollisionObject::InitLoose(Kind looseKind, std::int32_t objectId, LooseBody* body, Instance* instance) {
  id = objectId;
  kind = looseKind;
  body_ = body;
  const KindDefaults& defaults = kKindDefaults[looseKind];
  const Vector3d inertia = looseKind == kSign && instance != nullptr ? SignInertia(*instance) : defaults.inertia;
  body->SetMass(defaults.mass, inertia);
  body->SetContactParameters(defaults.spring, defaults.damper, defaults.friction);
  if (looseKind == kSign) body->linearDrag = body->angularDrag = 0.005;
  if (looseKind == kWheel) {
    body->activePeriod = 50.0f;
    body->restRate = 0.02f;
  }
  if (instance != nullptr) Bind(instance, false);
}

void CollisionObject::Bind(Instance* instance, bool quiet) {
  if (instance == nullptr) return;
  // Recentring comes before the pose is read, so that the starting pose and the body's position
  // are those of the recentred instance.
  if (kind == kCone || kind == kPost || kind == kSign) RecentreInstance(*instance, kind);
  if (IsLoose()) ApplyLooseProperties(FindSeasonRace(nullptr), instance->name, *body_);
  float pose[6] = {};
  GetInstancePose(*instance, &pose[0], &pose[1], &pose[2], &pose[3], &pose[4], &pose[5]);
  if (IsLoose()) {
    body_->instance = instance;
    body_->callbacks->buildContactPoints(*body_);
    for (std::size_t k = 0; k < 6; ++k) body_->initialPose[k] = pose[k];
    // The body starts where its instance stands.
    body_->body.position = {pose[0], pose[1], pose[2]};
    body_->body.SetOrientation({pose[3], pose[4], pose[5]});
    body_->previousPosition = {pose[0], pose[1], pose[2]};
  }
  UpdateBounds();
  // A quiet bind leaves the grid alone: SetState then enters a detached part in the moving lists,
  // and a replay only poses the instance.
  if (!quiet) Grid().InsertStatic(*this);
}

// A loose object without an instance gets radius 0. A special that isn't moveable takes the sphere
// round its box: a size of 3 x 4 x 12 has a diagonal of 13, so the radius is 6.5. With an empty
// box the old bounds stay.
void CollisionObject::UpdateBounds() {
  if (IsLoose()) {
    Instance* instance = body_->instance;
    if (instance == nullptr) {
      radius = 0.0f;
      return;
    }
    GetInstancePosition(*instance, &centre.x, &centre.y, &centre.z);
    radius = instance->radius;
    return;
  }
  if (kind == kCar) {
    if (car_ == nullptr) return;
    centre = car_->CollisionCentre();
    radius = car_->CollisionSphereRadius();
    return;
  }
  if (kind == kSpecial && instance_ != nullptr) {
    if ((instance_->flags & Instance::kMoveable) != 0) {
      GetInstancePosition(*instance_, &centre.x, &centre.y, &centre.z);
      radius = instance_->radius;
      return;
    }
    const InstanceBox box = InstanceBoundingBox(*instance_);
    if (box.Empty()) return;
    centre = box.Centre();
    radius = box.Size().Length() * 0.5f;
  }
}

void CollisionObject::SetBodyInstance(Instance* instance) {
  if (IsLoose()) body_->instance = instance;
}

void CollisionObject::SetPhysics(const PartPhysics& physics) {
  if (!IsLoose()) return;
  body_->SetMass(physics.mass, {physics.inertia[0], physics.inertia[1], physics.inertia[2]});
  body_->SetContactParameters(physics.spring, physics.damper, physics.friction);
}

bool CollisionObject::Step(double time) {
  if (IsLoose()) {
    const bool awake = body_->Step(static_cast<float>(time), centre);
    // WriteStates visits active objects only, so the resting pose must be recorded now, before the
    // object leaves the list.
    if (!awake) WriteState();
    // Done even when the body has fallen asleep: StepItems then calls Settle, which takes it out
    // of the moving lists again.
    Grid().InsertMoving(*this);
    return awake;
  }
  if (kind == kCar && car_ != nullptr) {
    car_->StepAsCollisionItem(time);
    centre = car_->CollisionCentre();
    Grid().InsertMoving(*this);
    return true;
  }
  Grid().InsertMoving(*this);
  return false;
}

// Records the resting pose twice: at the body's last time, but at most 5 seconds back, and just
// before the wake time. A body last stepped at 12.0 and woken at 100.0 gets records at 95.0 and
// 99.99. When the body already stands at this time, nothing is written.
void CollisionObject::Wake(float time) {
  recordState = kRecorded;
  if (!IsLoose() || time == body_->time) return;
  body_->time = std::max(std::min(body_->time, time), time - 5.0f);
  body_->sleepTime = body_->time + body_->activePeriod;
  WriteState();
  body_->time = time - 0.01f;
  body_->sleepTime = body_->time + body_->activePeriod;
  WriteState();
}

void CollisionObject::Enliven() {
  if (activeIndex != -1) return;
  Objects().Activate(*this);
  Grid().RemoveStatic(*this);
  Grid().InsertMoving(*this);
}

void CollisionObject::Settle() {
  if (activeIndex == -1) return;
  Objects().Deactivate(*this);
  Grid().RemoveMoving(*this);
  Grid().InsertStatic(*this);
}

void CollisionObject::ApplyContact(const LooseContact& contact, float time) {
  // Wake runs before the impulse, so that its records hold the state from before the contact.
  if (activeIndex == -1) Wake(time);
  if (IsLoose()) {
    Enliven();
    body_->ApplyImpulse(contact, time);
  }
}

void CollisionObject::ApplyDisplacement(const LooseContact& contact) {
  if (IsLoose()) {
    body_->Displace(contact.separation, contact.normal, centre);
    // A detached part keeps kDetached, so that its next record still says that it came off.
    if (recordState == kRecorded) recordState = kMoved;
    return;
  }
  if (kind == kCar && car_ != nullptr) {
    car_->TakeSeparation(contact.normal * contact.separation);
    centre = car_->CollisionCentre();
  }
}

void CollisionObject::ResolveContacts() {
  if (IsLoose()) body_->ResolveObjectContacts();
}

void CollisionObject::TestVehicle(CollisionCar& car) {
  if (kind == kCar) {
    if (car_ == nullptr || !car_->CollisionFlag()) return;
    const CollisionObjects& objects = Objects();
    // physicsStep grows by 9 with each 40 Hz step, and the interval is a multiple of 9. An
    // interval of 36 lets two computer cars be tested on every fourth step.
    if (car.AIControlled() && car_->AIControlled() && objects.physicsStep % objects.AICheckInterval() != 0) return;
  }
  car.TestAgainst(*this);
}

void CollisionObject::DrawAt(double time) {
  if (IsLoose()) body_->DrawAt(time);
}

// Takes the object out of the grid lists it is in and enters it as static again, unless it has no
// instance.
void CollisionObject::Reset() {
  if (!IsLoose()) return;
  body_->ResetPose(centre);
  if (activeIndex != -1) {
    Objects().Deactivate(*this);
    Grid().RemoveMoving(*this);
  } else {
    Grid().RemoveStatic(*this);
  }
  if (body_->instance != nullptr) Grid().InsertStatic(*this);
  recordState = kRecorded;
}

void CollisionObject::SetState(const CollisionObjectState& state) {
  if (!IsLoose()) return;
  // A resting object must record its old pose here, before the lines below overwrite it.
  if (activeIndex == -1) Wake(state.time);
  body_->time = state.time;
  body_->sleepTime = state.time + body_->activePeriod;
  body_->previousPosition = state.position;
  body_->SetShadowRate(true);
  centre = state.position;
  Vector3 angles;
  state.orientation.ToEuler(angles);
  if (body_->instance != nullptr)
    SetInstancePose(*body_->instance, state.position.x, state.position.y, state.position.z, angles.x, angles.y,
                    angles.z);
  body_->body.position = ToDouble(state.position);
  body_->body.SetOrientation(ToDouble(angles));
  body_->body.velocity = ToDouble(state.velocity);
  body_->body.SetAngularVelocity(ToDouble(state.angularVelocity));
  Enliven();
}

void CollisionObject::WriteState() {
  if (!IsLoose()) return;
  CollisionObjectState state;
  state.time = body_->time;
  state.kind = kind;
  state.recordState = recordState;
  state.id = static_cast<std::uint16_t>(id);
  state.position = ToFloat(body_->body.position);
  Vector3d angles;
  body_->body.orientation.ToEuler(angles);
  Quaternion::FromEuler(ToFloat(angles), state.orientation);
  state.velocity = ToFloat(body_->body.velocity);
  state.angularVelocity = ToFloat(body_->body.angularVelocity);
  state.Write(Linked<EventBuffer>().Alloc(), game.sessionType);
  recordState = kRecorded;
}
