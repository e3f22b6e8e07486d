// Parts of a car coming off and going back on: a detached part leaves the
// car for the scene, where the loose-object simulation moves it; attached
// again it returns to its place on the car. The 18 part states are what
// the network and the replay carry.
#include <cstring>
#include <strings.h>

#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/meshes/meshops.h"
#include "foundation/base/link.h"
#include "vehiclegfx/vehiclegraphics.h"
#include "world/objects/collisionobjects.h"

namespace {

// Part events number the wheels from 0, then the wings, then the debris. They are also the bit
// positions in the part states, so renumbering them changes what stored states mean.
constexpr std::int32_t kFrontWingEvent = 4;
constexpr std::int32_t kRearWingEvent = 5;
constexpr std::int32_t kFirstDebrisEvent = 6;
// Far below any track: a part waits there until the loose-object simulation
// places it (a finite depth keeps the scene's bounds finite).
constexpr float kOutOfSightHeight = -1.0e6f;
// The part configuration code: a base by whether the front wing exists, a
// step for the rear wing, and a (negative) step for a registered named part.
constexpr std::int32_t kConfigWithFrontWing = 0x60;
constexpr std::int32_t kConfigWithoutFrontWing = 0x40;
constexpr std::int32_t kConfigRearWing = 0x10;
constexpr std::int32_t kConfigNamedPart = -0x08;

// Needs an instance, so a part the car never had does not count as detached; this is not simply
// the opposite of IsAttached.
bool Detached(const GraphicsPart& part) { return part.instance != nullptr && !part.attached; }

}  // namespace

// Does nothing for a part that is missing or already off, or when the car has no root. The stored
// position and angles are left untouched, because AttachPart needs them to put the part back.
void VehicleGraphics::DetachPart(GraphicsPart& part) {
  if (!part.IsAttached() || root.instance == nullptr) return;
  Instance& instance = *part.instance;
  // Where the part is in the world now: the car's pose carrying its own.
  Vector3 place, angles;
  GetInstancePose(instance, &place.x, &place.y, &place.z, &angles.x, &angles.y, &angles.z);
  Matrix3 own, world;
  Matrix3::FromAngles(angles, own);
  world.Multiply(root.orientation, own);
  world.ToEuler(angles);
  Vector3 worldPlace;
  root.orientation.TransformPoint(root.position, place, worldPlace);
  // The parent is noted before the instance is unhooked, so that AttachPart can hang it in the
  // same place.
  part.home = instance.parent;
  if (part.home != nullptr) DetachInstance(*part.home, instance, false);
  part.attached = false;
  ShowInstance(instance, 1, 1, 0);
  for (const std::unique_ptr<Mesh>& mesh : instance.meshes) SetMeshShadowTexture(*mesh, true);
  // Only the height is replaced; x, z and the angles are the part's real ones in the world.
  SetInstancePose(instance, worldPlace.x, kOutOfSightHeight, worldPlace.z, angles.x, angles.y, angles.z);
  SetViewMode(viewMode, true);
}

void VehicleGraphics::AttachPart(GraphicsPart& part) {
  if (!Detached(part) || root.instance == nullptr) return;
  Instance& instance = *part.instance;
  // Taken out of the loose-object simulation first, so that it no longer moves a part that is back
  // on the car.
  Linked<CollisionObjects>().RemoveInstance(&instance);
  // A part with no recorded parent goes on the car's root.
  AttachInstance(part.home != nullptr ? *part.home : *root.instance, instance);
  part.home = nullptr;
  // The stored pose is relative to the car, so it is set once the instance hangs there again.
  SetInstancePose(instance, part.position.x, part.position.y, part.position.z, part.angles.x, part.angles.y,
                  part.angles.z);
  part.attached = true;
  SetViewMode(viewMode, true);
}

void VehicleGraphics::DetachWheel(std::int32_t n) {
  if (n < 0 || n >= kWheelCount) return;
  WheelGraphics& wheel = wheels[static_cast<std::size_t>(n)];
  DetachPart(wheel.tyre);
  SetWheelSpinLevel(n, 0.0f);
  DetachPart(wheel.spindle);
  // The spindle comes off with the tyre but is not seen lying about. DetachPart shows what it
  // detaches, so the hiding has to come after it.
  if (wheel.spindle.instance != nullptr) HideInstance(*wheel.spindle.instance);
  SetViewMode(viewMode, true);
}

void VehicleGraphics::AttachWheel(std::int32_t n) {
  if (n < 0 || n >= kWheelCount) return;
  WheelGraphics& wheel = wheels[static_cast<std::size_t>(n)];
  AttachPart(wheel.tyre);
  AttachPart(wheel.spindle);
  // Undoes the hiding done by DetachWheel; AttachPart does not show the instance itself.
  if (wheel.spindle.instance != nullptr) ShowInstance(*wheel.spindle.instance, 1, 1, 0);
  SetViewMode(viewMode, true);
}

