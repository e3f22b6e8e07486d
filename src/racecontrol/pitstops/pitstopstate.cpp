// The pit states: requests, placements, the state record and the per-frame
// state machine with the box arrival test.
#include "racecontrol/pitstops/pitstopstate.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/game.h"
#include "app/services/scene.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/math/matrix3.h"
#include "foundation/messages/vehiclemessage.h"
#include "foundation/text/texttable.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"
#include "racecontrol/pitarea/pitcrew.h"
#include "racecontrol/pitarea/trackworkers.h"
#include "racecontrol/pitstops/pitstopstatefactory.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/session/stewardnotices.h"
#include "racecontrol/steward.h"
#include "vehicle/car/vehicleparts.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/slots/slot.h"
#include "vehicle/slots/slotdriver.h"
#include "world/events/eventbuffer.h"

namespace {

constexpr const char* kRequestedLine = "Pitstop Requested";
constexpr const char* kUnrequestedLine = "Pitstop Unrequested";
constexpr const char* kCrewReady = "Crew Is Ready For Pitstop";
constexpr const char* kPitTimer = "Pit Timer:";
// The arrival test (m, and squared m/s).
constexpr float kNearSquared = 25.0f;
// Offsets along the box are signed: positive means the car is past the spot, so it may overshoot
// by up to 1.5 m.
constexpr float kBeyondBox = 1.5f;
constexpr float kShortOfBox = -5.0f;
constexpr float kSideways = 1.5f;
// Cosine of the angle between the car's and the box's forward axes; 0.85 allows about 32 degrees
// either way.
constexpr float kSameHeading = 0.85f;
// Speeds are compared squared to avoid a square root: 0.04 stands for 0.2 m/s, and 4.0 below for 2
// m/s.
constexpr float kStoppedSquared = 0.04f;
constexpr float kRollingInSquared = 4.0f;

float SessionNow() { return static_cast<float>(Linked<VidManService>().SessionClock()); }

// Takes one axis out of a rotation matrix. ArrivedInBox reads column 2 as forward and column 0 as
// sideways.
Vector3 Column(const Matrix3& m, int c) { return {m.m[0][c], m.m[1][c], m.m[2][c]}; }

}  // namespace

PitStopState::PitStopState(Slot& slot, Steward& steward, PitStopStateFactory* maker)
    : slot_(slot), steward_(steward), maker_(maker) {
  for (PitChoice& choice : choices) choice.Reset();
  config.SetDefaults();
  Clear();
}

PitStopState::~PitStopState() {
  if (maker_ != nullptr) maker_->Forget(*this);
}

std::int32_t PitStopState::SlotId() const { return slot_.Id(); }

bool PitStopState::LocalPlayer() const { return slot_.ControlKind() == SessionCar::kLocalPlayer; }

bool PitStopState::Remote() const { return slot_.ControlKind() == SessionCar::kRemote; }

bool PitStopState::ViewedCar() const { return slot_.Manager().ViewedSlot() == &slot_; }

// Looked up again on each call instead of being kept. The result can be null, so callers test it
// before use.
VehicleRules* PitStopState::Rules() const { return Linked<VehicleRulesFactory>().Find(slot_.Id()); }

// Writes the state directly, so no state record is posted. A planned count of -1 makes the loops
// over the planned stops run zero times. The car counts as in the pit lane until PlaceOnTrack or
// the path test in UpdateStateMachine says otherwise.
void PitStopState::Clear() {
  for (PitChoice& choice : choices) choice.wraps = 1;
  plannedStopCount = -1;
  state = kOnTrack;
  stateTime = 0.0f;
  crewCallTime = 0.0f;
  inPitLane = true;
  laneOpenAtEntry = true;
  penaltyServable = true;
  stoppedInBox = false;
  serviceRunning = false;
  serviceStart = 0.0f;
  serviceEnd = 0.0f;
  cameraRequest = false;
  fuelAtStart = 0.0f;
  fuelFlowStart = 0.0f;
  targetFuel = 0.0f;
  doneFlags.fill(0);
  jackStart = 0.0f;
  jackEnd = 0.0f;
}

