/*
 * Builds, steps, records and looks up the objects a car can touch. Build makes them and hands
 * their addresses to the search grid, so the vectors must keep their size until Clear. Stepping
 * and recording run over the active list, whose first activeCount entries are the awake objects,
 * each knowing its place by activeIndex. Records name a loose object by its kind and its index in
 * the list of that kind, car parts first. ApplyState passes received records on to the bodies,
 * whereas replay records pose the scene instances until RestoreLiveStates puts the live poses
 * back.
 */
#include "world/objects/collisionobjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/services/camera.h"
#include "app/services/scene.h"
#include "app/services/vehicles.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/scenes/triggerpanels.h"
#include "foundation/base/link.h"
#include "foundation/base/precisionguard.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "foundation/files/filestream.h"
#include "foundation/text/configline.h"
#include "foundation/text/textutil.h"
#include "profile/playerfile/playerfileitems.h"
#include "world/events/messagesource.h"
#include "world/heightcache/trackgroundsource.h"
#include "world/objects/collisioncar.h"
#include "world/objects/collisionobjectstate.h"
#include "world/objects/loosebody.h"
#include "world/objects/loosenametable.h"
#include "world/objects/loosewheelbody.h"
#include "world/objects/objectsraceview.h"
#include "world/searchgrid.h"

