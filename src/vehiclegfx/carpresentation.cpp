/*
 * Keeps one graphics object per slot id and passes the vehicles' calls on to it, while the
 * renderer's calls come in by position in the active list and are resolved to a slot through
 * DynMan. LoadGraphics has to run before a slot's setters have any effect: without a loaded root
 * they drop their values, and queries give a plain fallback answer. Questions about the shape of
 * the car's own model go through the stricter Described instead of Loaded. Setup selection and
 * saving bypass the graphics and go to the setup manager.
 */
#include "vehiclegfx/carpresentation.h"

#include "app/services/camera.h"
#include "engine/instances/instance.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "profile/content/vehiclelist.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/definition/garagecar.h"
#include "vehicle/definition/setupfileheader.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/genexpansion.h"
#include "vehiclegfx/setuplist.h"
#include "vehiclegfx/setupmanager.h"
#include "vehiclegfx/vehiclegraphics.h"
#include "world/objects/collisionobject.h"

CarPresentation::CarPresentation(VidMan& vidMan) : vidMan_(vidMan) {}

CarPresentation::~CarPresentation() = default;

// The detail combines the slot's control kind with the player's two detail settings, read at the
// time of the call, so a changed setting shows only once the description is expanded and loaded
// again.
std::string CarPresentation::ExpandGraphicsDescription(Slot& slot) {
  const VehicleEntry* vehicle = vehicleList.Entry(slot.entry.vehicleIndex);
  if (vehicle == nullptr) return {};
  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  const GenDetail detail{slot.ControlKind(), settings.playerDetail.value, settings.opponentDetail.value};
  std::string text;
  ExpandVehicleGenFile(text, *vehicle, slot.Id(), nullptr, &slot.entry.upgrades, detail);
  return text;
}

// Uses find rather than the index operator, so asking about an unknown slot adds no empty entry to
// the map. The result may still have no root when its load failed; callers that need a drawn car
// use Loaded.
VehicleGraphics* CarPresentation::Graphics(std::int32_t slotId) const {
  const auto found = graphics_.find(slotId);
  return found != graphics_.end() ? found->second.get() : nullptr;
}

// Treats an entry whose load produced no root as if it were absent. The map keeps ownership, so
// the pointer must not be held past ReleaseGraphics for the slot.
VehicleGraphics* CarPresentation::Loaded(const Slot& slot) const {
  VehicleGraphics* graphics = Graphics(slot.Id());
  return graphics != nullptr && graphics->Root() != nullptr ? graphics : nullptr;
}

void CarPresentation::LoadGraphics(Slot& slot, const std::string& description) {
  // The index operator adds a null entry on a slot's first load, and the reference lets the next
  // line fill it in place. A reload keeps the same object, so pointers to it survive a reload but
  // not a release.
  std::unique_ptr<VehicleGraphics>& graphics = graphics_[slot.Id()];
  if (graphics == nullptr) graphics = std::make_unique<VehicleGraphics>(slot, vidMan_);
  // Also runs on an object just created, so Release has to cope with nothing being loaded yet.
  graphics->Release();
  graphics->Load(description.c_str());
  // Re-arms the collision body check, since the new graphics may carry a different body from the
  // ones checked before.
  bodyChecked_[slot.Id()] = false;
  TRACE(2, "Slot %d graphics %s (%s)", slot.Id(), graphics->Root() != nullptr ? "loaded" : "not loaded",
        description.empty() ? "placeholder" : description.c_str());
}

void CarPresentation::ReleaseGraphics(Slot& slot) {
  const auto found = graphics_.find(slot.Id());
  if (found == graphics_.end()) return;
  found->second->Release();
  // Erasing the entry destroys the object, so pointers handed out earlier by Graphics or Loaded
  // dangle from here on.
  graphics_.erase(found);
  TRACE(2, "Slot %d graphics released", slot.Id());
}

void CarPresentation::SetPose(Slot& slot, const Vector3& position, const Vector3& angles,
                              const Matrix3& orientation) {
  VehicleGraphics* graphics = Loaded(slot);
  if (graphics == nullptr) return;
  CheckCollisionBody(slot, *graphics);
  graphics->SetPose(position, angles, orientation);
  graphics->UpdateInstancePose();
}