// A missing setup record and a record without values end the same way: the menu stays as it is and
// only the visit is reset.
void PitStopState::LoadPlan(std::int32_t pitPlan) {
  SetupRecord* record = slot_.vehicle.setup.get();
  if (VehicleSetup* values = record != nullptr ? record->Values() : nullptr) {
    LoadFromSetup(*values, pitPlan != 0);
    return;
  }
  StartAfresh();
}

// Narrower than Clear: inPitLane, the planned stops and the service times keep their values.
void PitStopState::StartAfresh() {
  state = kOnTrack;
  stateTime = 0.0f;
  crewCallTime = 0.0f;
  laneOpenAtEntry = true;
  penaltyServable = true;
  stoppedInBox = false;
}

void PitStopState::SetState(std::int32_t newState) {
  if (newState == state) return;
  // Must run before PostState, which overwrites the old state tested here. Entering the lane after
  // a request keeps the earlier call time: requested at 100 s and entering at 130 s, the crew's
  // preparation still counts from 100 s.
  if (newState == kRequested || (newState == kInPitLane && state != kRequested)) crewCallTime = SessionNow();
  PostState(newState);
}

// Fills a record in the event buffer and applies that same record before returning, so callers of
// SetState can rely on the new state at once.
void PitStopState::PostState(std::int32_t newState) {
  VehicleMessage& message = Linked<EventBuffer>().Alloc();
  // Resets the whole record first, so a field not set below cannot carry an old value.
  message = VehicleMessage{};
  message.header = VehicleMessage::MakeHeader(kPitClass, 0, kStateType, kStateLength, slot_.Id() & 0xFF,
                                              game.sessionType);
  message.time = SessionNow();
  message.WriteU8(0, static_cast<std::uint8_t>(newState));
  Linked<SessionSlots>().StampMessage(message);
  ApplyState(message);
}

void PitStopState::ApplyState(const VehicleMessage& message) {
  state = message.ReadU8(0);
  stateTime = message.time;
  // A remote car's lane entry and exit are taken from the state it reports, with messages turned
  // off.
  if (Remote()) {
    if (state == kOnTrack) CheckPitExit(false);
    if (state == kInPitLane) CheckPitEntry(false);
  }
  // The crew is chosen before it is shown; the other way round, the crew being replaced would be
  // shown and placed first. Both calls read the state set above.
  ChooseCrew();
  ShowCrewForState();
  if (state != kInPitLane) return;
  VehicleRules* rules = Rules();
  if (rules == nullptr) return;
  // The bit is or-ed in, so the other bits of the field survive and applying the state twice
  // changes nothing more.
  if (LapRecord* lap = rules->Lap(rules->lapsCompleted)) lap->driverAndPit |= LapRecord::kPitBit;
}

// Does nothing in the pit lane or in the box. For the local player the opposite notice is removed
// first, so the two lines do not stand on screen together.
void PitStopState::ToggleRequest() {
  const bool player = LocalPlayer();
  if (state == kOnTrack || state == kWaiting) {
    SetState(kRequested);
    if (player) {
      RemoveTranslatedNotice(kUnrequestedLine);
      ShowTranslatedNotice(kRequestedLine);
    }
  } else if (state == kRequested) {
    SetState(kOnTrack);
    if (player) {
      RemoveTranslatedNotice(kRequestedLine);
      ShowTranslatedNotice(kUnrequestedLine);
    }
  }
}

void PitStopState::Request() {
  if (state == kOnTrack || state == kWaiting) SetState(kRequested);
}

void PitStopState::CancelRequest() {
  if (state == kRequested) SetState(kOnTrack);
}

// Sets the state without posting a record, and leaves stateTime and the crew as they are. A
// request can still be made from here, since Request and ToggleRequest accept kWaiting.
void PitStopState::PlaceInGarage() {
  state = kWaiting;
  inPitLane = true;
  HideTrackWorkers();
}