namespace {

struct LoosePrefix {
  const char* text;
  std::size_t length;
};
constexpr LoosePrefix kPrefixes[CollisionObjects::kLooseKinds] = {
    {"CONE", 4}, {"POST", 4}, {"SIGN", 4}, {"WHEEL", 5}, {"WING", 4}, {"PART", 4},
};
// The car parts come first in the lists of their kinds.
constexpr std::int32_t kPartsOfKind[CollisionObjects::kLooseKinds] = {
    0, 0, 0, CollisionObjects::kWheelsPerCar, CollisionObjects::kWingsPerCar, CollisionObjects::kPartsPerCar};
// Where a car part's index counts among the parts a car reports lost.
constexpr std::int32_t kPartNumberBase[CollisionObjects::kLooseKinds] = {0, 0, 0, 0, 4, 6};

// Car parts take the ids below this count in the lists of their kinds; ids from it on belong to
// objects placed in the scene. It is 0 for cones, posts and signs.
std::int32_t CarPartCount(std::int32_t kind) { return kPartsOfKind[kind] * CollisionObjects::kCarObjects; }

// Gives the kind, or -1 when no prefix fits. The length test keeps the comparison inside short
// names, and what follows the prefix is ignored: CONE_12 gives 0. The prefixes must be upper case,
// since only the name's letters are raised.
std::int32_t MatchPrefix(const char* name, bool ignoreCase) {
  for (std::int32_t kind = 0; kind < CollisionObjects::kLooseKinds; ++kind) {
    const LoosePrefix& prefix = kPrefixes[kind];
    if (std::strlen(name) < prefix.length) continue;
    bool same = true;
    for (std::size_t k = 0; k < prefix.length && same; ++k)
      same = (ignoreCase ? AsciiToUpper(name[k]) : name[k]) == prefix.text[k];
    if (same) return kind;
  }
  return -1;
}

std::unique_ptr<LooseBody> MakeBody(std::int32_t kind) {
  if (kind == CollisionObject::kWheel) return std::make_unique<LooseWheelBody>();
  if (kind >= CollisionObject::kWing) return std::make_unique<LooseBody>(kCarPartCallbacks);
  return std::make_unique<LooseBody>(kTrackObjectCallbacks);
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A NaN or an infinity would spread from the pose into the body's later steps, so one bad value is
// enough to drop the whole record.
bool Finite(const CollisionObjectState& state) {
  const Quaternion& q = state.orientation;
  return std::isfinite(state.time) && Finite(state.position) && Finite(state.velocity) &&
         Finite(state.angularVelocity) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
         std::isfinite(q.w);
}

bool ReplayIs(int state) { return Linked<ReplayService>().GetState() == state; }

SearchGrid& Grid() { return Linked<SearchGrid>(); }

}  // namespace

CollisionObjects::~CollisionObjects() { Clear(); }

// Turns tests per second into physics steps of 1/360 s, in whole 40 Hz steps of 9. A rate of 10
// gives 40 / 10 = 4, so 36; a rate of 25 gives 1.6, rounded to 2, so 18. The clamp to 1..40 also
// keeps the divisor from being 0.
std::int32_t CollisionObjects::CheckInterval(std::int32_t rate) {
  const double perStep = 40.0 / static_cast<double>(std::clamp(rate, 1, 40));
  return std::clamp(9 * static_cast<std::int32_t>(std::lround(perStep)), 9, 360);
}

void CollisionObjects::Build(const CarProvider& cars) {
  Build(LoadedTrackScene(), Linked<PlayerFileItems>().sceneFile.value.Text(), cars);
}

// A record names an object by its index, so two machines must build their lists in the same order
// to mean the same object. Names from the scene file therefore come first, in file order, and
// moveable instances the file doesn't name follow in scene order.
void CollisionObjects::Build(const Scene* scene, const std::string& sceneFile, const CarProvider& cars) {
  PrecisionGuard precision;
  // No grid entry may outlive the objects it points at.
  Grid().Clear();
  Clear();
  cars_.resize(kCarObjects);
  for (std::int32_t i = 0; i < kCarObjects; ++i) cars_[static_cast<std::size_t>(i)].InitVehicle(i, cars ? cars(i) : nullptr);

  // The loose objects the scene file names keep the order of the file.
  std::array<std::int32_t, kLooseKinds> counts{};
  LooseNameTable table;
  FileStream file;
  if (!sceneFile.empty() && file.OpenRead(sceneFile, 1)) {
    ConfigLine line;
    while (file.ReadLine(line.line, ConfigLine::kSize) != nullptr) {
      if (line.Normalise() != ConfigLine::kContent) continue;
      char value[ConfigLine::kSize];
      if (!line.GetString("INSTANCE", value)) continue;
      const std::int32_t kind = MatchPrefix(value, true);
      if (kind < 0) continue;
      // The index counts per kind: CONE_A, SIGN_B, CONE_C get 0, 0 and 1.
      table.Add(value, counts[static_cast<std::size_t>(kind)]++);
    }
  }
  table.Sort();

  // Each list starts with one null place per name in the file. A name without a moveable instance
  // in the scene keeps its null, and its object is made unbound, so that the ids after it don't
  // shift.
  std::array<std::vector<Instance*>, kLooseKinds> placed;
  for (std::int32_t kind = 0; kind < kLooseKinds; ++kind)
    placed[static_cast<std::size_t>(kind)].resize(static_cast<std::size_t>(counts[static_cast<std::size_t>(kind)]));
  std::vector<Instance*> statics;
  static const TriggerPanels kNoPanels{};
  const TriggerPanels& specials = scene != nullptr ? GetTriggerPanels(*scene) : kNoPanels;
  const std::int32_t instances = scene != nullptr ? GetMeshCount(*scene) : 0;
  for (std::int32_t n = 0; n < instances; ++n) {
    Instance* instance = GetMesh(*scene, n);
    if ((instance->flags & Instance::kMoveable) != 0) {
      const std::int32_t kind = MatchPrefix(instance->name, false);
      if (kind < 0) continue;
      auto& list = placed[static_cast<std::size_t>(kind)];
      if (const LooseNameTable::Entry* entry = table.Find(instance->name)) {
        list[static_cast<std::size_t>(entry->index)] = instance;
      } else {
        list.push_back(instance);
      }
      continue;
    }
    // Trigger panels come in through the specials list below, so they must not become statics too.
    if (TriggerPanelIndex(instance->name) >= 0) continue;
    if (!instance->meshes.empty() && (instance->meshes.front()->flags & Mesh::kCollTarget) != 0)
      statics.push_back(instance);
  }

  // The objects stay where they were made: the grid keeps their addresses.
  const auto kept = static_cast<std::size_t>(std::count_if(specials.begin(), specials.end(), [](Instance* i) { return i != nullptr; }));
  specials_.resize(kept);
  std::size_t nextSpecial = 0;
  for (Instance* special : specials) {
    // Null places are passed over and the ids close up: panel, null, panel give the ids 0 and 1.
    if (special == nullptr) continue;
    specials_[nextSpecial].InitSpecial(static_cast<std::int32_t>(nextSpecial), special);
    ++nextSpecial;
  }
  statics_.resize(statics.size());
  for (std::size_t k = 0; k < statics.size(); ++k) statics_[k].InitStatic(static_cast<std::int32_t>(k), statics[k]);
  for (std::int32_t kind = 0; kind < kLooseKinds; ++kind) {
    const std::vector<Instance*>& scenePlaced = placed[static_cast<std::size_t>(kind)];
    const std::int32_t carParts = CarPartCount(kind);
    const auto total = static_cast<std::size_t>(carParts) + scenePlaced.size();
    LooseKind& loose = Kind(kind);
    loose.objects.resize(total);
    loose.bodies.reserve(total);
    for (std::size_t k = 0; k < total; ++k) {
      loose.bodies.push_back(MakeBody(kind));
      Instance* instance = k < static_cast<std::size_t>(carParts) ? nullptr : scenePlaced[k - static_cast<std::size_t>(carParts)];
      loose.objects[k].InitLoose(static_cast<CollisionObject::Kind>(kind), static_cast<std::int32_t>(k),
                                 loose.bodies.back().get(), instance);
    }
  }

  activeCount = 0;
  // Room for every object at once, so that Activate can't run out of places.
  capacity = static_cast<std::int32_t>(cars_.size() + specials_.size() + statics_.size());
  for (const LooseKind& loose : loose_) capacity += static_cast<std::int32_t>(loose.objects.size());
  activeList_.assign(static_cast<std::size_t>(capacity), nullptr);
  aiCheckInterval = CheckInterval(Linked<PlayerFileItems>().aiToAICollisionRate.value);
}

// The grid isn't emptied here, so Build clears it first.
void CollisionObjects::Clear() {
  replayShown_.clear();
  activeCount = 0;
  capacity = 0;
  activeList_.clear();
  cars_.clear();
  specials_.clear();
  statics_.clear();
  for (LooseKind& loose : loose_) {
    loose.objects.clear();
    loose.bodies.clear();
  }
  steppedLastStep = steppedThisStep = 0;
}

// The loop starts behind the car parts, so parts lying loose stay as they are, and so do the cars.
void CollisionObjects::ResetItems() {
  replayShown_.clear();
  lastSnapshotTime = 0.0f;
  for (std::int32_t kind = 0; kind < kLooseKinds; ++kind) {
    std::vector<CollisionObject>& objects = Kind(kind).objects;
    for (std::size_t k = static_cast<std::size_t>(CarPartCount(kind)); k < objects.size(); ++k) objects[k].Reset();
  }
  steppedLastStep = steppedThisStep = 0;
}

// Each active object enters the emptied moving lists again as it steps. The loop reads activeCount
// afresh, so an object woken during the pass is added at the end and stepped in the same pass.
void CollisionObjects::StepItems(double time) {
  Grid().ClearMoving();
  // A time of 2.5 gives 900. Rounding keeps a time just below the exact value from giving the step
  // before.
  physicsStep = std::llround(time * 360.0);
  steppedThisStep = 0;
  for (std::int32_t k = 0; k < activeCount;) {
    CollisionObject& object = *activeList_[static_cast<std::size_t>(k)];
    if (object.Step(time)) {
      ++k;
      continue;
    }
    // The former last entry takes this place and is stepped next.
    object.Settle();
  }
  steppedLastStep = steppedThisStep;
}

void CollisionObjects::FinishStep() {
  for (std::int32_t k = 0; k < activeCount; ++k) activeList_[static_cast<std::size_t>(k)]->ResolveContacts();
}

// Without all, only objects moved or detached since their last record are written. WriteState then
// marks them as recorded, so they aren't written again until something changes.
void CollisionObjects::WriteStates(bool all) {
  for (std::int32_t k = 0; k < activeCount; ++k) {
    CollisionObject& object = *activeList_[static_cast<std::size_t>(k)];
    if (object.kind == CollisionObject::kCar) continue;
    if (all || object.recordState != CollisionObject::kRecorded) object.WriteState();
  }
}

void CollisionObjects::Update() {
  const auto now = static_cast<float>(Linked<VidManService>().SessionClock());
  // The absolute difference also brings a snapshot when the clock has jumped back: from 80 to 0
  // counts as 80.
  if (ReplayIs(ReplayService::kRecording) && std::fabs(now - lastSnapshotTime) > kSnapshotInterval) {
    lastSnapshotTime = now;
    WriteStates(true);
    return;
  }
  WriteStates(false);
}

void CollisionObjects::FrameUpdate(double frameTime) {
  Linked<DynManService>().RefreshShownVehicles();
  // The cars' own frame work runs in the dynamics manager's frame update.
  if (ReplayIs(ReplayService::kPlaying)) return;
  for (std::int32_t k = 0; k < activeCount; ++k) activeList_[static_cast<std::size_t>(k)]->DrawAt(frameTime);
}

// Gives the car slot a part belongs to, or -1 for track objects and for wheels, wings and parts
// placed in the scene. The kind test must come first, because kPartsOfKind is 0 for kinds 0 to 2
// and can't be a divisor. With 4 wheels per car, wheel 9 belongs to slot 9 / 4 = 2.
std::int32_t CollisionObjects::PartSlot(std::int32_t kind, std::int32_t id) {
  if (kind < CollisionObject::kWheel || kind > CollisionObject::kPart || id >= CarPartCount(kind)) return -1;
  return id / kPartsOfKind[kind];
}

// Call it only for ids with a PartSlot of 0 or more, for the same reason. Wheel 9 has index 9 % 4
// = 1.
std::int32_t CollisionObjects::PartIndex(std::int32_t kind, std::int32_t id) { return id % kPartsOfKind[kind]; }

// The sender, the values, the right to move the object and its id are checked before anything
// changes, so a refused record leaves the objects as they were.
void CollisionObjects::ApplyState(const VehicleMessage& record, std::uint32_t senders) {
  // Records raised here are this machine's own: never applied back.
  if ((senders & MessageSource::kLocal) != 0) return;
  CollisionObjectState state;
  if (!state.Read(record)) return;
  if (!Finite(state)) {
    TRACE(1, "Collision object state from node %d dropped: values out of range", record.sourceNode);
    return;
  }
  const std::int32_t kind = state.kind;
  const std::int32_t id = state.id;
  const std::int32_t partSlot = PartSlot(kind, id);
  // The machine that runs the session moves any object; another peer only
  // the parts of its own car.
  if ((senders & MessageSource::kHost) == 0 &&
      (partSlot < 0 || !Linked<MessageSource>().OwnsSlot(record.sourceNode, partSlot)))
    return;
  const ObjectsRaceView& view = Linked<ObjectsRaceView>();
  // With the solo flag set, track objects follow only the records of the viewed slot; car parts
  // are exempt.
  if (view.SoloFlag() && record.SlotId() != view.ViewedSlotId() && partSlot < 0) return;
  LooseKind& loose = Kind(kind);
  if (id >= static_cast<std::int32_t>(loose.objects.size())) return;
  CollisionObject& object = loose.objects[static_cast<std::size_t>(id)];
  LooseBody& body = *loose.bodies[static_cast<std::size_t>(id)];
  if (partSlot >= 0) {
    // An active part was bound when it came off. Binding it again would replace its starting pose
    // with the pose it has now.
    if (object.activeIndex == -1) {
      Instance* instance = partInstances ? partInstances(kind, partSlot, PartIndex(kind, id)) : nullptr;
      if (instance == nullptr) return;
      object.Bind(instance, true);
    }
    // The car is told at every accepted record of the part, not just the first. Wing 1 is reported
    // as 4 + 1 = 5.
    if (CollisionObject* car = Object(CollisionObject::kCar, partSlot); car != nullptr && car->Car() != nullptr)
      car->Car()->PartCameOff(kPartNumberBase[kind] + PartIndex(kind, id));
  } else if (body.instance == nullptr) {
    return;
  }
  object.SetState(state);
}

// Apart from a first quiet binding, only the scene instance is changed; the active list and the
// grid stay as the live session left them.
void CollisionObjects::ApplyReplayState(const VehicleMessage& record) {
  CollisionObjectState state;
  if (!state.Read(record) || !Finite(state)) return;
  LooseKind& loose = Kind(state.kind);
  if (state.id >= loose.objects.size()) return;
  CollisionObject& object = loose.objects[state.id];
  LooseBody& body = *loose.bodies[state.id];
  // A part that came off a car shows its own copy once the car has one.
  const std::int32_t partSlot = PartSlot(state.kind, state.id);
  if (body.instance == nullptr && partSlot >= 0 && partInstances && !Linked<ReplayService>().IsViewing()) {
    if (Instance* instance = partInstances(state.kind, partSlot, PartIndex(state.kind, state.id)))
      object.Bind(instance, true);
  }
  if (body.instance == nullptr) return;
  Instance& instance = *body.instance;
  // The live pose is kept once, before the first change. Kept again at a later record it would be
  // a replay pose, and RestoreLiveStates would put that back.
  const bool kept = std::any_of(replayShown_.begin(), replayShown_.end(),
                                [&instance](const ReplayShown& shown) { return shown.instance == &instance; });
  if (!kept) {
    ReplayShown& shown = replayShown_.emplace_back(ReplayShown{&instance, {}});
    std::array<float, 6>& p = shown.livePose;
    GetInstancePose(instance, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]);
  }
  Vector3 angles;
  state.orientation.ToEuler(angles);
  SetInstancePose(instance, state.position.x, state.position.y, state.position.z, angles.x, angles.y, angles.z);
}

