// How a car takes damage from an impact: engine, aero losses, wings, wheels
// and numbered parts that come off, and the repair that undoes some of it.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/text/textutil.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/car/vehicleparts.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/links/profilelink.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/location/contactrecord.h"
#include "vehicle/slots/slot.h"
#include "world/objects/collisionobjects.h"
#include "world/objects/collisionobjectstate.h"

namespace {

// One numbering serves the whole detachedParts mask: 0 to 3 are the wheels, 4 and 5 the wings, 6
// to 17 the numbered parts. kPartNumbers is the end of that range, not the count of numbered
// parts.
constexpr std::int32_t kFrontWing = 4;
constexpr std::int32_t kRearWing = 5;
constexpr std::int32_t kFirstNumberedPart = 6;
constexpr std::int32_t kPartNumbers = 18;
constexpr float kImpulseScale = 0.01f;
// A full aero hit adds one step, so two of them reach the cap: 0.225 + 0.225 = 0.45 above the
// undamaged drag.
constexpr float kDragStep = 0.225f;
constexpr float kDragCap = 0.45f;
constexpr float kLightDrag = 0.15f;
constexpr float kHeavyDrag = 0.3f;
// The smallest normal float above zero: a timer set to it has all but run out, yet still counts as
// positive.
constexpr float kSmallestLife = 1.1754944e-38f;
constexpr std::int32_t kWheelLost = 6;
constexpr std::int32_t kInvulnerabilityAid = 5;
constexpr std::int32_t kAutoPitAid = 10;
// Pit states the damage reads, and the crew's full repair.
constexpr std::int32_t kRequestedState = 1;
constexpr std::int32_t kInPitLaneState = 2;
constexpr std::int32_t kRepairEverything = 2;

// With heightAndLengthOnly the sideways distance is dropped, so a hit near either tip of a wing
// counts like one at its middle.
float SquaredDistance(const Vector3& a, const std::array<float, 3>& b, bool heightAndLengthOnly) {
  const float dx = heightAndLengthOnly ? 0.0f : a.x - b[0];
  const float dy = a.y - b[1];
  const float dz = a.z - b[2];
  return dx * dx + dy * dy + dz * dz;
}

// The share of an impact a part at squared distance L takes; 0 beyond the radius.
float Reach(float L, float radiusSquared, float s) {
  // Written as a negated test so that a NaN distance also gives 0; the second test keeps the
  // division below from a zero radius.
  if (!(L < radiusSquared) || !(radiusSquared > 0.0f)) return 0.0f;
  // The fall-off is linear in the squared distance, so it is slow near the part: at half the
  // radius L / radiusSquared is 0.25 and the part still takes 75% of s.
  return (1.0f - L / radiusSquared) * s;
}

// Aero damage by where along the car (body axes, z to the rear) the hit was.
PlayerDamage::Kind AeroZone(float z) {
  if (z < -1.0f) return PlayerDamage::kAeroFront;
  return z < 1.0f ? PlayerDamage::kAeroSide : PlayerDamage::kAeroRear;
}

// Layout 1 drives all the wheels, 2 the front pair (0 and 1), and other values the rear pair (2
// and 3).
bool DrivenWheel(std::int32_t layout, std::int32_t wheel) {
  if (layout == 1) return true;
  return layout == 2 ? wheel < 2 : wheel >= 2;
}

}  // namespace

// A wheel's loss is kept twice, in its attached flag and in its mask bit, and either one makes it
// count as gone. Numbers out of range count as not attached, so callers skip them.
bool Vehicle::PartAttached(std::int32_t part) const {
  if (part < 0 || part >= kPartNumbers) return false;
  if (part < kWheelCount && !wheels[static_cast<std::size_t>(part)].attached) return false;
  return (detachedParts & (1u << part)) == 0;
}