void VehicleGraphics::DetachDebris(std::int32_t n) {
  if (n >= 0 && n < kDebrisCount) DetachPart(debris[static_cast<std::size_t>(n)]);
}

void VehicleGraphics::AttachDebris(std::int32_t n) {
  if (n >= 0 && n < kDebrisCount) AttachPart(debris[static_cast<std::size_t>(n)]);
}

// Needs no checks of its own, as AttachPart ignores parts that are missing or still on.
void VehicleGraphics::AttachAllParts() {
  AttachPart(frontWing);
  AttachPart(rearWing);
  for (WheelGraphics& wheel : wheels) {
    AttachPart(wheel.tyre);
    AttachPart(wheel.spindle);
  }
  for (GraphicsPart& part : debris) AttachPart(part);
}

// A wheel counts as off whenever its tyre is not attached, which includes a tyre without an
// instance; wings and debris count only if they have one. Events out of range read as not
// detached.
bool VehicleGraphics::IsPartDetached(std::int32_t event) const {
  if (event < 0 || event >= kPartEvents) return false;
  if (event < kWheelCount) return !wheels[static_cast<std::size_t>(event)].tyre.attached;
  if (event == kFrontWingEvent) return IsFrontWingDetached();
  if (event == kRearWingEvent) return IsRearWingDetached();
  return IsDebrisDetached(event - kFirstDebrisEvent);
}

bool VehicleGraphics::IsFrontWingDetached() const { return Detached(frontWing); }
bool VehicleGraphics::IsRearWingDetached() const { return Detached(rearWing); }

bool VehicleGraphics::IsDebrisDetached(std::int32_t n) const {
  return n >= 0 && n < kDebrisCount && Detached(debris[static_cast<std::size_t>(n)]);
}

// Follows the same rules as IsPartDetached and stops at the first part found off.
bool VehicleGraphics::AnyPartDetached() const {
  if (IsFrontWingDetached() || IsRearWingDetached()) return true;
  for (const WheelGraphics& wheel : wheels)
    if (!wheel.tyre.attached) return true;
  for (std::int32_t n = 0; n < kDebrisCount; ++n)
    if (IsDebrisDetached(n)) return true;
  return false;
}

// Acts only on a difference from the current state, so applying the same state repeatedly does not
// detach or move a part again.
void VehicleGraphics::SetPartDetached(std::int32_t event, bool detached) {
  if (event < 0 || event >= kPartEvents) return;
  if (event < kWheelCount) {
    const bool on = wheels[static_cast<std::size_t>(event)].tyre.attached;
    if (detached && on) DetachWheel(event);
    if (!detached && !on) AttachWheel(event);
    return;
  }
  GraphicsPart& part = event == kFrontWingEvent  ? frontWing
                       : event == kRearWingEvent ? rearWing
                                                 : debris[static_cast<std::size_t>(event - kFirstDebrisEvent)];
  // A missing part is not Detached, so this calls DetachPart for it, which returns at once.
  if (detached && !Detached(part)) DetachPart(part);
  if (!detached && Detached(part)) AttachPart(part);
}

// Bit n stands for event n: with wheel 0 and the front wing off the result is 1 | 1 << 4 = 0x11.
std::uint32_t VehicleGraphics::PartStateBits() const {
  std::uint32_t bits = 0;
  for (std::int32_t event = 0; event < kPartEvents; ++event)
    if (IsPartDetached(event)) bits |= 1u << event;
  return bits;
}

// The reverse of PartStateBits, working from storedPartStates. Clear bits matter too: 0x11 takes
// off wheel 0 and the front wing and puts every other part back on.
void VehicleGraphics::ApplyPartStates() {
  for (std::int32_t event = 0; event < kPartEvents; ++event)
    SetPartDetached(event, (storedPartStates & (1u << event)) != 0);
}

// Tells which parts the car has, not which are still on: it tests instances and the namedPart
// pointer, so a detached wing still counts. Both wings and a named part give 0x60 + 0x10 - 0x08 =
// 0x68; a car with none of them gives 0x40.
std::int32_t VehicleGraphics::GetPartConfigCode() const {
  if (root.instance == nullptr) return 0;
  std::int32_t code = frontWing.instance != nullptr ? kConfigWithFrontWing : kConfigWithoutFrontWing;
  if (rearWing.instance != nullptr) code += kConfigRearWing;
  if (namedPart != nullptr) code += kConfigNamedPart;
  return code;
}

// Keeps a pointer to the matching debris part's attached flag, so it follows later detaching and
// attaching, and is valid only while the debris array stays in place. A null or unknown name
// leaves no part registered.
void VehicleGraphics::RegisterNamedPart(const char* name) {
  namedPart = nullptr;
  if (name == nullptr) return;
  // The search ignores case and does not stop at a match, so the last of several parts with the
  // same name is the one registered.
  for (GraphicsPart& part : debris)
    if (part.instance != nullptr && strcasecmp(part.instance->name, name) == 0) namedPart = &part.attached;
}