void CollisionObjects::RestoreLiveStates() {
  for (const ReplayShown& shown : replayShown_) {
    const std::array<float, 6>& p = shown.livePose;
    SetInstancePose(*shown.instance, p[0], p[1], p[2], p[3], p[4], p[5]);
  }
  replayShown_.clear();
}

// Goes over all loose objects, since a replay can show some that aren't on the active list.
void CollisionObjects::DrawPlayback(double time) {
  for (LooseKind& loose : loose_)
    for (CollisionObject& object : loose.objects) object.DrawAt(time);
}

// The order counts: Bind applies the track's properties, SetPhysics puts the car's values over
// them, and SetState places the body and wakes it. When there is no instance, only the body's
// times have changed.
void CollisionObjects::DetachVehiclePart(std::int32_t kind, const PartPhysics& physics, std::int32_t slotId,
                                         std::int32_t index, const CollisionObjectState& state) {
  if (kind < CollisionObject::kWheel || kind > CollisionObject::kPart || slotId < 0 || slotId >= kCarObjects ||
      index < 0 || index >= kPartsOfKind[kind])
    return;
  // The reverse of PartSlot and PartIndex: with 4 wheels per car, slot 2 and index 1 give 9.
  const std::int32_t id = slotId * kPartsOfKind[kind] + index;
  LooseKind& loose = Kind(kind);
  if (id >= static_cast<std::int32_t>(loose.objects.size())) return;
  CollisionObject& object = loose.objects[static_cast<std::size_t>(id)];
  LooseBody& body = *loose.bodies[static_cast<std::size_t>(id)];
  body.parkTime = state.time + Linked<PlayerFileItems>().partsDuration.value;
  // Equal to the state's time, so that Wake, called from SetState, returns early and writes no
  // resting records for a part that was still on the car.
  body.time = state.time;
  body.sleepTime = state.time + body.activePeriod;
  Instance* instance = partInstances ? partInstances(kind, slotId, index) : nullptr;
  if (instance == nullptr) return;
  object.Bind(instance, true);
  object.SetPhysics(physics);
  object.SetState(state);
  // Set last, because Wake in SetState puts kRecorded. The next WriteStates then records the part
  // as detached.
  object.recordState = CollisionObject::kDetached;
}

