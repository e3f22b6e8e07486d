// Dents, repairs and the sides a car was hit from: the damage file names
// the parts that dent; every impact and repair becomes an event of each of
// them.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <strings.h>

#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "app/heightquery.h"
#include "foundation/base/link.h"
#include "world/heighttree/heighttree.h"
#include "world/terrain/reaction.h"
#include "world/terrain/trackeffects.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/vehiclegraphics.h"

namespace {

// How a deformable instance that is none of the named parts is re-centred.
constexpr std::int32_t kDeformableDetail = 9;
// Impacts faster than this (0.35 m/s) mark their side as heavily hit.
constexpr float kHeavyHitSpeedSquared = 0.1225f;
// The shower of sparks at an impact: particles, upward throw and spread.
constexpr float kImpactSparks = 20.0f;
constexpr float kImpactSparkLift = 4.0f;
constexpr float kImpactSparkSpread = 60.0f;
// A heavy impact also throws a few pieces of the car's own debris.
constexpr float kImpactDebris = 4.0f;

// A part that is off the car, or was hidden when captured, does not dent.
bool Usable(const GraphicsPart& part) { return part.IsAttached() && part.shownAtCapture; }

}  // namespace

// The slot's prepared definition wins over the vehicle list's entry. A car found in neither gives
// an empty name, which LoadDamageGraphics still passes to Read.
std::string VehicleGraphics::DamageFileName() const {
  std::string definition = owner_.preparedDefinition;
  if (definition.empty()) {
    const VehicleEntry* entry = vehicleList.Entry(owner_.entry.vehicleIndex);
    if (entry == nullptr) return {};
    definition = entry->hdvFile;
  }
  return DamageFileOfDefinition(definition);
}

// The root, wings and debris parts must be captured before this runs, because MakeDeformable
// matches names against them; a wing not yet filled in would get a separate part of its own.
void VehicleGraphics::LoadDamageGraphics() {
  FreeDeformables();
  damageSettings.Read(DamageFileName());
  for (std::int32_t w = 0; w < kWheelCount; ++w) {
    const DamageGraphicsSettings::Suspension& suspension = damageSettings.suspensions[static_cast<std::size_t>(w)];
    WheelGraphics& wheel = wheels[static_cast<std::size_t>(w)];
    // A wheel the damage file says nothing about keeps its present connection and suspension.
    if (suspension.hasConnection) wheel.suspensionConnection = suspension.connection;
    if (!suspension.instance.empty()) wheel.suspension = Find(suspension.instance.c_str());
  }
  for (const std::string& name : damageSettings.deformableNames) MakeDeformable(name);
  // The spheres are only needed while the deformables are made.
  damageSettings.restrictions.clear();
  damageSettings.forceFields.clear();
}

// Resolves a name in three steps: the root, then a wing or debris part, then any other instance
// Find returns. A name that leads nowhere is skipped silently.
void VehicleGraphics::MakeDeformable(const std::string& name) {
  if (root.instance == nullptr) return;
  GraphicsPart* part = nullptr;
  if (name == "SLOT") {
    part = &root;
  } else {
    // The wings come before the debris and the first usable match wins. Case is ignored here,
    // while "SLOT" above must match exactly.
    std::vector<GraphicsPart*> candidates{&frontWing, &rearWing};
    for (GraphicsPart& piece : debris) candidates.push_back(&piece);
    for (GraphicsPart* candidate : candidates)
      if (part == nullptr && candidate->instance != nullptr && Usable(*candidate) &&
          strcasecmp(candidate->instance->name, name.c_str()) == 0)
        part = candidate;
  }
  if (part == nullptr) {
    Instance* found = Find(name.c_str());
    if (found == nullptr) return;
    auto made = std::make_unique<GraphicsPart>();
    made->instance = found;
    made->Capture(true, true, kDeformableDetail);
    if (!Usable(*made)) return;
    part = made.get();
    // Moving the pointer leaves the part at its address, so part stays valid even when the vector
    // grows.
    deformableParts.push_back(std::move(made));
  }
  deformables.push_back(std::make_unique<Deformable>(*part, damageSettings));
}