// Decides by who drives: kind 0 by the player's aids, kind 1 by the profile's AI damage mode.
// Other kinds take damage unless the car is the safety car.
bool Vehicle::SparedDamage() {
  if (Owner().isSafetyCar != 0) return true;
  if (ControlKind() == 0) {
    // The player's car is spared by its own aid, and while the automatic pit
    // lane aid drives it down the pit lane.
    VehicleParts& parts = Linked<VehicleParts>();
    if (parts.PlayerAidLevel(*this, kInvulnerabilityAid) != 0) return true;
    return Owner().pit.inPitLane && parts.PlayerAidLevel(*this, kAutoPitAid) != 0;
  }
  if (ControlKind() == 1) {
    const std::int32_t mode = Linked<VehicleProfile>().AIDamageMode();
    return mode == 1 || mode == 3;
  }
  return false;
}

// Point and direction are in body axes about the car's position. The scaled impact s sets both how
// far damage reaches and how hard it is there; each part then compares its own share with its
// thresholds.
void Vehicle::ApplyImpactDamage(const Vector3& localPoint, const Vector3& localDirection,
                                 const ContactRecord& record) {
  if (SparedDamage()) return;
  // The impulse arrives negative when this car is the second party of a contact, since
  // UpdateCollisions flips its sign, so just its size is used.
  const float magnitude = std::fabs(record.impulse);
  if (!std::isfinite(magnitude)) return;
  const bool player = ControlKind() == 0;
  VehicleParts& parts = Linked<VehicleParts>();
  const float s = magnitude * Linked<VehicleProfile>().DamageMultiplier() * kImpulseScale;
  const DamageDefinition& d = damage;
  // The reach grows with the impact up to RadiusMax. With RadiusAdd 0.5, RadiusMult 0.1 and
  // RadiusMax 2, s = 5 reaches 1.0 and anything from s = 15 reaches 2.
  const float radius = std::min(d.RadiusAdd + s * d.RadiusMult, d.RadiusMax);
  const float radiusSquared = radius * radius;
  if (s > d.Engine) DamageEngine();
  // AeroMin is compared with the raw impulse, while the engine and the part thresholds use the
  // scaled s. The profile's damage multiplier therefore shifts those but not this one.
  if (magnitude > d.AeroMin) {
    const float a = std::min(d.AeroDiv * s, 1.0f);
    ApplyAeroDamage(a);
    if (player) parts.DamagePlayerModel(*this, {AeroZone(localPoint.z), 0, a, {}, {}});
    RecordDeformation(localPoint, localDirection * std::sqrt(std::min(d.VertMult * a, 1.0f)));
    Linked<VehicleRaceControl>().UpdateRepairRequest(Owner(), true);
  }

  // Takes the part off the car first, then throws a loose object in its place with the car's pose,
  // a share of its velocity and some random scatter.
  const auto loosen = [&](std::int32_t part, std::int32_t looseKind, const PartPhysics& physics, float velocityShare) {
    DetachPart(part);
    CollisionObjectState state;
    state.time = static_cast<float>(lastUpdateTime);
    state.kind = looseKind;
    state.position = position + Vector3{randomSource.NextSigned(), randomSource.NextSigned(), randomSource.NextSigned()} * 0.2f;
    Quaternion::FromMatrix(orientation, state.orientation);
    // Wings and wheels keep the car's full velocity and numbered parts 0.3 of it. The fixed 5 in
    // the height term throws the piece upwards.
    state.velocity = worldVelocity * velocityShare +
                     Vector3{2.0f * randomSource.NextSigned(), 5.0f + 2.0f * randomSource.NextUnit(),
                             2.0f * randomSource.NextSigned()};
    state.angularVelocity = {randomSource.NextSigned(), randomSource.NextSigned(), randomSource.NextSigned()};
    // The object list counts within a kind, not by the car's part number: part 8 becomes numbered
    // part 2, part 5 becomes wing 1, and a wheel keeps its number.
    std::int32_t index = part - kFirstNumberedPart;
    if (looseKind == CollisionObject::kWheel) {
      index = part;
      // A wheel rolls on as it turned on the car (a forward spin turns it
      // about the car's -x axis).
      Vector3 axle;
      orientation.Transform({-wheels[static_cast<std::size_t>(part)].spin, 0.0f, 0.0f}, axle);
      state.angularVelocity += axle;
    }
    if (looseKind == CollisionObject::kWing) index = part - kFrontWing;
    Linked<CollisionObjects>().DetachVehiclePart(looseKind, physics, Owner().Id(), index, state);
  };

  // The references point into this car's damage definition, so the table copies nothing and must
  // not outlive the call.
  const struct {
    std::int32_t part;
    float detach;
    float chance;
    const std::array<float, 3>& where;
    const PartPhysics& physics;
  } wings[2] = {{kFrontWing, d.FrontWingDetach, d.FrontWingRandom, d.FrontWingPos, d.FrontWing},
                {kRearWing, d.RearWingDetach, d.RearWingRandom, d.RearWingPos, d.RearWing}};
  for (const auto& wing : wings) {
    // A part already off is passed over, so it cannot be thrown a second time.
    if (!PartAttached(wing.part)) continue;
    // The force test comes first, so a random number is drawn only for a wing hit hard enough to
    // come off.
    if (Reach(SquaredDistance(localPoint, wing.where, true), radiusSquared, s) > wing.detach &&
        randomSource.NextUnit() < wing.chance)
      loosen(wing.part, CollisionObject::kWing, wing.physics, 1.0f);
  }
  for (std::int32_t n = 0; n < DamageDefinition::kPartCount; ++n) {
    const auto k = static_cast<std::size_t>(n);
    if (!PartAttached(kFirstNumberedPart + n)) continue;
    if (Reach(SquaredDistance(localPoint, d.PartPos[k], false), radiusSquared, s) > d.PartDetach[k] &&
        randomSource.NextUnit() < d.PartRandom[k])
      loosen(kFirstNumberedPart + n, CollisionObject::kPart, d.Parts[k], 0.3f);
  }
  // Sharp debris (a wing or a part) cuts a tyre more easily than a dull knock.
  const bool sharp = record.type == CollisionObject::kWing || record.type == CollisionObject::kPart;
  // The first value is the share of the impact needed for a cut, the second the chance of one.
  const std::array<float, 2>& cut = sharp ? d.TireCutSharp : d.TireCutDull;
  for (std::int32_t w = 0; w < kWheelCount; ++w) {
    const Wheel& wheel = wheels[static_cast<std::size_t>(w)];
    if (!PartAttached(w)) continue;
    const float q = Reach(SquaredDistance(localPoint, {wheel.mount.x, wheel.mount.y, wheel.mount.z}, false),
                          radiusSquared, s);
    if (!(q > 0.0f)) continue;
    if (q > d.WheelBend) {
      // A wheel that comes off may take the engine and its suspension parts with it, and skips the
      // bending and tyre cut below. One that survives the draw goes on to both.
      if (q > d.WheelDetach && randomSource.NextUnit() < d.WheelRandom) {
        loosen(w, CollisionObject::kWheel, d.Wheels[static_cast<std::size_t>(w)], 1.0f);
        if (DrivenWheel(body.params.driveLayout, w)) DamageEngine();
        DetachSuspensionParts(w);
        continue;
      }
      if (player) {
        // Runs from 0 at the bend threshold to 1 at the detach threshold: with 2 and 4, q = 3
        // bends by 0.5. The cap serves a wheel hit beyond WheelDetach that stayed on by chance.
        const float bend = std::min((q - d.WheelBend) / (d.WheelDetach - d.WheelBend), 1.0f);
        parts.DamagePlayerModel(*this, {PlayerDamage::kBendWheel, w, bend, {}, {}});
      }
    }
    if (player && q > cut[0] && randomSource.NextUnit() < cut[1])
      parts.DamagePlayerModel(*this, {PlayerDamage::kCutTyre, w, 0.0f, {}, {}});
  }
}