// Hands the bodies the car's instances, or takes them away, without binding: contact points,
// starting pose and grid stay untouched.
void CollisionObjects::SetVehiclePartBodies(std::int32_t slotId, bool attach) {
  if (slotId < 0 || slotId >= kCarObjects) return;
  for (std::int32_t kind = CollisionObject::kWheel; kind <= CollisionObject::kPart; ++kind) {
    for (std::int32_t index = 0; index < kPartsOfKind[kind]; ++index) {
      CollisionObject* object = Object(kind, slotId * kPartsOfKind[kind] + index);
      if (object == nullptr) continue;
      object->SetBodyInstance(attach && partInstances ? partInstances(kind, slotId, index) : nullptr);
    }
  }
}

void CollisionObjects::RemoveInstance(Instance* instance) {
  if (instance == nullptr || ReplayIs(ReplayService::kPlaying)) return;
  for (std::int32_t kind = CollisionObject::kWheel; kind <= CollisionObject::kPart; ++kind) {
    for (CollisionObject& object : Kind(kind).objects) {
      if (object.Body()->instance != instance) continue;
      if (object.activeIndex != -1) {
        Deactivate(object);
        Grid().RemoveMoving(object);
      } else {
        Grid().RemoveStatic(object);
      }
      return;
    }
  }
}