void PitStopState::PlaceOnTrack() {
  state = kOnTrack;
  inPitLane = false;
  HideTrackWorkers();
}

// A slot without a rules record is not barred by the finish test; the session's start alone then
// decides.
bool PitStopState::IsServiceAllowed() const {
  const VehicleRules* rules = Rules();
  if (rules != nullptr && (rules->finishStatus == VehicleRules::kFinished ||
                           rules->finishStatus == VehicleRules::kDisqualified))
    return false;
  if (steward_.IsSessionStarted()) return true;
  return steward_.startType == Steward::kFormationAndStanding &&
         (game.sessionPhase == 3 || game.sessionPhase == 4);
}

// Answers -1 when the menu has no real choice of driver, that is, with a count of one or less.
std::int32_t PitStopState::RequestedDriver() const {
  const PitChoice& driver = choices[kDriverItem];
  return driver.count > 1 ? driver.current : -1;
}

void PitStopState::CheckPlannedStop() {
  if (!IsRaceSessionType(game.sessionType)) return;
  const VehicleRules* rules = Rules();
  if (rules == nullptr || rules->sector == 0) return;
  const std::int32_t coming = rules->lapsCompleted + 1;
  // No stop is asked for on the last lap: with a limit of 20 and 19 laps completed, the coming lap
  // is 20 and the check ends here.
  if (game.sessionPhase == Steward::kSessionOver || coming == steward_.raceLapLimit) return;
  // Holds the count to the array's size, while -1 (no plan) passes through and gives an empty
  // loop.
  const std::int32_t count = std::min(plannedStopCount, kPlannedStops);
  for (std::int32_t k = 0; k < count; ++k) {
    if (plannedStops[static_cast<std::size_t>(k)].lap != coming) continue;
    // A computer driver at the wheel has to be told to turn in; its request
    // sets the state as the player's would.
    if (slot_.ControlKind() == SessionCar::kComputer) slot_.AI().RequestPitStop();
    // SetState ignores the current state, so asking again while the request stands posts no second
    // record.
    SetState(kRequested);
  }
}

// Returns the first match in array order, not the smallest lap. Used stops hold the lowest integer
// and so fail the first test. With 10 laps done, a limit of 40 and stops at (used, 22, 35), the
// answer is 22.
std::int32_t PitStopState::NextPlannedStopLap() const {
  const VehicleRules* rules = Rules();
  const std::int32_t done = rules != nullptr ? rules->lapsCompleted : 0;
  const std::int32_t count = std::min(plannedStopCount, kPlannedStops);
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t lap = plannedStops[static_cast<std::size_t>(k)].lap;
    if (lap > done && lap < steward_.raceLapLimit) return lap;
  }
  return -1;
}

// Measures the car in the box's own frame by projecting its offset from the spot onto the box's
// axes. A false answer may still have changed the state, because waitShort can put the player's
// car into kWaiting.
bool PitStopState::ArrivedInBox() {
  Vector3 spot;
  Vector3 angles;
  Linked<VehicleRaceControl>().GetPitSpot(slot_, spot, angles);
  const Vehicle& car = slot_.vehicle;
  const Vector3 d = car.position - spot;
  Matrix3 rotation;
  Matrix3::FromAngles(angles, rotation);
  const Vector3 forward = Column(rotation, 2);
  const float along = d.Dot(forward);
  const float side = d.Dot(Column(rotation, 0));
  const bool autopit = LocalPlayer() && Linked<PlayerFileItems>().autopit.value != 0;
  const auto waitShort = [&] {
    if (along < 0.0f && autopit) SetState(kWaiting);
    return false;
  };
  if (d.LengthSquared() > kNearSquared) return waitShort();
  if (along > kBeyondBox) return false;
  if (along < kShortOfBox) {
    slot_.AI().Resume();
    return waitShort();
  }
  if (side > kSideways || side < -kSideways) return waitShort();
  if (Column(car.orientation, 2).Dot(forward) < kSameHeading) return waitShort();
  const float speedSquared = car.worldVelocity.LengthSquared();
  // Short of the spot the car may still roll at up to 2 m/s; at or past it, it must be nearly
  // still. A car 2 m short at 1.5 m/s has arrived, one 1 m past at that speed has not.
  return along >= 0.0f ? speedSquared <= kStoppedSquared : speedSquared <= kRollingInSquared;
}