// Finds the numbered parts whose graphics instance bears the name given for this wheel's
// suspension, and takes off all that match. They go through DetachPart alone, so no loose object
// is thrown for them.
void Vehicle::DetachSuspensionParts(std::int32_t wheel) {
  const DamageDefinition::InstanceName* names[kWheelCount] = {&damage.FLSuspIns, &damage.FRSuspIns,
                                                               &damage.RLSuspIns, &damage.RRSuspIns};
  const char* suspension = names[static_cast<std::size_t>(wheel)]->data();
  if (suspension[0] == '\0') return;
  VehiclePresentation& graphics = Linked<VehiclePresentation>();
  for (std::int32_t n = 0; n < DamageDefinition::kPartCount; ++n) {
    const char* name = graphics.PartInstanceName(Owner(), n);
    if (name != nullptr && StrIEqual(name, suspension)) DetachPart(kFirstNumberedPart + n);
  }
}

void Vehicle::ApplyAeroDamage(float amount) {
  BodyParameters& p = body.params;
  const float undamaged = p.undamagedDrag;
  // Drag carries the damage from hit to hit, and the limits below are measured on its total. One
  // full hit (+0.225) passes the light limit of 0.15; a second (+0.45) passes the heavy one of
  // 0.3.
  p.dragCoefficient = std::min(p.dragCoefficient + kDragStep * amount, undamaged + kDragCap);
  if (p.dragCoefficient > undamaged + kLightDrag) {
    aeroSeverity = std::max(aeroSeverity, 1);
    // Halves the gap to the wingless downforce at each hit past the light limit: from 3 with a
    // wingless 1 it falls to 2. The min keeps a value already below the wingless one from rising.
    p.downforce = std::min(p.downforce, 0.5f * (p.downforce + p.noWingDownforce));
  }
  if (p.dragCoefficient > undamaged + kHeavyDrag) p.downforce = p.noWingDownforce;
  BuildPerformanceTables(false);
}

