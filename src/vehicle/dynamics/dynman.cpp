/*
 * Runs the cars of a session: it owns the slots, keeps a list of them with the active ones first,
 * loads and releases their vehicles, and moves them forward on a fixed step clock. Update turns
 * the session clock into whole steps; between full ticks a step moves only the car the player
 * drives, and a tick takes the whole field through drivers, motion, collisions and timed work.
 * Init builds the active list that Restart, the ticks and Post walk, so it has to run before them.
 * The safety car is handled beside that list, not in it.
 */
#include "vehicle/dynamics/dynman.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "app/config.h"
#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/precisionguard.h"
#include "foundation/base/trace.h"
#include "foundation/files/filenames.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "profile/session/sessionslots.h"
#include "vehicle/car/vehicleparts.h"
#include "vehicle/dynamics/draftingparams.h"
#include "vehicle/dynamics/wakefield.h"
#include "vehicle/dynamics/waketable.h"
#include "vehicle/dynamics/telemetryfilename.h"
#include "vehicle/links/ailink.h"
#include "vehicle/links/inputlink.h"
#include "vehicle/links/netlink.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/links/profilelink.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/safetycar/safetycarcontrol.h"
#include "vehicle/slots/slot.h"
#include "world/objects/collisionobjects.h"

namespace {

// floor(seconds x 360) within the clock's range; NaN gives 0.
std::int32_t StepIndex(double seconds) {
  // One second gives 360 and 10.01 seconds gives 3603. Floor also keeps times below zero in order:
  // -0.001 gives -1, where a plain cast would give 0.
  const double steps = std::floor(seconds * DynMan::kStepsPerSecond);
  if (std::isnan(steps)) return 0;
  // The limits are tested before the cast, because converting a double outside the integer's range
  // is undefined.
  if (steps >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (steps <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(steps);
}

constexpr std::int32_t kPracticeMode = 1;
constexpr std::int32_t kGrandPrixMode = 3;
constexpr std::int32_t kChampionshipMode = 4;
constexpr std::int32_t kReplayMode = 6;
constexpr std::int32_t kSafetyCarPitGroup = 51;
constexpr float kMovingSpeedSquared = 1.0f;
constexpr float kEightHertzStep = 0.125f;
// The time steps the plugins' telemetry records stand for.
constexpr float kFastTelemetryStep = 1.0f / 90.0f;
// At 360 steps a second, 1/90 s is 4 steps and 0.025 s is 9.
constexpr float kTickTelemetryStep = 0.025f;

}  // namespace

DynMan::DynMan() : DynManService("DynMan") {
  for (auto& slot : slots_) slot = std::make_unique<Slot>(*this);
  // The list borrows the pointers that slots_ owns. It holds every race slot from the start, so
  // its entries can be used without a null test.
  for (std::int32_t i = 0; i < kRaceSlots; ++i) activeList_[static_cast<std::size_t>(i)] = slots_[static_cast<std::size_t>(i)].get();
}

DynMan::~DynMan() = default;

Slot* DynMan::GetSlot(std::int32_t id) {
  return id >= 0 && id < kSlots ? slots_[static_cast<std::size_t>(id)].get() : nullptr;
}

// Stops at the active cars; ListedSlotId also reaches the unused slots that stand behind them in
// the list.
Slot* DynMan::Active(std::int32_t n) const {
  return n >= 0 && n < activeCount ? activeList_[static_cast<std::size_t>(n)] : nullptr;
}

std::int32_t DynMan::ListedSlotId(std::int32_t k) const {
  return k >= 0 && k < kRaceSlots ? activeList_[static_cast<std::size_t>(k)]->Id() : -1;
}

std::int32_t DynMan::ActiveSlot(std::int32_t n) const {
  const Slot* slot = Active(n);
  return slot != nullptr ? slot->Id() : -1;
}

// A slot number out of range gives -1, the same answer as a slot that is not in use.
std::int32_t DynMan::ControlKind(std::int32_t slot) const {
  return slot >= 0 && slot < kSlots ? slots_[static_cast<std::size_t>(slot)]->ControlKind() : -1;
}

void DynMan::ReturnToStartSpot(std::int32_t slot, bool force) {
  if (Slot* s = GetSlot(slot)) s->ReturnToStartSpot(force);
}

bool DynMan::IsInGarageSpot(std::int32_t slot) const {
  return slot >= 0 && slot < kSlots && slots_[static_cast<std::size_t>(slot)]->vehicle.InGarageSpot();
}

void DynMan::AssignGarageLocation(std::int32_t slot) {
  if (Slot* s = GetSlot(slot)) s->AssignGarageLocation();
}

void DynMan::BeginSafetyCarRun(bool follow) { Linked<SafetyCarControl>().Start(follow); }

void DynMan::SetSafetyCarRunActive(bool active) { Linked<SafetyCarControl>().SetActive(active); }

int DynMan::Enter() {
  TRACE(2, "Entered DynMan::Enter()");
  slotsCleared = false;
  for (std::int32_t i = 0; i < kSlots; ++i) {
    Slot& slot = *slots_[static_cast<std::size_t>(i)];
    // The id equals the index in slots_, which lets GetSlot turn an id back into its slot.
    slot.SetId(i);
    slot.vehicle.SetHoldState(-1, false);
  }
  plugins.Startup();
  return 0;
}

int DynMan::Setup() {
  TRACE(2, "Entered DynMan::Setup()");
  RefreshPlayerPresence();
  return 0;
}

// The answer is kept in a flag because PlayerDrivesLocally needs it on every step; Setup, Init and
// Restart each renew it.
void DynMan::RefreshPlayerPresence() {
  playerPresent = Linked<VehicleNet>().PlayerDrives() && !Linked<VehicleProfile>().AIOnlyDemonstration();
}

int DynMan::Init() {
  TRACE(2, "Entered DynMan::Init()");
  RefreshPlayerPresence();
  VehicleNet& net = Linked<VehicleNet>();
  if (net.State() != 0) netVehicleScenes.Load(net.TemporaryVehicleGraphics());
  VehicleProfile& profile = Linked<VehicleProfile>();
  const std::int32_t mode = profile.GameMode();
  // Replay mode takes neither branch and keeps the count it already has.
  if (mode == kPracticeMode) {
    safetyCarCount = 0;
  } else if (mode != kReplayMode) {
    safetyCarCount = 1;
  }

  bool playerFound = false;
  for (std::int32_t i = 0; i < kRaceSlots && !playerFound; ++i) {
    Slot& slot = *slots_[static_cast<std::size_t>(i)];
    // A championship keeps the slots and start positions it comes with. In other modes slot i
    // starts from place i + 1, and outside a replay a slot in use is emptied before
    // AssignVehicles.
    if (mode != kChampionshipMode) {
      slot.entry.startPosition = i + 1;
      if (slot.ControlKind() != -1 && mode != kReplayMode) {
        slot.vehicle.SetHoldState(-1, false);
        slot.ClearEntry();
      }
    }
    if (slot.ControlKind() == 0) {
      SetViewedVehicle(i);
      SetPlayerVehicle(i);
      playerFound = true;
    }
  }
  // With no player found, slot 0 stands in for both, except while a replay is playing, when the
  // present choice is left alone.
  if (!playerFound && !ReplayIsPlaying()) {
    SetViewedVehicle(0);
    SetPlayerVehicle(0);
  }

  // The order matters: the assignment settles which slots are in use, the list is built from that,
  // and the loading below walks the list.
  AssignVehicles();
  RebuildActiveList();
  Linked<CollisionObjects>().Build([this](std::int32_t id) -> CollisionCar* {
    Slot* slot = GetSlot(id);
    return slot != nullptr ? &slot->vehicle : nullptr;
  });

  if (safetyCarCount == 1) LoadCar(*slots_[kSafetyCarId]);
  for (std::int32_t k = 0; k < activeCount; ++k) LoadCar(*activeList_[static_cast<std::size_t>(k)]);
  Linked<VehiclePresentation>().PrepareSetups();
  // Restart writes the specs only in state 2 and then goes back to 1, so they are made at the
  // first restart after an Init and not again at later ones.
  if (telemetrySpecState == 1) telemetrySpecState = 2;
  return 0;
}

void DynMan::LoadCar(Slot& slot) {
  slot.LoadVehicle();
  if (slot.Id() != kSafetyCarId) {
    slot.isSafetyCar = 0;
    return;
  }
  slot.isSafetyCar = 1;
  slot.pitGroup = kSafetyCarPitGroup;
  slot.garageSpot = 0;
  slot.entry.startPosition = kSafetyCarId;
}

void DynMan::ReleaseCar(Slot& slot) {
  slot.Release();
  slot.vehicle.SetHoldState(-1, false);
}

void DynMan::AssignVehicles() {
  VehicleProfile& profile = Linked<VehicleProfile>();
  const std::int32_t mode = profile.GameMode();
  // Slots emptied by ClearAllSlots are not filled again; for them only a championship session of
  // type 1 to 4 has its places renumbered.
  if (!slotsCleared) {
    profile.SetupSeasonSlots();
    profile.AssignOpponentsToSlots();
    if (mode == kGrandPrixMode && profile.QualifyingSessionCount() > 0) {
      profile.RenumberPlaces();
    } else {
      profile.AssignGridPositions();
    }
  } else if (mode == kChampionshipMode && game.sessionType >= 1 && game.sessionType <= 4) {
    profile.RenumberPlaces();
  }
}

int DynMan::Restart() {
  TRACE(2, "Entered DynMan::Restart()");
  RefreshPlayerPresence();
  forceFeedbackResetTimer = Linked<VehicleInput>().ForceFeedbackResetInterval();
  // The clocks go back to zero together: Update takes the frame's length from lastClock_, and a
  // step count of 0 makes the first step a full tick.
  stepClock = 0;
  stepCount = 0;
  lastClock_ = 0.0;
  VehicleAI& ai = Linked<VehicleAI>();
  ai.ResetTrackOrder();
  for (std::int32_t k = 0; k < activeCount; ++k) {
    Slot& slot = *activeList_[static_cast<std::size_t>(k)];
    if (!slot.IsPlayerVehicle()) Linked<VehiclePresentation>().SelectSetup(slot);
  }
  for (auto& slot : slots_) Linked<VehicleRaceControl>().ClearRules(*slot);
  if (Slot* car = SafetyCar()) {
    car->ReloadPendingVehicle(false);
    car->ResetToStart(true, true);
  }
  Linked<SafetyCarControl>().ReturnToStart();
  for (std::int32_t k = 0; k < activeCount; ++k) {
    Slot& slot = *activeList_[static_cast<std::size_t>(k)];
    slot.ReloadPendingVehicle(false);
    slot.ResetToStart(true, true);
    slot.ResetDriverTimes();
  }
  // The view returns to the player's car; the slot pointer and its place in the list are set as a
  // pair so that they agree.
  viewedSlot_ = playerSlot_;
  viewedIndex = playerIndex;
  Linked<CollisionObjects>().ResetItems();
  // This loads other vehicles into the player's slot and opens and closes the data log, so it has
  // to finish before the player's own log is opened below.
  if (telemetrySpecState == 2) {
    GenerateTelemetrySpecs();
    telemetrySpecState = 1;
  }
  // The player goes out to drive: the telemetry log starts when one is wanted.
  if (playerSlot_ != nullptr && playerSlot_->ControlKind() == 0) Linked<VehiclePresentation>().OpenDataLog();
  hotSwapPending = false;
  pendingAIToggleTime = 3.4028235e38f;
  hotSwapDriver = 0;
  ai.PreparePerformanceAll();
  plugins.SessionStarted();
  return 0;
}

// True only when the player's car has exactly the control kind asked for. Kinds -1 and 2 are
// refused even when asked for.
bool DynMan::PlayerDrivesLocally(std::int32_t kind) const {
  if (playerSlot_ == nullptr || !playerPresent) return false;
  const std::int32_t current = playerSlot_->ControlKind();
  return current != -1 && current != 2 && current == kind;
}

void DynMan::Update() {
  if (ReplayIsPlaying()) return;
  HandleAidToggles();
  // The steps run with a 53-bit mantissa whatever precision the caller had set; the caller's
  // setting is put back at the end.
  const std::uint16_t precision = Fpu::SetPrecision(Fpu::kPrecision53);
  const double clock = Linked<VidManService>().SessionClock();
  lastFrameDuration_ = clock - lastClock_;
  lastClock_ = clock;
  const std::int32_t target = StepIndex(clock);
  // After a long frame the clock jumps forward and the excess steps are dropped, neither run nor
  // counted in stepCount. The difference is taken in 64 bits because two 32-bit clocks far apart
  // could overflow it.
  if (static_cast<std::int64_t>(target) - stepClock > kMaxStepsPerFrame) stepClock = target - kMaxStepsPerFrame;
  // Taken afresh each frame, so the rounding of the repeated additions below does not carry over
  // into the next one.
  double t = StepTime();
  while (stepClock < target) {
    t += kStepLength;
    RunStep(t);
    ++stepClock;
    // stepClock follows the session time, while stepCount counts the steps really run and sets the
    // rhythm of the timed work.
    ++stepCount;
  }
  UpdateLatency(t);
  Linked<VehicleInput>().UpdateForceFeedback();
  if (precision != Fpu::kPrecision53) Fpu::RestorePrecision(precision);
}

// On steps between ticks only a car the player drives here, kind 0, moves. On a tick step RunTick
// updates it along with the field, so it still moves once per step.
void DynMan::RunStep(double t) {
  if (stepCount % kTickSteps != 0) {
    if (PlayerDrivesLocally(0)) {
      playerSlot_->vehicle.Update(t);
      if (stepCount % kTelemetrySteps == 0 && plugins.Active()) plugins.SendTelemetry(kFastTelemetryStep);
    }
    return;
  }
  RunTick(t);
}

void DynMan::FrameUpdate(double time) {
  const auto draw = [time](Slot& slot) {
    slot.vehicle.FrameUpdate(time);
    slot.vehicle.UpdateWheelGround();
  };
  if (Slot* safetyCar = SafetyCar()) draw(*safetyCar);
  for (std::int32_t k = 0; k < activeCount; ++k) draw(*activeList_[static_cast<std::size_t>(k)]);
}

// Each phase covers the field before the next one begins. The drivers' inputs are settled before
// the cars move, and the cars have all moved before the collision pass, so no car meets another
// that is still a tick behind.
void DynMan::RunTick(double t) {
  VehicleAI& ai = Linked<VehicleAI>();
  VehicleParts& parts = Linked<VehicleParts>();
  Slot* safetyCar = SafetyCar();
  const auto forEachCar = [&](auto&& work) {
    if (safetyCar != nullptr) work(*safetyCar);
    for (std::int32_t k = 0; k < activeCount; ++k) work(*activeList_[static_cast<std::size_t>(k)]);
  };
  const auto forEachActive = [&](auto&& work) {
    for (std::int32_t k = 0; k < activeCount; ++k) work(*activeList_[static_cast<std::size_t>(k)]);
  };

  ai.BeginTick(t);
  // Every car is placed on the path before any driver decides.
  forEachCar([](Slot& slot) { slot.AI().TrackPath(); });
  forEachCar([&](Slot& slot) { ai.Control(slot, slot.vehicle.inputs); });
  ai.UpdateTrackOrder();
  ai.MarkNeighbourCacheStale();
  // The drivers decide: the active cars in their order, then the safety car
  // (the drivers' own step order, which puts the safety car last).
  forEachActive([&](Slot& slot) { ai.Update(slot); });
  if (safetyCar != nullptr) ai.Update(*safetyCar);
  // The collision items' step: every car, the player's included, in the
  // order the cars were loaded; then the loose objects that are awake.
  CollisionObjects& objects = Linked<CollisionObjects>();
  // A car's records are mostly out of the cache by its turn in a loop over
  // the field: the next car's are fetched while this one works.
  const auto forEachCarFetchingNext = [&](auto&& fetch, auto&& work) {
    // For cars A, B and C the order is fetch A, fetch B, work A, fetch C, work B, work C. The cars
    // are worked in the same order as in a plain loop.
    Slot* working = nullptr;
    forEachCar([&](Slot& slot) {
      fetch(slot);
      if (working != nullptr) work(*working);
      working = &slot;
    });
    // The last car has no successor to trigger its work, so it is done here; with no cars nothing
    // happens.
    if (working != nullptr) work(*working);
  };
  // Each car's step starts with its wheels' ground look-ups.
  forEachCarFetchingNext([](Slot& slot) { slot.vehicle.PrefetchStep(); },
                         [t](Slot& slot) { slot.vehicle.Update(t); });
  objects.StepItems(t);
  parts.ClearPlayerKnock();
  // The collision pass starts by clearing the feelers' contacts.
  forEachCarFetchingNext([](Slot& slot) { slot.vehicle.PrefetchCollisions(); },
                         [](Slot& slot) { slot.vehicle.UpdateCollisions(); });
  objects.FinishStep();
  forEachCar([&](Slot& slot) { parts.UpdateWheelEffects(slot.vehicle, 0); });
  // These intervals are tested only on tick steps, so they should be multiples of the tick. With
  // 9-step ticks, one second is 40 ticks, half a second 20 and an eighth 5.
  if (stepCount % kOneHertzSteps == 0) forEachActive([](Slot& slot) { slot.vehicle.PerSecondUpdate(1.0f); });
  if (stepCount % kTwoHertzSteps == 0 && plugins.Active()) plugins.SendScoring();
  if (stepCount % kEightHertzSteps == 0) {
    ComputeWakes();
    forEachActive([](Slot& slot) { slot.vehicle.RecoveryUpdate(kEightHertzStep); });
    forEachActive([&](Slot& slot) {
      if (slot.ControlKind() == 1) slot.vehicle.UpdateBrakeTemperatures(kEightHertzStep);
    });
    forEachActive([](Slot& slot) {
      // Comparing squares avoids a root. A car at a speed of 1 or less gathers no driving time.
      if (slot.vehicle.worldVelocity.LengthSquared() <= kMovingSpeedSquared) return;
      // Keeps the index within the drivers 0 to 3, even when the entry names none.
      const auto driver = static_cast<std::size_t>(std::clamp(slot.entry.currentDriver, 0, 3));
      // 0.125 is exact in binary, so eight additions make exactly one second.
      slot.drivers[driver].drivingTime += kEightHertzStep;
      (slot.ControlKind() == 0 ? slot.playerDrivenTime : slot.otherDrivenTime) += kEightHertzStep;
    });
  }
  if (playerSlot_ != nullptr && playerSlot_->ControlKind() == 0)
    Linked<VehicleRaceControl>().UpdateRules(*playerSlot_, 0.025f);
  VehiclePresentation& presentation = Linked<VehiclePresentation>();
  const std::int32_t interval = presentation.DataLogInterval();
  // The test for a positive interval comes first because it guards the remainder against division
  // by zero. Samples fall only on ticks, so an interval that is no multiple of the tick is met
  // less often.
  if (interval > 0 && stepCount % interval == 0 && presentation.DataLogOpen()) {
    presentation.WriteDataLogSample();
    if (stepCount % kOneHertzSteps == 0) presentation.WriteDataLogStatus();
  }
  if (plugins.Active()) {
    // RunStep sends the records due between ticks; those due on a tick step are sent here, after
    // the car has moved.
    if (PlayerDrivesLocally(0) && stepCount % kTelemetrySteps == 0) plugins.SendTelemetry(kFastTelemetryStep);
    // A car of kind 1 moves only on ticks, so its record goes out on each tick with the longer
    // time step.
    if (PlayerDrivesLocally(1)) plugins.SendTelemetry(kTickTelemetryStep);
  }
}

void DynMan::UpdateLatency(double t) {
  // The time by which the session clock leads the simulated time, plus a quarter of the last
  // frame.
  const double latency = std::clamp(lastClock_ - t + 0.25 * lastFrameDuration_, 0.0, kMaxLatency);
  ++latencyCounter;
  // std::clamp lets NaN through, and one NaN would spoil the sum for four frames, so 0 is stored
  // instead.
  latencyRing[static_cast<std::size_t>(latencyCounter % 4)] = std::isnan(latency) ? 0.0 : latency;
  // An eighth of the sum is half the mean of the last four frames: four entries of 0.02 give 0.01.
  smoothedLatency = 0.125 * (latencyRing[0] + latencyRing[1] + latencyRing[2] + latencyRing[3]);
}

void DynMan::Post() {
  TRACE(2, "Entered DynMan::Post()");
  VehicleProfile& profile = Linked<VehicleProfile>();
  if (profile.GameMode() != kChampionshipMode) profile.RecordSessionResult();
  // The session ends: so does the player's telemetry log.
  Linked<VehiclePresentation>().CloseDataLog();
  slotsCleared = false;
  if (Slot* car = SafetyCar()) ReleaseCar(*car);
  for (std::int32_t k = 0; k < activeCount; ++k) ReleaseCar(*activeList_[static_cast<std::size_t>(k)]);
  for (auto& slot : slots_) Linked<VehicleRaceControl>().ClearRules(*slot);
  // Cleared only now, because the release loop above walks the list by this count.
  activeCount = 0;
  safetyCarCount = 0;
  if (playerSlot_ != nullptr) Linked<VehicleParts>().ReleasePlayerPhysics(playerSlot_->vehicle);
  netVehicleScenes.Clear();
  Linked<CollisionObjects>().Clear();
  // The cars let go of their wake tables before the tables go.
  for (auto& slot : slots_) slot->vehicle.draftingTable = nullptr;
  wakeTables_.clear();
}

void DynMan::Exit() {
  TRACE(2, "Entered DynMan::Exit()");
  plugins.Shutdown();
  eventText.Free();
}

// Returns the place in the list, not the slot id. A slot outside the list, such as the safety
// car's, gives kRaceSlots and leaves viewedIndex as it was, though viewedSlot_ has already
// changed.
std::int32_t DynMan::SetViewedVehicle(std::int32_t slotId) {
  viewedSlot_ = GetSlot(slotId);
  for (std::int32_t k = 0; k < kRaceSlots; ++k) {
    if (activeList_[static_cast<std::size_t>(k)] == viewedSlot_ && viewedSlot_ != nullptr) {
      viewedIndex = k;
      return k;
    }
  }
  return kRaceSlots;
}

// Follows the same rules as SetViewedVehicle; an id out of range leaves no player slot at all.
std::int32_t DynMan::SetPlayerVehicle(std::int32_t slotId) {
  playerSlot_ = GetSlot(slotId);
  for (std::int32_t k = 0; k < kRaceSlots; ++k) {
    if (activeList_[static_cast<std::size_t>(k)] == playerSlot_ && playerSlot_ != nullptr) {
      playerIndex = k;
      return k;
    }
  }
  return kRaceSlots;
}

// Two passes put the used slots first and the unused ones behind, each in slot order. With slots 0
// to 4 and 1 and 3 unused, the list starts 0, 2, 4 and activeCount is 3 if no later slot is in
// use. Every race slot stays listed exactly once.
std::int32_t DynMan::RebuildActiveList() {
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < kRaceSlots; ++i) {
    Slot* slot = slots_[static_cast<std::size_t>(i)].get();
    if (slot->ControlKind() != -1) activeList_[static_cast<std::size_t>(n++)] = slot;
  }
  activeCount = n;
  for (std::int32_t i = 0; i < kRaceSlots; ++i) {
    Slot* slot = slots_[static_cast<std::size_t>(i)].get();
    if (slot->ControlKind() == -1) activeList_[static_cast<std::size_t>(n++)] = slot;
  }
  // Places move when the list changes, so both are looked up again; a slot that is not active
  // leaves its index at 0.
  viewedIndex = 0;
  playerIndex = 0;
  for (std::int32_t k = 0; k < activeCount; ++k) {
    if (activeList_[static_cast<std::size_t>(k)] == viewedSlot_) viewedIndex = k;
    if (activeList_[static_cast<std::size_t>(k)] == playerSlot_) playerIndex = k;
  }
  return activeCount;
}

void DynMan::SetStepClock(double seconds) { stepClock = StepIndex(seconds); }

// Starts a walk over the active cars, then the safety car, then kEndOfList. The walk's place is
// kept in cursor_, so a second walk started inside the first would disturb it.
std::int32_t DynMan::FirstActiveId() {
  if (activeCount > 0) {
    cursor_ = 0;
    return activeList_[0]->Id();
  }
  cursor_ = safetyCarCount > 0 ? kSafetyCarId : kEndOfList;
  return cursor_;
}

std::int32_t DynMan::NextActiveId() {
  // Below kSafetyCarId the cursor is a place in the list; from there on it is itself the value
  // returned. Once at the end, it stays there.
  if (cursor_ >= kEndOfList) return kEndOfList;
  if (cursor_ >= kSafetyCarId) {
    cursor_ = kEndOfList;
    return cursor_;
  }
  ++cursor_;
  if (cursor_ < activeCount && cursor_ < kRaceSlots) return activeList_[static_cast<std::size_t>(cursor_)]->Id();
  cursor_ = safetyCarCount > 0 ? kSafetyCarId : kEndOfList;
  return cursor_;
}

void DynMan::ClearAllSlots() {
  // The hold states go first because the rebuild sorts the slots by their control kind.
  for (auto& slot : slots_) slot->vehicle.SetHoldState(-1, false);
  activeCount = 0;
  RebuildActiveList();
  // Tells AssignVehicles not to fill the slots again; Enter and Post take the mark back.
  slotsCleared = true;
}

// Loads each listed vehicle into the player's slot in turn and opens and closes a data log under
// that vehicle's name. The player's own vehicle and log name are noted first and put back at the
// end.
void DynMan::GenerateTelemetrySpecs() {
  if (playerSlot_ == nullptr) return;
  VehiclePresentation& presentation = Linked<VehiclePresentation>();
  Slot& player = *playerSlot_;
  const std::string keptLog = presentation.DataLogFileName();
  const std::int32_t keptIndex = player.entry.vehicleIndex;
  // The slot is emptied before the loop and at the end of each pass, so every load, the final one
  // included, finds it released.
  player.Release();
  for (std::int32_t i = 0; i < vehicleList.Count(); ++i) {
    player.SetVehicleByIndex(i);
    player.LoadVehicle();
    player.ResetToStart(false, true);
    const std::optional<std::string> path =
        JoinFileNameInside(config.LogDir, TelemetrySpecName(player.entry.vehicleFile, CurrentSeasonRaceName()));
    // No path means the name would lead out of the log folder; that vehicle gets no file, but is
    // still released below.
    if (path) {
      presentation.SetDataLogFileName(*path);
      presentation.OpenDataLog();
      presentation.CloseDataLog();
    } else {
      TRACE(1, "No telemetry spec for %s: its name leaves the log folder", player.entry.vehicleFile.c_str());
    }
    player.Release();
  }
  player.SetVehicleByIndex(keptIndex);
  player.LoadVehicle();
  player.ResetToStart(false, true);
  presentation.SetDataLogFileName(keptLog);
}
