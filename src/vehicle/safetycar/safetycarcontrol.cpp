/*
 * Keeps the state of the safety car's run and steps it through Update. While inactive, Update
 * watches the caution state and deploys the car once the leader is inside a window of the lap. An
 * active run first waits until the first car in line has caught up, then asks the driver for a
 * line, and ends when the car heads in and leaves the lap. Switching the run on or off goes
 * through SetActive, which queues an event for each change. Start only resets the run, so Deploy
 * calls it before SetActive.
 */
#include "vehicle/safetycar/safetycarcontrol.h"

#include "app/game.h"
#include "app/services/racecontrol.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/netlink.h"
#include "vehicle/safetycar/safetycardriver.h"
#include "vehicle/safetycar/safetycarqueries.h"
#include "vehicle/safetycar/safetycarracecontrol.h"
#include "vehicle/slots/slot.h"
#include "world/events/eventbuffer.h"

namespace {

constexpr std::int32_t kRaceControlClass = 3;
constexpr float kHoldSeconds = 2.0f;
constexpr float kPushSeconds = 2.0f;
// Driving lines the safety car is asked for: aside while it holds, its own line otherwise.
constexpr std::int32_t kHoldLine = 9;
constexpr std::int32_t kSafetyCarLine = 12;
// Session phase of the formation lap.
constexpr std::int32_t kFormationPhase = 3;
constexpr std::int32_t kGreenPhase = 5;
// Metres: the first car behind the safety car is looked at from 50 m behind
// it, measured straight within 50 m, and caught up within 30 m.
constexpr float kFollowLookBehind = -50.0f;
constexpr float kFollowMeasureStraight = 50.0f;
constexpr float kFollowCaughtUp = 30.0f;

// All times kept here, and the time of queued events, come from this one clock so that they can be
// compared.
float Now() { return static_cast<float>(Linked<VidManService>().SessionClock()); }

// The slot of that id when it holds a car; null otherwise.
Slot* CarInUse(Slot* slot) { return slot != nullptr && slot->ControlKind() != -1 ? slot : nullptr; }
Slot* SafetyCarInUse() { return CarInUse(Linked<DynMan>().SafetyCar()); }
// Ids outside the race slots give null before any lookup, which also covers a negative id when no
// car holds the place.
Slot* RaceCarInUse(std::int32_t id) {
  return id >= 0 && id < DynMan::kRaceSlots ? CarInUse(Linked<DynMan>().GetSlot(id)) : nullptr;
}

// States 1 to 4 allow deployment. The test only matters while the run is inactive and does not end
// a run.
bool CautionKeepsSafetyCarIn(std::int32_t caution) { return caution == 0 || caution == 5 || caution == 6; }

}  // namespace

// Returns 0 and changes nothing when there is no safety car.
int SafetyCarControl::ReturnToStart() {
  Slot* car = SafetyCarInUse();
  if (car == nullptr) return 0;
  car->ReturnToStartSpot(true);
  if (car->ControlKind() == 1) Linked<SafetyCarDriver>().CancelPitAndReset(*car);
  mode = 0;
  // The flag at 1 means the car already counts as in. UpdateDriving must see it not heading in
  // once before it can end a run.
  drivingFlag = 1;
  return 1;
}

void SafetyCarControl::Start(bool follow) {
  startTime = Now();
  // A negative time lies before any session time, so no hold is left over from an earlier run.
  holdTime = -1.0f;
  if (Slot* car = SafetyCarInUse()) {
    Linked<SafetyCarDriver>().PrepareRun(*car);
    car->vehicle.ResetAIRandomness(false);
  }
  counter = 0;
  mode = 0;
  following = follow;
  startPathDistance = SafetyCarPathDistance();
}

void SafetyCarControl::SetActive(bool on) {
  // Leaving early on an unchanged state keeps it to one event per change.
  if (on == active) return;
  active = on;
  TRACE(2, "Safety car run %s at %.1f s", on ? "on" : "off", Now());
  AppendAutoDriveEvent(on ? kAutoDriveOn : kAutoDriveOff);
}

// Called at 100 s it holds until 102 s. Update looks at the hold only once the following stage is
// over.
void SafetyCarControl::HoldFirstMode() { holdTime = Now() + kHoldSeconds; }

void SafetyCarControl::ResetAIDriving() {
  if (Slot* car = SafetyCarInUse()) Linked<SafetyCarDriver>().ResetDrivingState(*car);
}

bool SafetyCarControl::SetMode(std::int32_t newMode) {
  const bool cautionOrBeforeGreen =
      Linked<SafetyCarRaceControl>().CautionState() > 0 || game.sessionPhase < kGreenPhase;
  // Must run before mode is overwritten, because it depends on leaving mode 2 for 0.
  if (cautionOrBeforeGreen && newMode == 0 && mode == 2) CountDown();
  // Happens in the formation phase even when the mode does not change and false is returned.
  if (game.sessionPhase == kFormationPhase) ResetAIDriving();
  if (newMode == mode) return false;
  mode = newMode;
  return true;
}