// Keeps the books for a lost part: mask, graphics, severity and the player's model. It throws no
// loose object. A numbered part changes just the mask and the graphics.
void Vehicle::DetachPart(std::int32_t part) {
  if (part < 0 || part >= kPartNumbers) return;
  detachedParts |= 1u << part;
  Linked<VehiclePresentation>().ApplyPartStates(Owner(), detachedParts);
  if (part < kWheelCount) {
    Owner().Rules().NoteRetirementReason(kWheelLost);
    // The flag must follow the mask bit, because NeedsRepair and DamageLevel look at the flag.
    wheels[static_cast<std::size_t>(part)].attached = false;
    // A car already in the pit lane or its box has the crew put it back on.
    if (Owner().pit.state >= kInPitLaneState) Linked<VehicleRaceControl>().RaiseRepairLevel(Owner(), kRepairEverything);
    // A lost wheel ranks above aero damage. Later aero hits raise severity with a max, so they
    // cannot bring it back to 1, and Repair clears only a 1.
    aeroSeverity = 2;
    if (ControlKind() == 0)
      Linked<VehicleParts>().DamagePlayerModel(*this, {PlayerDamage::kLoseWheel, part, 0.0f, {}, {}});
    return;
  }
  if (part == kFrontWing || part == kRearWing) {
    Linked<VehicleRaceControl>().UpdateRepairRequest(Owner(), true);
    aeroSeverity = std::max(aeroSeverity, 1);
    // Losing either wing drops the downforce to the wingless value at once, whatever the drag
    // says.
    body.params.downforce = body.params.noWingDownforce;
    BuildPerformanceTables(false);
    if (ControlKind() == 0)
      Linked<VehicleParts>().DamagePlayerModel(
          *this, {part == kFrontWing ? PlayerDamage::kLoseFrontWing : PlayerDamage::kLoseRearWing, 0, 0.0f, {}, {}});
  }
}