// The car's definition is read after its graphics, so the check waits for
// the first pose; a car whose graphics disagree races on, traced.
void CarPresentation::CheckCollisionBody(Slot& slot, VehicleGraphics& graphics) {
  // A slot not seen before gets an entry of false, and the reference writes the result back into
  // the map.
  bool& checked = bodyChecked_[slot.Id()];
  if (checked) return;
  // Set before the tests below, so a mismatch is traced once per load and not at each pose.
  checked = true;
  if (!graphics.FromDescription()) return;
  const std::int32_t declared = slot.vehicle.collisionBodyChecksum;
  if (graphics.BodyChecksum() == declared) return;
  TRACE(1, "Vehicle %s: the collision body of its graphics sums to %d, its physics file declares "
        "CollisionBodyChecksum=%d", slot.VehicleFileName(), graphics.BodyChecksum(), declared);
}

void CarPresentation::SetWheelState(Slot& slot, std::int32_t wheel, float travel, float rotation, float steering) {
  if (VehicleGraphics* graphics = Loaded(slot)) graphics->SetWheelState(wheel, travel, rotation, steering);
}

void CarPresentation::SetRimRadius(Slot& slot, std::int32_t wheel, float radius) {
  VehicleGraphics* graphics = Loaded(slot);
  // The index is checked while still signed: a wheel of -1 cast to an unsigned size would become a
  // huge index.
  if (graphics == nullptr || wheel < 0 || wheel >= VehicleGraphics::kWheelCount) return;
  graphics->wheels[static_cast<std::size_t>(wheel)].rimRadius = radius;
}

void CarPresentation::SetBodyPoints(Slot& slot, const Vector3* points, std::int32_t count) {
  VehicleGraphics* graphics = Loaded(slot);
  if (graphics == nullptr || points == nullptr || count < 0) return;
  // The points are copied, so the caller's array may go away after the call. A count of 0 empties
  // the list, and SparkPoint then has no feeler points to give.
  graphics->bodyPoints.assign(points, points + count);
}

bool CarPresentation::HasWheelPart(const Slot& slot, std::int32_t wheel) {
  const VehicleGraphics* graphics = Loaded(slot);
  // Without graphics the wheel is assumed present, whatever its index; once graphics are loaded,
  // an index out of range counts as missing.
  if (graphics == nullptr) return true;
  return wheel >= 0 && wheel < VehicleGraphics::kWheelCount &&
         graphics->wheels[static_cast<std::size_t>(wheel)].tyre.instance != nullptr;
}

bool CarPresentation::HasLightsPart(const Slot& slot) {
  const VehicleGraphics* graphics = Loaded(slot);
  if (graphics == nullptr) return false;
  for (const Instance* light : graphics->lights)
    if (light != nullptr) return true;
  return false;
}

const VehicleGraphics* CarPresentation::Described(const Slot& slot) const {
  const VehicleGraphics* graphics = Loaded(slot);
  return graphics != nullptr && graphics->FromDescription() ? graphics : nullptr;
}

// The graphics sit at the body's origin moved by their offset, so their
// points are the body's once the offset is added.
bool CarPresentation::BodyBox(const Slot& slot, Vector3& min, Vector3& max) {
  const VehicleGraphics* graphics = Described(slot);
  if (graphics == nullptr) return false;
  // With a carMin.y of -0.3 and an offset of 0.1 upwards, min.y becomes -0.2. Both outputs are
  // left untouched when the method returns false.
  min = graphics->carMin + graphics->graphicalOffset;
  max = graphics->carMax + graphics->graphicalOffset;
  return true;
}

void CarPresentation::SetGraphicalOffset(Slot& slot, const Vector3& offset) {
  // The box, flow point and spark points add the offset when asked, so a new value counts from the
  // next query. A call made before the graphics are loaded is lost.
  if (VehicleGraphics* graphics = Loaded(slot)) graphics->graphicalOffset = offset;
}

void CarPresentation::SetTachometerMax(Slot& slot, float rpm) {
  if (VehicleGraphics* graphics = Loaded(slot)) graphics->cockpitDisplays.SetTachometerMax(rpm);
}

const Instance* CarPresentation::CollisionBody(const Slot& slot, Vector3& offset) {
  const VehicleGraphics* graphics = Described(slot);
  if (graphics == nullptr) return nullptr;
  // The offset is handed back separately because the instance's own points do not include it; the
  // caller has to add it to reach body coordinates.
  offset = graphics->graphicalOffset;
  return graphics->Root();
}

bool CarPresentation::FlowPoint(const Slot& slot, Vector3& point) {
  const VehicleGraphics* graphics = Described(slot);
  if (graphics == nullptr) return false;
  point = graphics->flowCentre + graphics->graphicalOffset;
  return true;
}

