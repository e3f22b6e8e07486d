// The 40 Hz collision pass of a car: its feelers against the cars, signs and
// special objects near it and against the scenery, the loose objects in its
// box, each contact's impulse, position correction and sound.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/collision/collisionpoints.h"
#include "engine/instances/instance.h"
#include "engine/materials/materialops.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/base/trace.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/car/vehicleparts.h"
#include "vehicle/links/netlink.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/links/profilelink.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/location/carcollisionbox.h"
#include "vehicle/location/contactrecord.h"
#include "vehicle/slots/slot.h"
#include "vehicle/triggers/tracktriggers.h"
#include "physics/rigidbody.h"
#include "world/objects/collisionobject.h"
#include "world/objects/collisionobjects.h"
#include "world/objects/loosebody.h"
#include "world/objects/loosecontact.h"
#include "world/searchgrid.h"
#include "world/terrain/terrainmaterial.h"

namespace {

// Compared with a squared distance, which spares a square root: the car must have moved more than
// 0.03 from the last checked point before the scenery is queried again.
constexpr float kMinSceneryMoveSquared = 0.03f * 0.03f;
constexpr float kCarFriction = 0.25f;
constexpr float kWheelFriction = 0.35f;
// Weighs the line between the two cars' centres 6 to 1 against the unit normal of the touched
// face, so cars are pushed apart rather than along a small panel.
constexpr float kSeparatingPull = 6.0f;
constexpr float kMaxSliding = 8.0f;
// The cosine of about 135 degrees: a wall counts as head-on when its normal points back at the car
// within 45 degrees.
constexpr float kHeadOn = -0.707f;
// Varied adds 0 to 4 to a base, so scenery uses 40 to 44 and cars 45 to 49, just short of this
// one. Moving a base can make the ranges overlap.
constexpr std::int32_t kObjectSound = 50;
constexpr std::int32_t kCarSound = 45;
constexpr std::int32_t kScenerySound = 40;
constexpr std::int32_t kSoundChannel = 2;
// The sound event's other party: a car's slot id, this byte for scenery that
// marks the body, otherwise the contact's type plus kObjectParty.
constexpr std::int32_t kMarkingSceneryParty = 'q';
constexpr std::int32_t kObjectParty = 105;
// The square of a sliding speed of 3.5.
constexpr float kMarkingSlideSquared = 12.25f;
constexpr float kPlayerForce = 40.0f;
// A remote car's feelers are tested this many seconds of its motion back.
constexpr float kRemoteLookBack = 0.025f;
// Must match the rear wing's number in the detachedParts mask, which PartAttached reads.
constexpr std::int32_t kRearWingPart = 5;
constexpr std::int32_t kWingFeelers[2] = {10, 11};

// The objects whose instances this pass's tests touched, to tell which
// object a feeler met (main thread; one car's pass at a time).
struct Touched {
  // Both pointers are borrowed. UpdateCollisions empties the list before its queries, so no entry
  // is carried into the next pass.
  const Instance* instance;
  CollisionObject* object;
};
std::vector<Touched>& TouchedObjects() {
  static std::vector<Touched> touched;
  return touched;
}

// Null means that the instance was not noted by TestAgainst; GatherContacts then treats the touch
// as scenery.
CollisionObject* FindTouched(const Instance* instance) {
  for (const Touched& t : TouchedObjects())
    if (t.instance == instance) return t.object;
  return nullptr;
}

Vehicle* CarOf(const CollisionObject* object) {
  if (object == nullptr || object->kind != CollisionObject::kCar) return nullptr;
  return dynamic_cast<Vehicle*>(object->Car());
}

bool IsExtraCar(const Vehicle& car) { return car.Owner().isSafetyCar != 0; }

// Whether cars touch the safety car: a client goes by the server's setting.
bool SafetyCarCollidable() {
  bool server = false;
  // The server's value is used only when the call reports that there is one; otherwise the local
  // profile decides.
  if (Linked<VehicleNet>().ServerSafetyCarCollidable(server)) return server;
  return Linked<VehicleProfile>().SafetyCarCollidable();
}

// Takes the height from the wheel's centreHeight instead of its mount, then turns the point from
// body to world axes.
Vector3 WheelCentre(const Vehicle& car, const Vehicle::Wheel& wheel) {
  Vector3 world;
  car.orientation.Transform({wheel.mount.x, wheel.centreHeight, wheel.mount.z}, world);
  return car.position + world;
}

// The track surface a scenery contact's scene material stands for, or none.
const TerrainMaterial* SceneryMaterial(const ContactRecord& record) {
  // Holds for type 9 records only: in the others the same pointer is a collision object, so
  // callers check the type first.
  const auto* material = static_cast<const Material*>(record.other);
  if (material == nullptr) return nullptr;
  void* terrain = nullptr;
  GetMaterialUserPointer(*material, terrain, 0);
  return static_cast<const TerrainMaterial*>(terrain);
}

Vector3d Widen(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 Narrow(const Vector3d& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// The loose body's velocity at a world point and its inverse mass along the direction.
void BodyTerms(const RigidBody& body, const Vector3& point, const Vector3& direction, Vector3& velocity,
               float& inverseMass) {
  // The loose body is kept in doubles, so the arm is taken in doubles as well and narrowed only at
  // the end.
  const Vector3d r = Widen(point) - body.position;
  const Vector3d v = body.velocity + Cross(body.angularVelocity, r);
  velocity = Narrow(v);
  Vector3d turn;
  body.ApplyInverseInertia(Cross(r, Widen(direction)), turn);
  // The resistance the contact feels: the plain inverse mass plus what turning adds. A push
  // straight through the centre has no arm, which leaves the inverse mass alone; one off to the
  // side makes the body easier to move.
  inverseMass = static_cast<float>(body.inverseMass + Dot(Widen(direction), Cross(turn, r)));
}

// The scaled impulse of a contact: j along the normal less the friction of
// the (capped) sliding velocity. False when the parties separate.
bool ResolveImpulse(ContactRecord& record, const Vector3& relative, float inverseMass, float friction,
                    float& sliding, float& normalImpulse) {
  // The normal points towards this car, so a negative value means closing and a positive one
  // parting. What remains after taking it out is the sliding along the surface.
  const float d = relative.Dot(record.normal);
  Vector3 g = relative - record.normal * d;
  sliding = g.Length();
  record.slidingSpeed = sliding;
  // Negated so that a NaN speed is turned away too. The sliding speed has been stored by then,
  // even for parties that separate.
  if (!(d < 0.0f) || !(inverseMass > 0.0f)) return false;
  const float k = -1.0f / d;
  // Turns the sliding into a friction factor of at most 1. Closing at 4 while sliding at 2 gives
  // 0.5; sliding at 10 is first held to 8, gives 2, and is cut to 1.
  const float cap = std::min(k * std::min(sliding, kMaxSliding), 1.0f);
  if (sliding > cap && sliding > 0.0f) g *= cap / sliding;
  record.tangentialVelocity = g;
  // Just enough to stop the closing speed, with no rebound: closing at 4 against an inverse mass
  // of 0.002 takes 2000. Friction then adds at most its coefficient times that.
  normalImpulse = -d / inverseMass;
  const Vector3 impulse = record.normal * normalImpulse - g * (normalImpulse * friction);
  record.impulse = impulse.Length();
  // Size and unit direction are kept apart, so that the size can later be scaled or change sign
  // without touching the direction.
  record.direction = record.impulse > 0.0f ? impulse * (1.0f / record.impulse) : Vector3{};
  return true;
}

std::int32_t Varied(std::int32_t base, float strength) {
  // A louder hit picks a higher variant: strength 0.5 rounds 1.5 to 2, and the random step makes
  // it 2 or 3 above the base.
  const std::int32_t n = std::clamp(static_cast<std::int32_t>(std::lround(3.0f * strength)), 0, 3);
  return base + n + (randomSource.NextSigned() > 0.0f ? 1 : 0);
}

}  // namespace

// The face tests leave their results at the box's collision points, where GatherContacts reads
// them later. Objects it must be able to name are noted in TouchedObjects along the way.
void Vehicle::TestAgainst(CollisionObject& object) {
  if (!collisionBox) return;
  switch (object.kind) {
    case CollisionObject::kCone:
    case CollisionObject::kPost:
    case CollisionObject::kWheel:
    case CollisionObject::kWing:
    case CollisionObject::kPart:
      // Loose pieces take their own route instead of the feeler face test, and need a body with an
      // instance.
      if (object.Body() != nullptr && object.Body()->instance != nullptr) ContactWithObject(object);
      return;
    case CollisionObject::kSign:
      if (object.Body() == nullptr || object.Body()->instance == nullptr) return;
      TouchedObjects().push_back({object.Body()->instance, &object});
      TestInstanceCollision(collisionBox->Get(), *object.Body()->instance, kTestFaces);
      return;
    case CollisionObject::kCar: {
      Vehicle* other = CarOf(&object);
      if (other == nullptr) return;
      // Poses the other car's box afresh, building it if need be, so the feelers meet it where
      // that car is now and not where its own last pass left it.
      Instance& box = other->PosedCollisionBox().Get();
      TouchedObjects().push_back({&box, &object});
      TestInstanceCollision(collisionBox->Get(), box, kTestFaces);
      return;
    }
    case CollisionObject::kSpecial:
      if (object.SceneInstance() == nullptr) return;
      // Noted although it gives no contact: without the entry GatherContacts would take the touch
      // for scenery and push the car off it.
      TouchedObjects().push_back({object.SceneInstance(), &object});
      TestInstanceCollision(collisionBox->Get(), *object.SceneInstance(), kTestFaces);
      return;
    default:
      return;
  }
}

void Vehicle::PrefetchCollisions() const {
  // Nothing to do until the first PosedCollisionBox call has made the box.
  if (collisionBox) PrefetchCollisionPoints(collisionBox->Get());
}

CarCollisionBox& Vehicle::PosedCollisionBox() {
  if (!collisionBox) collisionBox = std::make_unique<CarCollisionBox>();
  // The graphics' body about the feelers' origin: the centre of mass's
  // height above the body's origin.
  Vector3 offset;
  const Instance* source = Linked<VehiclePresentation>().CollisionBody(Owner(), offset);
  // SetBody has to come before SetFeelers, which is what puts a new body into effect. SetPose
  // follows both, so the feeler ends are read from the finished shape.
  collisionBox->SetBody(source, offset - Vector3{0.0f, body.params.centreHeight, 0.0f});
  collisionBox->SetFeelers(bodyPoints);
  collisionBox->SetPose(position, orientation);
  MarkTriggerToucher(collisionBox->Get(), Owner().Id());
  return *collisionBox;
}

// Puts a plain push into the form of a contact, its direction as normal and its length as depth,
// so that it goes through the same correction. A zero offset has no direction and is ignored.
void Vehicle::TakeSeparation(const Vector3& offset) {
  const float length = offset.Length();
  if (!(length > 0.0f)) return;
  ContactRecord record;
  record.normal = offset * (1.0f / length);
  record.depth = length;
  ApplyPositionCorrection(record);
}

// Turns each feeler's touch into a contact record with point, normal, depth and impulse. It moves
// nothing: UpdateCollisions applies the records afterwards.
void Vehicle::GatherContacts() {
  if (!collisionBox) return;
  Instance& instance = collisionBox->Get();
  // The top rear corners ride on the rear wing when the set-up put them
  // there: once it is gone they touch nothing.
  const bool wingFeelersGone = feelersOnRearWing && !PartAttached(kRearWingPart);
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(CarCollisionBox::kFeelers); ++i) {
    if (wingFeelersGone && (i == kWingFeelers[0] || i == kWingFeelers[1])) continue;
    CollisionContact touch;
    if (GetInstanceCollisionPoint(instance, i, touch) != 1) continue;
    // Cleared as soon as it is read, before the skips below, so that a touch left out here does
    // not turn up again.
    ClearInstanceCollisionPoint(instance, i);
    CollisionObject* object = FindTouched(touch.other);
    // The timing lines are crossed, not met.
    if (object != nullptr && object->kind == CollisionObject::kSpecial) continue;
    Vehicle* other = CarOf(object);
    // The safety car is touched only where the session lets cars touch it.
    if (other != nullptr && (IsExtraCar(*this) || IsExtraCar(*other)) && !SafetyCarCollidable()) continue;
    const Vector3 feeler = collisionBox->FeelerPoint(static_cast<std::size_t>(i));
    // Taken after the skips, so that a touch that is passed over leaves no half-filled record in
    // the list.
    ContactRecord& record = AllocContact();
    record.feeler = i;
    record.reportedPoint = touch.point;
    // Midway between the touched face and the feeler's end, which lies beyond it.
    record.point = (touch.point + feeler) * 0.5f;
    record.normal = touch.normal;
    float friction = kCarFriction;
    if (other != nullptr) {
      // The first four feelers belong to the wheels of the same number. If the contact lies within
      // this wheel's radius of a wheel centre on the other car, it counts as wheel against wheel:
      // the point moves halfway to that centre and friction rises to 0.35.
      if (i < kWheelCount) {
        const float reach = wheels[static_cast<std::size_t>(i)].radius;
        for (const Wheel& wheel : other->wheels) {
          const Vector3 centre = WheelCentre(*other, wheel);
          if ((record.point - centre).LengthSquared() >= reach * reach) continue;
          record.point = (record.point + centre) * 0.5f;
          friction = kWheelFriction;
          break;
        }
      }
      NoteCarContact(*other);
      const Vector3 apart = position - other->position;
      const float distance = apart.Length();
      // With a face normal of (1, 0, 0) and the other car straight along z, the sum is (1, 0, 6),
      // which becomes about (0.16, 0, 0.99) once brought back to unit length.
      if (distance > 0.0f) record.normal += apart * (kSeparatingPull / distance);
      const float length = record.normal.Length();
      if (length > 0.0f) record.normal *= 1.0f / length;
      record.type = 6;
      record.other = object;
    } else if (object != nullptr && object->IsLoose()) {
      record.type = object->kind;
      record.other = object;
    } else {
      // Whatever is neither a car nor loose counts as scenery. Here other holds a material instead
      // of an object, so the type must be checked before it is cast.
      record.type = 9;
      record.other = touch.material;
      record.polygon = touch.face;
      record.mesh = touch.mesh;
    }
    // Measured after the normal has its final direction, since for cars it was changed above.
    // Positive when the feeler's end lies behind the touched face.
    record.depth = (touch.point - feeler).Dot(record.normal);

    float normalSpeed = 0.0f;
    // Starts with this car's share and gains the other party's. Scenery adds nothing and keeps a
    // zero velocity, so it acts as an immovable body.
    float inverseMassSum = 0.0f;
    Vector3 tangential;
    Vector3 velocity;
    ContactResponse(record.point, record.normal, normalSpeed, inverseMassSum, tangential, velocity);
    Vector3 otherVelocity;
    if (other != nullptr) {
      float otherSpeed = 0.0f;
      float otherInverse = 0.0f;
      Vector3 otherTangential;
      other->ContactResponse(record.point, record.normal, otherSpeed, otherInverse, otherTangential, otherVelocity);
      inverseMassSum += otherInverse;
    } else if (record.type <= CollisionObject::kPart && object != nullptr && object->Body() != nullptr) {
      float otherInverse = 0.0f;
      BodyTerms(object->Body()->body, record.point, record.normal, otherVelocity, otherInverse);
      inverseMassSum += otherInverse;
    }
    record.otherVelocity = otherVelocity;
    float sliding = 0.0f;
    float normalImpulse = 0.0f;
    if (!ResolveImpulse(record, velocity - otherVelocity, inverseMassSum, friction, sliding, normalImpulse)) {
      // The record stays in the list with no impulse: parties that are already parting may still
      // overlap, and the position correction needs the depth.
      record.impulse = 0.0f;
      continue;
    }
    if (other != nullptr && other->ControlKind() == 2) record.impulse *= other->RemoteImpulseShare(lastUpdateTime);
    // Cars scrape on each other, and on the scenery where its surface sparks.
    const TerrainMaterial* surface = record.type == 9 ? SceneryMaterial(record) : nullptr;
    if (record.type == 6 || (surface != nullptr && surface->sparks)) {
      // Sliding and pressing both feed the scrape, less a floor of 0.1 that silences light
      // touches. Sliding at 64 with a normal impulse of 1024 gives 0.5 + 0.5 - 0.1 = 0.9.
      const float intensity = std::min(sliding / 128.0f + normalImpulse / 2048.0f - 0.1f, 1.0f);
      // One scrape is kept per pass, the strongest, with its place and pitch taken from the same
      // contact.
      if (intensity > 0.0f && intensity > scrapeIntensity) {
        scrapeIntensity = intensity;
        orientation.TransformTransposed(record.point - position, scrapePoint);
        scrapePitch = sliding / 256.0f + 0.875f;
      }
    }
  }
}

// Works in body axes, where the inertia is a plain value per axis. The impulse carries a sign:
// UpdateCollisions flips it before handing the same record to the second car.
void Vehicle::ApplyContact(ContactRecord& record, bool damage) {
  Vector3 r;
  orientation.TransformTransposed(record.point - position, r);
  Vector3 direction;
  orientation.TransformTransposed(record.direction, direction);
  const Vector3 J = direction * record.impulse;
  const float magnitude = std::fabs(record.impulse);
  if (!std::isfinite(magnitude)) return;
  // Keeps the hardest hit of a burst: a weaker one replaces it only after more than 0.25 seconds.
  if (magnitude > lastHit.impulse || lastUpdateTime - lastHit.time > 0.25) lastHit = {lastUpdateTime, magnitude, r};
  localVelocity += J * inverseMass;
  // The body-axis velocity is the one changed, so the world velocity is derived from it again at
  // once; the steps below and later contacts read it.
  orientation.Transform(localVelocity, worldVelocity);
  Vector3 turn;
  turn.Cross(r, J);
  const std::array<float, 3>& inertia = body.params.inertia;
  localAngularVelocity += {turn.x / inertia[0], turn.y / inertia[1], turn.z / inertia[2]};
  if (ControlKind() == 0)
    Linked<VehicleParts>().DamagePlayerModel(
        *this, {PlayerDamage::kImpact, 0, 0.0f, record.point, record.direction * (kPlayerForce * record.impulse)});
  if (ControlKind() == 2)
    Linked<VehicleNet>().AddVehicleSampleVelocity(Owner().Id(), record.direction * (kRemoteContactShare * record.impulse * inverseMass));
  if (ControlKind() == 1 && record.type == 6) Owner().AI().OnCarContact(r.x, r.y, r.z);
  // Comes last, so that parts knocked loose start from the velocity the car has after the impact.
  if (damage) ApplyImpactDamage(r, direction, record);
}

// Works in stages: pose the box, run the queries, gather the contacts, then apply them one by one.
// Gathering ends before anything is applied, so the feelers' impulses all come from the velocities
// before this pass changed them.
void Vehicle::UpdateCollisions() {
  // Reset ahead of the early return, so that a car with no pass this time does not keep an old
  // wall touch or scrape.
  wallTouched = false;
  scrapeIntensity = 0.0f;
  scrapePitch = 1.0f;
  scrapePoint = {};
  const std::int32_t kind = ControlKind();
  // A remote car meets only the scenery here (the local cars meet it in
  // their own passes), its feelers a little behind its received pose.
  const bool remote = kind == 2;
  if (kind != 0 && kind != 1 && !(remote && RemoteContactsDue())) return;
  CarCollisionBox& box = PosedCollisionBox();
  if (remote) box.SetPose(position - worldVelocity * kRemoteLookBack, orientation);
  Instance& instance = box.Get();
  // Old touches and the list of touched objects must go before the queries fill them again, or
  // GatherContacts would read touches from an earlier pose.
  ClearInstanceCollisionPoint(instance, kAllCollisionPoints);
  ContactList& contacts = SharedContactList();
  contacts.Clear();
  TouchedObjects().clear();
  SearchGrid& grid = Linked<SearchGrid>();
  if (!remote) grid.QueryVehicleContacts(*this, position, ContactRadius());
  // A car that has hardly moved skips the scenery query and so gets no scenery contact from it in
  // this pass, which also spares a standing car repeated pushes.
  if ((position - sceneryCheckPoint).LengthSquared() > kMinSceneryMoveSquared) {
    sceneryCheckPoint = position;
    grid.QueryInstances(instance, position, collisionRadius);
  }
  GatherContacts();
  const std::size_t count = contacts.Count();
  if (count == 0) return;
  ShareAmongContacts(contacts);
  const bool extra = IsExtraCar(*this);
  for (std::size_t k = 0; k < count; ++k) {
    ContactRecord& record = contacts[k];
    TRACE(2, "Contact: slot %d at %.3f s: type %d feeler %d impulse %.1f depth %.3f speed %.1f", Owner().Id(),
          lastUpdateTime, record.type, record.feeler, record.impulse, record.depth, Speed());
    // Types up to 6 carry a collision object, higher ones a material, which must not be read as an
    // object.
    auto* object = const_cast<CollisionObject*>(static_cast<const CollisionObject*>(
        record.type <= 6 ? record.other : nullptr));
    Vehicle* other = record.type == 6 ? CarOf(object) : nullptr;
    // The safety car takes neither impulse nor correction from another car, but the other car
    // still gets its own half. The tests further down do the same when the safety car is the
    // second party.
    if (!(record.type == 6 && extra)) ApplyContact(record, true);
    if (remote) {
      if (record.type == 9) lastRemoteWallTime = lastUpdateTime;
      ApplyPositionCorrection(record);
      continue;
    }
    const float m = std::fabs(record.impulse);
    // The same direction with the sign turned gives the other party the equal and opposite push.
    // The size was saved first, for the sound and the wall marks.
    record.impulse = -record.impulse;
    float strength = 0.0f;
    std::int32_t sound = -1;
    std::int32_t otherParty = record.type + kObjectParty;
    bool marks = false;
    float otherMass = 0.0f;
    if (record.type <= CollisionObject::kPart && object != nullptr && object->Body() != nullptr) {
      LooseContact push;
      push.magnitude = record.impulse;
      push.direction = record.direction;
      push.position = record.point;
      push.point = record.point;
      push.normal = record.normal;
      object->ApplyContact(push, static_cast<float>(lastUpdateTime));
      otherMass = static_cast<float>(object->Body()->body.mass);
      strength = ContactSoundStrength(record.type, m, otherMass);
      sound = kObjectSound;
    } else if (other != nullptr) {
      if (!IsExtraCar(*other)) other->ApplyContact(record, true);
      otherMass = other->mass;
      strength = ContactSoundStrength(record.type, m, otherMass);
      sound = Varied(kCarSound, strength);
      otherParty = other->Owner().Id();
      VehiclePresentation& graphics = Linked<VehiclePresentation>();
      marks = graphics.MarksAllowed(Owner()) && graphics.MarksAllowed(other->Owner());
    } else if (record.type == 9) {
      const TerrainMaterial* material = SceneryMaterial(record);
      if (TouchesWallFoot(record)) wallTouched = true;
      // Scenery has no mass to give. otherMass stays 0, so the sharing below is skipped and the
      // car takes the whole depth.
      strength = ContactSoundStrength(record.type, m, 0.0f);
      sound = material != nullptr ? material->soundSlots[TerrainMaterial::kCollisionSound] : kScenerySound;
      // Only the two stock sounds have variants to choose from; a material's own sound is played
      // as it is.
      if (sound == kScenerySound || sound == kCarSound) sound = Varied(sound, strength);
      const bool scraping = material != nullptr && material->scraping;
      if (scraping) otherParty = kMarkingSceneryParty;
      marks = record.feeler >= 0 && scraping && Linked<VehiclePresentation>().MarksAllowed(Owner());
      if (record.feeler >= 0 && record.feeler < kWheelCount && m > damage.WallSkidThresh && material != nullptr &&
          material->wallSkids)
        LayWallMark(record, m);
    }
    if (marks && record.slidingSpeed * record.slidingSpeed > kMarkingSlideSquared) MarkBody(record);
    if (sound >= 0 && strength > 0.01f) {
      // When several contacts want the same sound, one that is no stronger than the pending one is
      // dropped.
      if (strength > sounds.PendingGain(sound)) {
        Vector3 local;
        orientation.TransformTransposed(record.point - position, local);
        sounds.PlayEventAt(sound, kSoundChannel, strength, 1.0f, local);
        sounds.RecordSoundEvent(sound, kSoundChannel, strength, 1.0f, otherParty);
      }
    }
    // The depth is shared by the masses: the lighter party moves further.
    float share = 0.0f;
    if (record.type <= 6 && otherMass > 0.0f) {
      // A car of 600 against one of 200 at depth 0.1 passes on 0.1 * 600 / 800 = 0.075 and moves
      // 0.025 itself.
      share = record.depth * mass / (mass + otherMass);
      record.depth -= share;
    }
    if (!(record.type == 6 && extra)) ApplyPositionCorrection(record);
    if (object != nullptr && share != 0.0f && !(other != nullptr && IsExtraCar(*other))) {
      LooseContact moved;
      moved.normal = record.normal;
      // Negative because the normal points towards this car and the other party has to go the
      // opposite way.
      moved.separation = -share;
      object->ApplyDisplacement(moved);
    }
  }
  if (scrapeIntensity > 0.0f) {
    sounds.scrapingGain = scrapeIntensity;
    sounds.scrapingPitch = scrapePitch;
    sounds.scrapingPosition = scrapePoint;
  }
  if (const TrackWaypoint* w = NearestWaypoint()) {
    // Judged against the way to the nearest waypoint, not the car's own heading, so a wall counts
    // when it blocks the route even if the car has spun. The flag is only ever set here, not
    // cleared.
    Vector3 ahead = w->position - position;
    const float length = ahead.Length();
    if (length > 0.0f) {
      ahead *= 1.0f / length;
      for (std::size_t k = 0; k < count; ++k)
        if (contacts[k].type == 9 && contacts[k].normal.Dot(ahead) < kHeadOn) headOnWall = true;
    }
  }
}