void VehicleGraphics::FreeDeformables() {
  // The deformables go before the parts they were built on, so none outlives its part.
  deformables.clear();
  deformableParts.clear();
  directionStates = {};
}

// Leaves the side states alone; Reset clears those itself.
void VehicleGraphics::ResetDeformation() {
  for (const std::unique_ptr<Deformable>& deformable : deformables) deformable->Reset();
}

void VehicleGraphics::ApplyImpact(float time, const Vector3& point, const Vector3& velocity) {
  const Vector3 local = point - graphicalOffset;
  for (const std::unique_ptr<Deformable>& deformable : deformables) deformable->AddImpact(time, local, velocity);
  EmitImpactSparks(local, velocity, velocity.LengthSquared() > kHeavyHitSpeedSquared);
  // Eighths of a turn, from -4 to 4, are shifted by 10 so the remainder is never negative. A hit
  // along +x gives 0 and side 2, along +z 2 and side 4, along -z -2 and side 0; -4 and 4 both land
  // on side 6.
  const double turn = std::atan2(static_cast<double>(local.z), static_cast<double>(local.x));
  const auto side = static_cast<std::size_t>((std::lround(turn * 4.0 / std::numbers::pi) + 10) % kDirections);
  std::int32_t& state = directionStates[side];
  // A light hit never lowers a side already marked heavy. At 0.3 m/s the square is 0.09, a light
  // hit; at 0.4 m/s it is 0.16, a heavy one.
  state = velocity.LengthSquared() > kHeavyHitSpeedSquared ? kHeavyHit : std::max(state, static_cast<std::int32_t>(kLightHit));
}

void VehicleGraphics::PartialRepair(float time) {
  for (const std::unique_ptr<Deformable>& deformable : deformables) deformable->AddRepair(time, false);
  // Heavy sides drop to light, while light and unhit ones stay as they are.
  for (std::int32_t& state : directionStates) state = std::min(state, static_cast<std::int32_t>(kLightHit));
}

void VehicleGraphics::FullRepair(float time) {
  for (const std::unique_ptr<Deformable>& deformable : deformables) deformable->AddRepair(time, true);
  directionStates = {};
}

// Only the dents follow the time; the side states carry no times and are not recomputed.
void VehicleGraphics::ApplyDeformationAll(float time) {
  for (const std::unique_ptr<Deformable>& deformable : deformables) deformable->RecomputeTo(time);
}

void VehicleGraphics::EmitImpactSparks(const Vector3& local, const Vector3& velocity, bool heavy) const {
  Reaction* sparks = Linked<SpecialFX>().sparkReaction;
  // ownDebris is null on a track without debris, so a heavy hit may still throw sparks alone.
  Reaction* debris = heavy ? ownDebris.get() : nullptr;
  if (sparks == nullptr && debris == nullptr) return;
  Vector3 at, direction;
  // The point takes the root's rotation and position, the velocity its rotation only, so the
  // root's pose must be current.
  root.orientation.TransformPoint(root.position, local, at);
  root.orientation.Transform(velocity, direction);
  direction.NormaliseSafe();
  // Added after normalising, the lift outweighs the hit's direction at any speed: a level hit
  // along x becomes (1, 4, 0).
  direction.y += kImpactSparkLift;
  const HatPolygon* ground = nullptr;
  // Without a registered height tree the ground stays null and the particles are emitted all the
  // same.
  if (Link<HeightTree>::IsRegistered()) {
    HeightQuery query;
    query.Init(at.x, at.y, at.z, 0.0, nullptr);
    ground = Linked<HeightTree>().FindPolygon(query);
  }
  if (sparks != nullptr) sparks->Emit(at, kImpactSparks, direction, kImpactSparkSpread, ground);
  if (debris != nullptr) debris->EmitDebris(at, kImpactDebris, direction, kImpactSparkSpread, ground);
}