const char* CarPresentation::PartInstanceName(const Slot& slot, std::int32_t part) {
  const VehicleGraphics* graphics = Loaded(slot);
  if (graphics == nullptr || part < 0 || part >= VehicleGraphics::kDebrisCount) return nullptr;
  const Instance* instance = graphics->debris[static_cast<std::size_t>(part)].instance;
  return instance != nullptr ? instance->name : nullptr;
}

Instance* CarPresentation::PartInstance(std::int32_t kind, std::int32_t slotId, std::int32_t index) const {
  // Graphics is enough here, without the root test of Loaded, because a missing part already gives
  // null through its own instance pointer.
  const VehicleGraphics* graphics = Graphics(slotId);
  if (graphics == nullptr || index < 0) return nullptr;
  const auto at = static_cast<std::size_t>(index);
  switch (kind) {
    case CollisionObject::kWheel:
      return at < graphics->wheels.size() ? graphics->wheels[at].tyre.instance : nullptr;
    case CollisionObject::kWing:
      return at == 0 ? graphics->frontWing.instance : (at == 1 ? graphics->rearWing.instance : nullptr);
    case CollisionObject::kPart:
      return at < graphics->debris.size() ? graphics->debris[at].instance : nullptr;
    default:
      return nullptr;
  }
}

bool CarPresentation::CockpitEye(const Slot& slot, Vector3& position, Vector3& angles) {
  const VehicleGraphics* graphics = Loaded(slot);
  if (graphics == nullptr) return false;
  graphics->GetCockpitEye(position, angles);
  return true;
}

void CarPresentation::PrepareMirror(Slot& slot) {
  if (VehicleGraphics* graphics = Loaded(slot)) graphics->ComputeMirrorPlane({});
}

std::int32_t CarPresentation::CarCount() { return Linked<DynMan>().ActiveSlotCount(); }

DrawListCar CarPresentation::Car(std::int32_t n) {
  DrawListCar car;
  const Slot* slot = n >= 0 && n < CarCount() ? Linked<DynMan>().Active(n) : nullptr;
  if (slot == nullptr) return car;
  const VehicleGraphics* graphics = Loaded(*slot);
  car.point = slot->vehicle.position;
  // A car without graphics is placed at its physics position, so both points are then equal.
  car.body = graphics != nullptr ? graphics->root.position : car.point;
  // Asking an unassigned slot would assign its garage spot: not from drawing.
  car.inGarageSpot = slot->garageSpot >= 0 && Linked<DynMan>().IsInGarageSpot(slot->Id());
  return car;
}

Instance* CarPresentation::CarInstance(std::int32_t n) {
  const VehicleGraphics* graphics = ActiveCar(n);
  return graphics != nullptr ? graphics->Root() : nullptr;
}

// Turns the cameras' slot id into a position in the active list: if slot 7 is viewed and is third
// in the list, the answer is 2. It is -1 when no slot is viewed or the viewed one is not active.
std::int32_t CarPresentation::ViewedCar() {
  const std::int32_t viewedSlot = Linked<CamManService>().ViewedSlotId();
  if (viewedSlot < 0) return -1;
  DynMan& dynMan = Linked<DynMan>();
  for (std::int32_t n = 0; n < CarCount(); ++n) {
    const Slot* slot = dynMan.Active(n);
    if (slot != nullptr && slot->Id() == viewedSlot) return n;
  }
  return -1;
}

Vector3 CarPresentation::ViewAngles() {
  Vector3 angles;
  // A failed call returns a fresh vector, not one the camera service may have partly written.
  if (!Linked<CamManService>().ActiveViewAngles(angles)) return {};
  return angles;
}

bool CarPresentation::ViewShowsExtraCars() { return Linked<CamManService>().ActiveViewShowsExtraCars(); }

void CarPresentation::PrepareSetups() {
  TheSetupList().Setup();
  // The session is set up: the player's car takes its setup from the
  // track's folders and favourites just prepared.
  Slot* player = Linked<DynMan>().PlayerSlot();
  if (player != nullptr && player->ControlKind() != -1) TheSetupManager().SelectSetup(*player, false, false);
}

void CarPresentation::SelectSetup(Slot& slot) { TheSetupManager().SelectSetup(slot, false, false); }

void CarPresentation::SavePlayerSetup(Slot& slot) {
  // Only a garage setup the player changed is written over the car's file.
  SetupManager& manager = TheSetupManager();
  const SetupFileHeader header = SetupManager::HeaderFor(slot);
  // The setup values come from the linked garage car and only the header from the slot, so the
  // garage car must already hold this slot's setup when this is called.
  Linked<GarageCar>().setup.WriteSvm(manager.TempGaragePath(), false, &header, true);
}