// The bounds are refreshed first, as they may be out of date. The car reaches the grid at its next
// Step.
void CollisionObjects::AddVehicle(std::int32_t slotId) {
  CollisionObject* object = Object(CollisionObject::kCar, slotId);
  if (object == nullptr || object->activeIndex != -1) return;
  object->UpdateBounds();
  Activate(*object);
}

// The grid entry must go at once, since StepItems empties the moving lists only at the next step.
void CollisionObjects::RemoveVehicle(std::int32_t slotId) {
  CollisionObject* object = Object(CollisionObject::kCar, slotId);
  if (object == nullptr || object->activeIndex == -1) return;
  Deactivate(*object);
  Grid().RemoveMoving(*object);
}

// A car's new radius gets in this way, as Step refreshes only the centre.
void CollisionObjects::RefreshVehicleBounds(std::int32_t slotId) {
  if (CollisionObject* object = Object(CollisionObject::kCar, slotId)) object->UpdateBounds();
}

void CollisionObjects::Activate(CollisionObject& object) {
  if (object.activeIndex != -1 || activeCount >= capacity) return;
  activeList_[static_cast<std::size_t>(activeCount)] = &object;
  object.activeIndex = activeCount++;
}

// Fills the gap with the last entry: taking B from A, B, C, D leaves A, D, C, and D gets index 1.
// When the object is itself the last, these lines write its own index back, so the -1 must come at
// the end.
void CollisionObjects::Deactivate(CollisionObject& object) {
  if (object.activeIndex == -1) return;
  CollisionObject* last = activeList_[static_cast<std::size_t>(--activeCount)];
  activeList_[static_cast<std::size_t>(object.activeIndex)] = last;
  last->activeIndex = object.activeIndex;
  activeList_[static_cast<std::size_t>(activeCount)] = nullptr;
  object.activeIndex = -1;
}