void PitStopState::UpdateTimer(double now) {
  if (slot_.Id() >= DynMan::kSafetyCarId) return;
  // On track or waiting, one step in each second is enough; in the other states the machine runs
  // on every call. The release signal comes after this gate and so is also judged once a second.
  if ((state == kOnTrack || state == kWaiting) && slot_.Manager().stepClock % DynMan::kStepsPerSecond != 0) return;
  if (state == kWaiting) UpdateReleaseSignal();
  UpdateStateMachine(static_cast<float>(now));
}

// The service rule binds only the local player. Other cars go through the service states whatever
// IsServiceAllowed would say.
void PitStopState::UpdateStateMachine(float now) {
  const bool player = LocalPlayer();
  if (!player || IsServiceAllowed()) {
    // A request that has not led into the lane within Preparation[0] seconds lapses.
    if (state == kRequested && now - stateTime > config.Preparation[0]) SetState(kOnTrack);
    // The crew called by a request or by an entry without one is ready once.
    if (player && (state == kRequested || state == kInPitLane) && crewCallTime > 0.0f &&
        now - crewCallTime > config.Preparation[1]) {
      crewCallTime = 0.0f;
      ShowTranslatedNotice(kCrewReady);
    }
    if (state == kInPitLane) {
      if (ArrivedInBox()) {
        // Cleared before the state changes, because SelectCrew refuses to swap crews in the box
        // while a service runs, and SetState chooses the crew.
        serviceRunning = false;
        SetState(kInPitBox);
        BeginService(now);
      }
    } else if (state == kInPitBox) {
      // Tried again on each update until BeginService leaves serviceRunning set.
      if (!serviceRunning) BeginService(now);
      if (serviceRunning) {
        stoppedInBox = true;
        UpdateService(now);
        // The state is read again in case UpdateService has just taken the car out of the box.
        if (ViewedCar() && state == kInPitBox) RefreshPitTimerLine(now);
      }
    }
  } else if (state == kInPitLane && ArrivedInBox()) {
    // The player's car may not be serviced now, so arriving in the box only makes it wait.
    SetState(kWaiting);
  }
  // A car that left the pit-lane path leaves the pit lane (a track without
  // a path has no pit lane to leave).
  Vehicle& car = slot_.vehicle;
  if (inPitLane && !car.IsOnWaypointKind1()) {
    // The cached index is dropped before the lookup, so the exit does not rest on an old waypoint.
    // With no nearest waypoint the car stays in the lane.
    car.cachedWaypoint = -1;
    const TrackWaypoint* nearest = car.NearestWaypoint();
    if (nearest != nullptr && nearest->kind != 1) CheckPitExit(false);
  }
  if (cameraRequest && state != kInPitBox) cameraRequest = false;
}

// Builds the line without its seconds, removes messages containing that text, then shows it with
// the new time. The text before the seconds must match the previous one, or the old line would
// stay beside the new.
void PitStopState::RefreshPitTimerLine(float now) {
  std::string line;
  if (Linked<PlayerFileItems>().pitstopDescription.value) line = description.substr(0, 192) + ", ";
  line += textTable.Translate(kPitTimer);
  Linked<OnScreenService>().RemoveMessagesContaining(line.c_str());
  char seconds[32];
  // One decimal: a service begun at 100 s shows 3.3 at 103.26 s.
  std::snprintf(seconds, sizeof seconds, " %.1f", static_cast<double>(now - serviceStart));
  line += seconds;
  ShowNotice(line.c_str());
}