// Records the loss without a threshold or a chance, and without throwing an object as
// ApplyImpactDamage does.
void Vehicle::PartCameOff(std::int32_t part) { DetachPart(part); }

// The wings go back on in any repair, the wheels only on request and for kinds 0 and 1. Numbered
// parts stay off, as their mask bits are not cleared.
void Vehicle::Repair(bool reattachWheels) {
  detachedParts &= ~((1u << kFrontWing) | (1u << kRearWing));
  if (aeroSeverity == 1) aeroSeverity = 0;
  BodyParameters& p = body.params;
  // Takes away half of the extra drag, so repeated repairs approach the undamaged value without
  // reaching it at once: 0.4 over becomes 0.2, then 0.1.
  p.dragCoefficient += 0.5f * (p.undamagedDrag - p.dragCoefficient);
  p.downforce = p.withWingsDownforce;
  if (reattachWheels && (ControlKind() == 0 || ControlKind() == 1)) {
    for (std::int32_t w = 0; w < kWheelCount; ++w) {
      wheels[static_cast<std::size_t>(w)].attached = true;
      detachedParts &= ~(1u << w);
    }
  }
  if (ControlKind() == 0)
    Linked<VehicleParts>().DamagePlayerModel(*this, {PlayerDamage::kRepair, 0, reattachWheels ? 1.0f : 0.0f, {}, {}});
  // The body's dents: a full repair with the wheels, the deepest ones only
  // without; the wings (and wheels) go back on.
  VehiclePresentation& graphics = Linked<VehiclePresentation>();
  // The graphics come after the mask has been changed, so that the part states passed next already
  // show the wings and wheels back on.
  graphics.RepairDamage(Owner(), lastUpdateTime, reattachWheels);
  graphics.ApplyPartStates(Owner(), detachedParts);
  BuildPerformanceTables(false);
  if (!NeedsRepair() || Owner().pit.state == kRequestedState)
    Linked<VehicleRaceControl>().UpdateRepairRequest(Owner(), false);
}

// Numbered parts are left out because Repair does not restore them; counting them would keep the
// request open after the crew had finished. Leftover drag does not count either.
bool Vehicle::NeedsRepair() const {
  constexpr std::uint32_t kRepairableParts = 0xFu | (1u << kFrontWing) | (1u << kRearWing);
  bool wheelOff = false;
  for (const Wheel& wheel : wheels) wheelOff = wheelOff || !wheel.attached;
  return wheelOff || (detachedParts & kRepairableParts) != 0 || aeroSeverity == 1;
}

float Vehicle::BodyDamage() const {
  const BodyParameters& p = body.params;
  // The extra drag as a share of its cap, so 0.225 over gives 0.5. A measure that is not finite
  // reads as no damage.
  const float measure = (p.dragCoefficient - p.undamagedDrag) / kDragCap;
  return std::isfinite(measure) ? std::clamp(measure, 0.0f, 1.0f) : 0.0f;
}

float Vehicle::DamageLevel() const {
  for (const Wheel& wheel : wheels)
    if (!wheel.attached) return 1.0f;
  return BodyDamage();
}

// Does nothing when the profile's failure rate is 0. The player's wear goes to the player's model;
// an AI car's engine timer is cut to almost nothing, but one already at zero or below is left as
// it is.
void Vehicle::DamageEngine() {
  if (Linked<VehicleProfile>().FailureRate() == 0) return;
  if (ControlKind() == 0) Linked<VehicleParts>().DamagePlayerModel(*this, {PlayerDamage::kWearEngine, 0, 0.0f, {}, {}});
  float& life = upkeep.failureTimers[VehicleUpkeep::kEngine];
  if (ControlKind() == 1 && life > 0.0f) life = kSmallestLife;
}