// Finds active objects only. The body must not be null: a car has none and would match.
CollisionObject* CollisionObjects::FindByBody(const LooseBody* body) {
  for (std::int32_t k = 0; k < activeCount; ++k)
    if (activeList_[static_cast<std::size_t>(k)]->Body() == body) return activeList_[static_cast<std::size_t>(k)];
  return nullptr;
}

CollisionObject* CollisionObjects::FindSign(const Instance* instance) {
  for (CollisionObject& object : Kind(CollisionObject::kSign).objects)
    if (object.Body()->instance == instance) return &object;
  return nullptr;
}

void CollisionObjects::SetShadowRates(bool moving) {
  for (LooseKind& loose : loose_)
    for (const std::unique_ptr<LooseBody>& body : loose.bodies) body->SetShadowRate(moving);
}

std::int32_t CollisionObjects::Count(std::int32_t kind) const {
  if (kind >= 0 && kind < kLooseKinds) return static_cast<std::int32_t>(loose_[static_cast<std::size_t>(kind)].objects.size());
  if (kind == CollisionObject::kCar) return static_cast<std::int32_t>(cars_.size());
  if (kind == CollisionObject::kSpecial) return static_cast<std::int32_t>(specials_.size());
  if (kind == CollisionObject::kStatic) return static_cast<std::int32_t>(statics_.size());
  return 0;
}

// Count gives 0 for an unknown kind, so the id test refuses that too, and the last line is left
// with specials and statics.
CollisionObject* CollisionObjects::Object(std::int32_t kind, std::int32_t id) {
  if (id < 0 || id >= Count(kind)) return nullptr;
  const auto n = static_cast<std::size_t>(id);
  if (kind < kLooseKinds) return &loose_[static_cast<std::size_t>(kind)].objects[n];
  if (kind == CollisionObject::kCar) return &cars_[n];
  return kind == CollisionObject::kSpecial ? &specials_[n] : &statics_[n];
}