// Raises the counter by one and has race control count a line lap for each active car.
void SafetyCarControl::CountDown() {
  ++counter;
  DynMan& dynMan = Linked<DynMan>();
  SafetyCarRaceControl& race = Linked<SafetyCarRaceControl>();
  for (std::int32_t n = 0; n < dynMan.activeCount; ++n)
    if (Slot* slot = dynMan.Active(n)) race.CountLineLap(*slot);
}

// A second push restarts the two seconds instead of adding to them.
void SafetyCarControl::Push(float now) { pushUntil = now + kPushSeconds; }

void SafetyCarControl::Update() {
  const std::int32_t caution = Linked<SafetyCarRaceControl>().CautionState();
  // The run's first driving step comes on the next Update, since this branch returns even after a
  // successful Deploy.
  if (!active) {
    if (!CautionKeepsSafetyCarIn(caution)) Deploy(caution);
    drivenByAI = false;
    return;
  }
  Slot* car = SafetyCarInUse();
  if (car != nullptr) {
    if (following) CheckFollowing(*car);
    // Tested again rather than in an else, because CheckFollowing may just have ended the
    // following stage and the line should be requested at once.
    if (!following) Linked<SafetyCarDriver>().RequestMode(*car, Now() < holdTime ? kHoldLine : kSafetyCarLine);
  }
  if (caution == 0 && game.sessionPhase != kFormationPhase) ResetAIDriving();
  if (car != nullptr) UpdateDriving(*car);
}

void SafetyCarControl::Deploy(std::int32_t caution) {
  Slot* leader = RaceCarInUse(Linked<StewardService>().GetVehicleAtPlace(0));
  if (leader == nullptr) return;
  SafetyCarDriver& driver = Linked<SafetyCarDriver>();
  const float lap = driver.TrackLength();
  const float distance = leader->vehicle.GetPathDistance();
  // With a 5000 m lap and a window of 0.2 to 0.6 the leader must be between 1000 and 3000 m,
  // limits excluded. Otherwise the next Update tries again.
  if (!(lap * driver.DeployWindowStart() < distance && distance < lap * driver.DeployWindowEnd())) return;
  Start(true);
  SetActive(true);
  if (caution > 1) AppendAutoDriveEvent(kAutoDriveCautionLap);
}

void SafetyCarControl::CheckFollowing(Slot& car) {
  Slot* first = RaceCarInUse(Linked<SafetyCarRaceControl>().LineOrderSlotAt(0));
  if (first == nullptr) return;
  SafetyCarDriver& driver = Linked<SafetyCarDriver>();
  float gap = driver.TrackDistanceBetween(*first, car);
  // A gap below -50 leaves the following stage unchanged.
  if (gap < kFollowLookBehind) return;
  SafetyCarWaypoint waypoint;
  if (gap < kFollowMeasureStraight && driver.CurrentWaypoint(*first, waypoint))
    gap = (car.vehicle.position - first->vehicle.position).Dot(waypoint.forward);
  // A track gap of 45 m that measures 28 m straight ends the stage, while a gap of 60 m is not
  // measured again and keeps it. Without a waypoint the track gap decides.
  if (gap < kFollowCaughtUp) following = false;
}

void SafetyCarControl::UpdateDriving(Slot& car) {
  SafetyCarDriver& driver = Linked<SafetyCarDriver>();
  const bool headingIn = driver.HeadingIn(car);
  if (drivingFlag == 0 && headingIn) {
    SafetyCarWaypoint waypoint;
    const bool found = driver.CurrentWaypoint(car, waypoint);
    // The car counts as off the lap when its path ends or leaves, or when two seconds of travel
    // pass the lap's end: at 40 m/s and 4930 m of a 5000 m lap, 5010 exceeds 5000. Until then the
    // flag stays 0 and the test repeats.
    const bool offTheLap = !found || !waypoint.hasNext || waypoint.nextLeavesPath ||
                           2.0f * car.vehicle.Speed() + waypoint.lapDistance > driver.TrackLength();
    if (offTheLap) {
      SetActive(false);
      drivingFlag = 1;
    }
    drivenByAI = false;
    return;
  }
  drivingFlag = headingIn ? 1 : 0;
  drivenByAI = true;
}

void SafetyCarControl::AppendAutoDriveEvent(std::int32_t type) const {
  VehicleMessage& record = Linked<EventBuffer>().Alloc();
  // The entry is cleared before it is filled, so nothing from its earlier use remains.
  record = VehicleMessage{};
  record.time = Now();
  record.header = VehicleMessage::MakeHeader(kRaceControlClass, VehicleMessage::kForced, type, 0,
                                             VehicleMessage::kNoSlot, game.sessionType);
  Linked<VehicleNet>().StampMessageTime(record);
}
