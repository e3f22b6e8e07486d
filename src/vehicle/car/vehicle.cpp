/*
 * Runs a car from reset and set-up through its regular updates to its recovery when it is
 * overturned, off the ground or stuck. Update branches on the control kind: 0 steps the player's
 * physics and copies the result back, 1 steps the body model, 2 applies received samples. Placing
 * and distance checks work with a reference point rather than the body's origin, so moves go
 * through PlaceAt, which also clears wheel motion and informs the player's physics.
 * InitFromDefinition must come before the updates, because the pass times, masses and tables are
 * made there.
 */
#include "vehicle/car/vehicle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/files/memoryfilestore.h"
#include "foundation/messages/vehiclemessage.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "profile/session/sessionslots.h"
#include "vehicle/car/vehicleparts.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/inputlink.h"
#include "vehicle/links/netlink.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/links/profilelink.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/location/carcollisionbox.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr std::int32_t kDefinitionNumberBase = 623;
constexpr double kGraphicsStateTimeout = 10.0;
constexpr float kGarageSpotRadius = 2.0f;
constexpr float kGarageReturnDistance = 0.5f;
constexpr float kUprightVertical = 0.5f;
constexpr float kUprightSpeed = 5.0f;
constexpr float kUprightTime = 4.0f;
// The cosine of 45 degrees: a pose counts as good while the car leans less than that.
constexpr float kGoodVertical = 0.70710677f;
constexpr float kGoodPoseDistance = 1.0f;
constexpr std::int32_t kOffTrackLimit = 24;
constexpr float kStuckSpeed = 2.0f;
// 2.2 m squared, compared with a squared distance.
constexpr float kStuckMoveSquared = 4.84f;
constexpr float kStuckStatusTime = 15.0f;
constexpr std::int32_t kAIStateHeld = 12;
constexpr float kGroundSearch = 1.2f;

// How high a wheel's mount stands over the ground with its tyre just
// touching it (a centimetre pressed in).
float TouchingHeight(const Vehicle::Wheel& wheel) { return wheel.radius + wheel.staticOffset - 0.01f; }

float Distance(const Vector3& a, const Vector3& b) { return (a - b).Length(); }

}  // namespace

// Reset reads the control kind through the owner, so the slot's entry must already be readable
// here, and for kind 0 VehicleParts must be linked.
Vehicle::Vehicle(Slot& owner) : sounds(owner), owner_(owner) { Reset(); }

Vehicle::~Vehicle() = default;

std::int32_t Vehicle::ControlKind() const { return owner_.entry.controlKind; }

void Vehicle::Reset() {
  if (ControlKind() == 0) Linked<VehicleParts>().ReleasePlayerPhysics(*this);
  setup.reset();
  worldVelocity = {};
  localVelocity = {};
  localAngularVelocity = {};
  worldAcceleration = {};
  localAcceleration = {};
  force = {};
  torque = {};
  inputs = DriverControls{0.0f, 0.0f, 0.0f};
  cachedWaypoint = -1;
  moved = true;
  for (Wheel& wheel : wheels) {
    // Mount and static offset are the two wheel values carried across the reset; the others return
    // to their defaults.
    const Vector3 mount = wheel.mount;
    const float staticOffset = wheel.staticOffset;
    wheel = Wheel{};
    wheel.mount = mount;
    wheel.staticOffset = staticOffset;
  }
  tableParameter1 = 40000.0f;
  tableParameter2 = 20.0f;
  performanceUsage = {0.98f, 0.9725f, 0.97f};
  speedFactor = 1e9f;
  engineSpeed = 0.0f;
  gearRatioInUse = 0.0f;
  appliedGear = kNoGear;
  body = BodyModel{};
  performanceScale = 1.0f;
  drawn = CarDrawState{};
  effects = CarEffectRecord{};
  frameCounter = 0;
  tractionSoundValue = 0.0f;
  scrapeGain = 0.0f;
  lastHit = LastHit{};
  wallTouched = false;
  headOnWall = false;
  sceneryCheckPoint = {1e30f, 1e30f, 1e30f};
  aeroSeverity = 0;
  detachedParts = 0;
  feelersOnRearWing = false;
  jackHeights = {};
}

// Returns 0 once the car is set up and -1 for a control kind outside 0 to 3, by which time Reset
// has already cleared the car.
int Vehicle::InitFromDefinition(std::int32_t pitPlan) {
  Reset();
  VehicleParts& parts = Linked<VehicleParts>();
  const std::int32_t kind = ControlKind();
  if (kind == 0) {
    parts.LoadPlayerPhysics(*this);
  } else if (kind < 1 || kind > 3) {
    return -1;
  }
  // Reset dropped the old setup; one that came with the player's physics is kept.
  if (!setup) setup = parts.NewSetup();
  const VehicleEntry* entry = vehicleList.Entry(owner_.entry.vehicleIndex);

  std::string name = owner_.preparedDefinition;
  const bool formatted = name.empty();
  // Without a prepared definition the name is made from the slot number: slot 4 gives 623 + 4,
  // "?|AI627_H_D_V". The upgraded file goes out under that name, is read back below and then
  // deleted from the memory store.
  if (formatted) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "?|AI%03d_H_D_V", owner_.Id() + kDefinitionNumberBase);
    name = buffer;
    if (entry != nullptr) parts.WriteUpgradedFile(*this, entry->hdvFile, name.c_str());
  }
  definition = DefinitionValues{};
  parts.LoadDefinition(name.c_str(), *setup, entry != nullptr ? entry->fileName.c_str() : nullptr, 0, definition);
  // Done before the session's setup is read, so the stored defaults remain those of the
  // definition.
  setup->StoreChoicesAsDefaults();
  if (formatted) memoryFileStore.Delete(name);
  // The setup the garage chose for the session, read over the definition's
  // (the player's garage file is missing while no setup was chosen).
  if (!owner_.setupFileName.empty()) {
    const char* entryFile = entry != nullptr ? entry->fileName.c_str() : nullptr;
    if (parts.LoadDefinition(owner_.setupFileName.c_str(), *setup, entryFile, 1, definition) == 0) {
      TRACE(2, "Slot %d reads the setup \"%s\"", owner_.Id(), owner_.setupFileName.c_str());
    } else if (kind != 0) {
      TRACE(1, "Slot %d: the setup \"%s\" could not be read; the car keeps its definition's setup", owner_.Id(),
            owner_.setupFileName.c_str());
    }
  }
  draftingTable = owner_.Manager().ReadDraftingParams(definition.drafting.data());

  std::array<float, 2> slip = definition.aiSlipReaction;
  for (float& value : slip) value = std::max(value, 1.0f);
  Linked<VehicleAI>().SetDefinitionValues(owner_, definition.aiAimSpeedsPerWP.data(), slip.data());

  // At least one pass, so the divisions below cannot meet a zero. With 2 passes, passStep is half
  // a tick and passStepPlusOne, the length when one more pass is fitted in, a third.
  passes = std::clamp(definition.aiMinPassesPerTick, 1, kMaxPasses);
  rotationThresholdSquared = definition.aiRotationThreshold * definition.aiRotationThreshold;
  passStep = 1.0f / (kTickRate * static_cast<float>(passes));
  passStepPlusOne = 1.0f / (kTickRate * static_cast<float>(passes) + kTickRate);
  passStepInUse = passStep;
  lastUpdateTime = owner_.Manager().StepTime();
  dryMass = definition.dryMass;
  mass = definition.dryMass;
  // A mass of zero or less gives 0 instead of a division by zero.
  inverseMass = mass > 0.0f ? 1.0f / mass : 0.0f;
  fuel = definition.fuel;
  setup->SetupBodyModel(*this);  // builds the tables when the body model is ready
  parts.SetupBodyModel(*this, definition);
  Linked<VehicleRaceControl>().LoadPitPlan(owner_, pitPlan);
  if (!body.ready) parts.BuildPerformanceTables(*this, false);
  return 0;
}

// Seconds into the tick, with the step count moved on by 8 and wrapped, so the result stays below
// one whole tick. Both transfers use it to shift the car between the two ways of stepping.
double Vehicle::StepPhase() const {
  const std::int32_t steps = owner_.Manager().stepCount;
  return static_cast<double>(((steps % DynMan::kTickSteps) + 8) % DynMan::kTickSteps) / DynMan::kStepsPerSecond;
}

bool Vehicle::LimiterOnForTransfer() {
  if (ControlKind() == 0) return Linked<VehicleParts>().PlayerLimiterOn(*this);
  const PitRecord& pit = owner_.pit;
  // In pit states 2 to 4 the answer is whether the definition has a limiter, except for a car
  // standing in its garage spot. The speed is tested first, so the spot is looked up just for a
  // car that hardly moves.
  if (pit.state >= 2 && pit.state <= 4 && !(Speed() < 1.0f && InGarageSpot())) return definition.speedLimiter;
  return false;
}

void Vehicle::SetHoldState(std::int32_t kind, bool transfer) {
  // Read before the kind changes, because LimiterOnForTransfer picks its source by the current
  // kind.
  const bool limiter = transfer && LimiterOnForTransfer();
  const std::int32_t old = ControlKind();
  owner_.entry.controlKind = kind;
  const bool running = game.state == Game::kRun;
  // Handing the car to the player needs the transfer flag and a running game. Taking it away needs
  // neither, but kind -1 skips the shift.
  if (transfer && running && kind == 0) {
    if (old != 0) TransferToPlayer(limiter);
  } else if (old == 0 && kind != 0 && kind != -1) {
    TransferFromPlayer();
  }
  if (running && old != 1 && kind == 1) {
    owner_.rules.aiControl = true;
    lineEligible = true;
    cachedWaypoint = -1;
    Linked<VehicleAI>().Resume(owner_);
  }
}

// Moves the pose and the clock forward by the same phase so they still match: at 50 m/s a phase of
// 0.01 s is 0.5 m. The control kind is already 0 here, so PlaceAt hands the pose to the physics,
// and the rolling state follows it.
void Vehicle::TransferToPlayer(bool limiter) {
  const double h = StepPhase();
  lastUpdateTime += h;
  PlaceAt(ReferencePoint() + worldVelocity * static_cast<float>(h), angles, false);
  VehicleParts& parts = Linked<VehicleParts>();
  parts.SetPlayerRollingState(*this);
  pitLimiter = limiter;
}

// The reverse of TransferToPlayer: pose and clock go back by the phase.
void Vehicle::TransferFromPlayer() {
  const double h = StepPhase();
  lastUpdateTime -= h;
  PlaceAt(ReferencePoint() - worldVelocity * static_cast<float>(h), angles, false);
  // The inner max keeps a negative limit from putting the upper bound below the lower one, which
  // std::clamp does not allow.
  engineSpeed = std::clamp(engineSpeed, 0.0f, std::max(definition.speedLimit, 0.0f));
}

void Vehicle::Update(double time) {
  Slot& slot = owner_;
  // The clock moves on even for a car taking no part, so its first step after coming back does not
  // span the whole absence.
  if (!slot.rules.takePart) {
    collisionFlag = false;
    lastUpdateTime = time;
    return;
  }
  VehicleRaceControl& race = Linked<VehicleRaceControl>();
  // In single-run mode the cars in the race slots do not collide.
  const bool collides = !(race.SingleRunMode() && slot.Id() < DynMan::kRaceSlots);
  switch (ControlKind()) {
    case 0:
      race.UpdatePitTimer(slot, time);
      Linked<VehicleParts>().PlayerPhysicsStep(*this, time);
      lastUpdateTime = time;
      CopyFromPhysics();
      ++updateCounter;
      collisionFlag = collides;
      if (updateCounter == 0 && !Linked<VehicleInput>().HeadlightsBound()) UpdateAutoHeadlights();
      break;
    case 1:
      race.UpdatePitTimer(slot, time);
      if (body.ready) {
        UpdateBodyModel();
        TraceWheelLoads(lastUpdateTime, time);
      } else {
        Linked<VehicleParts>().UpdateBodyModel(*this, static_cast<float>(time - lastUpdateTime));
      }
      ++updateCounter;
      // Moved on after both branches, since each measures its interval from the previous update's
      // time.
      lastUpdateTime = time;
      collisionFlag = collides;
      if (updateCounter % 32 == 0) UpdateAutoHeadlights();
      break;
    case 2: {
      lastUpdateTime = time;
      VehicleMessage sample;
      VehicleNet& net = Linked<VehicleNet>();
      // Without a sample for this time the state message is skipped and the car keeps what it has.
      if (net.GetVehicleSample(slot.Id(), time, sample)) slot.ApplyStateMessage(sample, time);
      slot.displayFlag = net.RemoteShown(slot.Id());
      collisionFlag = collisionFlag && collides;
      // The absolute difference also catches a clock that went backwards. The new stamp keeps the
      // packed graphics from being cleared again on the next update.
      if (std::fabs(time - graphicsStamp) > kGraphicsStateTimeout) {
        packedGraphics = {};
        graphicsStamp = time;
      }
      ++updateCounter;
      // On each 32nd update outside race sessions, a car standing in its spot loses its returned
      // mark.
      if (updateCounter % 32 == 0 && !IsRaceSessionType(game.sessionType) && Speed() < 1.0f &&
          slot.rules.returnedToGarage && InGarageSpot())
        slot.rules.returnedToGarage = false;
      break;
    }
    // Kind 3 ends up here as well: nothing is stepped and lastUpdateTime stays put.
    default:
      break;
  }
}

// On the car's centre line, at the mean height of the two front mounts.
Vector3 Vehicle::ReferenceInBody() const {
  return {0.0f, 0.5f * (wheels[0].mount.y + wheels[1].mount.y), referenceOffsetZ};
}

Vector3 Vehicle::ReferencePoint() const {
  Vector3 rotated;
  orientation.Transform(ReferenceInBody(), rotated);
  return position + rotated;
}

// The point says where the reference point should land; PlacementOffset turns it into the body's
// position for the new angles. With settle the car is then set down on the ground, otherwise it
// keeps the given height. Velocity is left alone, so callers that want the car at rest also call
// Stop.
void Vehicle::PlaceAt(const Vector3& point, const Vector3& newAngles, bool settle) {
  position = PlacementOffset(point, newAngles);
  angles = newAngles;
  Matrix3::FromAngles(angles, orientation);

  if (settle) {
    VehicleParts& parts = Linked<VehicleParts>();
    std::array<float, kWheelCount> above{};
    float lowest = 0.0f;
    bool any = false;
    for (std::size_t w = 0; w < wheels.size(); ++w) {
      Vector3 mount;
      orientation.Transform(wheels[w].mount, mount);
      mount += position;
      float ground = 0.0f;
      wheels[w].grounded = parts.FindGround(mount, kGroundSearch, ground);
      if (!wheels[w].grounded) continue;
      // Measured from the touching height: lowering the mount onto the
      // ground itself would sink the car by a wheel's radius and spring it
      // out again.
      above[w] = mount.y - ground - TouchingHeight(wheels[w]);
      // The first grounded wheel seeds the minimum. Starting from 0 would leave a car hanging in
      // the air when its gaps are all positive.
      lowest = any ? std::min(lowest, above[w]) : above[w];
      any = true;
    }
    if (any) {
      // Shifting by the smallest gap makes the nearest wheel just touch and pushes none into the
      // ground: gaps of 0.30 and 0.35 lower the car by 0.30 and leave 0.05 under the second wheel.
      // A negative gap lifts the car.
      position.y -= lowest;
      for (std::size_t w = 0; w < wheels.size(); ++w) {
        Wheel& wheel = wheels[w];
        if (!wheel.grounded) continue;
        // The gap left over comes off the touching height: 0.32 with 0.05 left gives 0.27. The
        // mount's own height is the lower bound.
        const float centre = TouchingHeight(wheel) - (above[w] - lowest);
        wheel.centreHeight = std::max(centre, wheel.mount.y);
      }
    }
  }
  for (Wheel& wheel : wheels) {
    wheel.travel = 0.0f;
    wheel.spin = 0.0f;
  }
  cachedWaypoint = -1;
  // Comes after settling, so the physics gets the final height.
  if (ControlKind() == 0) Linked<VehicleParts>().SetPlayerPose(*this);
  moved = true;
}

bool Vehicle::InGarageSpot() {
  Vector3 spot;
  Vector3 spotAngles;
  Linked<VehicleRaceControl>().GetGarageSpot(owner_, spot, spotAngles);
  return Distance(ReferencePoint(), spot) < kGarageSpotRadius;
}

void Vehicle::ReturnToGarageSpot() {
  VehicleRaceControl& race = Linked<VehicleRaceControl>();
  if (!race.MayReturnToGarage(owner_) || IsRaceSessionType(game.sessionType)) return;
  Vector3 spot;
  Vector3 spotAngles;
  race.GetGarageSpot(owner_, spot, spotAngles);
  // A car already within half a metre of its garage spot is not moved.
  if (Distance(ReferencePoint(), spot) < kGarageReturnDistance) return;
  // The drive along the waypoints to the garage needs the track's path;
  // without one the car goes straight to its spot.
  owner_.rules.returnedToGarage = true;
  // The same two variables now take the start spot, which is where the car is put down; the garage
  // spot served for the distance test.
  race.GetStartSpot(owner_, spot, spotAngles);
  PlaceAt(spot, spotAngles, true);
  Linked<VehiclePresentation>().SetPose(owner_, position, angles, orientation);
  Stop();
}

void Vehicle::PerSecondUpdate(float dt) {
  if (ControlKind() == 1) {
    UpdateWearAndFailures(dt);
    owner_.aidsUsed |= 1u;
  } else if (ControlKind() == 0) {
    RecordAidsUsed();
  }
  odometer += dt * worldVelocity.Length();
}

// Keeps the highest level seen of each aid, so switching one off later does not erase its use.
// Fields 0 to 5 take two bits each from bit 2 up, 6 and 7 one bit each at 14 and 15, and 8 to 12
// go to aidsUsedFlags. Bit 1 marks time under the player, as bit 0 does for kind 1.
void Vehicle::RecordAidsUsed() {
  VehicleProfile& profile = Linked<VehicleProfile>();
  std::uint16_t word = owner_.aidsUsed | 2u;
  for (std::int32_t field = 0; field < 6; ++field) {
    const int shift = 2 + 2 * field;
    const std::int32_t level = std::clamp(profile.DrivingAid(field), 0, 3);
    const std::int32_t used = std::max<std::int32_t>((word >> shift) & 3, level);
    // Field 2 has shift 6: a stored 1 and a level of 3 put 3 into bits 6 and 7 and leave the other
    // bits as they were.
    word = static_cast<std::uint16_t>((word & ~(3u << shift)) | (static_cast<std::uint32_t>(used) << shift));
  }
  if (profile.DrivingAid(6) > 0) word |= 1u << 14;
  if (profile.DrivingAid(7) > 0) word |= 1u << 15;
  owner_.aidsUsed = word;
  for (std::int32_t bit = 0; bit < 5; ++bit) {
    if (profile.DrivingAid(8 + bit) > 0) owner_.aidsUsedFlags |= static_cast<std::uint8_t>(1u << bit);
  }
}

// The setting is a bit mask: 2 turns on uprighting, 1 the return to the last good pose, 3 both.
// The stuck check runs whatever it says.
void Vehicle::RecoveryUpdate(float dt) {
  if (ControlKind() != 0 && ControlKind() != 1) return;
  const std::int32_t recovery = Linked<VehicleProfile>().CrashRecovery();
  if ((recovery & 2) != 0) UprightCheck(dt);
  if ((recovery & 1) != 0) LastGoodPositionCheck();
  StuckCheck(dt);
}

void Vehicle::UprightCheck(float dt) {
  // The body's up axis is the matrix's second column.
  if (orientation.m[1][1] < kUprightVertical && Speed() < kUprightSpeed) {
    uprightTimer += dt;
  } else {
    uprightTimer = 0.0f;
  }
  if (uprightTimer <= kUprightTime) return;
  uprightTimer = 0.0f;
  Stop();
  // Keeps the heading, taken from the body's z axis, and drops pitch and roll.
  const float yaw = std::atan2(orientation.m[0][2], orientation.m[2][2]);
  PlaceAt(ReferencePoint(), {0.0f, yaw, 0.0f}, false);
}

// Remembers the latest pose with ground under every attached wheel and puts the car back there
// once it has left the ground for too long.
void Vehicle::LastGoodPositionCheck() {
  VehicleParts& parts = Linked<VehicleParts>();
  std::int32_t attached = 0;
  std::int32_t lost = 0;
  for (std::size_t w = 0; w < wheels.size(); ++w) {
    const Wheel& wheel = wheels[w];
    if (!wheel.attached) continue;
    ++attached;
    Vector3 mount;
    orientation.Transform(wheel.mount, mount);
    mount += position;
    // The wheel's last ground polygon usually still lies under its mount.
    if (!parts.HasGround(mount, kGroundSearch, body.wheels[w].groundHint)) ++lost;
  }
  // While the off-track count is above zero a new pose is refused, unless there is none to fall
  // back on yet.
  const bool good = lost == 0 && attached > 2 && orientation.m[1][1] > kGoodVertical && Speed() > 1.0f &&
                    (offTrackCount == 0 || !hasGoodPose);
  if (good) {
    if (!hasGoodPose || Distance(ReferencePoint(), goodPosition) > kGoodPoseDistance) {
      goodPosition = ReferencePoint();
      goodAngles = angles;
      hasGoodPose = true;
    }
  } else if (hasGoodPose && ((lost == attached && offTrackCount != 0) || offTrackCount > kOffTrackLimit)) {
    Stop();
    PlaceAt(goodPosition, goodAngles, false);
  }
  // One lost wheel still clears the count. It is raised after the test above, so a car with no
  // ground under its wheels goes back on the second such update at the earliest, and one that has
  // lost just two or three of four waits until 25 updates were counted.
  offTrackCount = lost < 2 ? 0 : std::min(offTrackCount + 1, 255);
}

void Vehicle::StuckCheck(float dt) {
  // The stored time is cleared first and written back just where counting goes on, so each early
  // return restarts the count.
  float stuck = stuckTime;
  stuckTime = 0.0f;
  if (Speed() > kStuckSpeed) return;
  Slot& slot = owner_;
  VehicleRaceControl& race = Linked<VehicleRaceControl>();
  const Vector3 here = ReferencePoint();
  const float movedSquared = (here - stuckReference).LengthSquared();
  // With a status set, only a kind 1 car whose status is not 2 is still watched. After more than
  // 15 seconds within 2.2 m it loses its engine condition and, in a race session, its leave to
  // exit the pits.
  if (slot.rules.status != 0) {
    if (ControlKind() != 1 || slot.rules.status == 2) return;
    if (movedSquared > kStuckMoveSquared) {
      stuckReference = here;
      return;
    }
    stuck += dt;
    if (stuck > kStuckStatusTime) {
      engineCondition = {};
      if (IsRaceSessionType(game.sessionType)) slot.pit.exitAllowed = false;
    }
    stuckTime = stuck;
    return;
  }
  const float limit = race.StuckTimeLimit();
  // The distance that counts as getting away grows with the time limit: 30 seconds give 1 + 2.4 =
  // 3.4 m. A car tipped beyond 60 degrees stays under watch even if it slid further.
  const float reach = 1.0f + 0.08f * limit;
  if (movedSquared > reach * reach && orientation.m[1][1] >= 0.5f) {
    stuckReference = here;
    return;
  }
  bool allWheels = true;
  for (const Wheel& wheel : wheels) allWheels = allWheels && wheel.attached;
  if (ControlKind() == 1 && Linked<VehicleAI>().State(slot) == kAIStateHeld) return;
  // With its wheels on and the engine turning, the player's car is not counted as stuck.
  if (ControlKind() == 0 && allWheels && engineSpeed > 0.1f) return;
  if (!race.IsSessionStarted() || slot.pit.state == 3 || InGarageSpot()) return;
  stuck += dt;
  if (stuck > limit) {
    engineCondition = {};
    race.SetRetired(slot);
    // Status 2 also ends the watch, as the branch above returns for it on later calls.
    slot.rules.status = 2;
    if (IsRaceSessionType(game.sessionType)) {
      Vector3 spot;
      Vector3 spotAngles;
      race.GetGarageSpot(slot, spot, spotAngles);
      PlaceAt(spot, spotAngles, false);
      race.SetPitState(slot, 0);
    }
    stuck = 0.0f;
  }
  stuckTime = stuck;
}

void Vehicle::Stop() {
  worldVelocity = {};
  localVelocity = {};
  localAngularVelocity = {};
  worldAcceleration = {};
  localAcceleration = {};
  for (Wheel& wheel : wheels) wheel.spin = 0.0f;
}

// Sets the car rolling at this velocity without wheel slip, then picks the gear and engine speed
// that fit. Turning motion is cleared.
void Vehicle::SetVelocity(const Vector3& velocity) {
  worldVelocity = velocity;
  orientation.TransformTransposed(velocity, localVelocity);
  localAngularVelocity = {};
  const float forward = -localVelocity.z;
  // A wheel rolling forwards has negative spin: 30 m/s on a 0.3 m radius gives -100 rad/s. A zero
  // radius gives 0.
  for (Wheel& wheel : wheels) wheel.spin = wheel.radius > 0.0f ? -forward / wheel.radius : 0.0f;
  float spin = 0.0f;
  switch (definition.driveLayout) {
    case 1:
      spin = 0.25f * (wheels[0].spin + wheels[1].spin + wheels[2].spin + wheels[3].spin);
      break;
    case 2:
      spin = 0.5f * (wheels[0].spin + wheels[1].spin);
      break;
    default:
      spin = 0.5f * (wheels[2].spin + wheels[3].spin);
      break;
  }
  // The share of the speed limit the engine may reach grows with speed: at 30 m/s it is 0.75, or
  // 675 rad/s of 900.
  const float share = std::clamp(0.45f + 0.01f * std::fabs(forward), 0.0f, 0.85f);
  const std::vector<float>& ratios = definition.gearRatios;
  gear = ratios.empty() ? 0 : 1;
  // Tries the gears from the top down and takes the first that stays below that share; if none
  // does, first gear remains. A spin of -100 with a top ratio of 4.4 gives 440 rad/s, so top gear
  // is taken.
  for (std::size_t g = ratios.size(); g > 0; --g) {
    if (-spin * ratios[g - 1] < share * definition.speedLimit) {
      gear = static_cast<std::int32_t>(g);
      break;
    }
  }
  gearRatioInUse = gear > 0 ? ratios[static_cast<std::size_t>(gear - 1)] : 0.0f;
  engineSpeed = -spin * gearRatioInUse;
  // Too slow for the chosen gear: the engine idles with gear 0 instead of being dragged below its
  // idle speed.
  if (engineSpeed < definition.idleSpeed) {
    engineSpeed = definition.idleSpeed;
    gear = 0;
  }
  engineSpeed = std::min(engineSpeed, definition.speedLimit);
  pendingGear = kNoGear;
  if (ControlKind() == 0) Linked<VehicleParts>().SetPlayerRollingState(*this);
}

void Vehicle::SetForwardSpeed(float speed) {
  // The body's z axis points rearwards, hence the minus sign: a positive speed drives the car
  // forwards.
  const Vector3 axis{orientation.m[0][2], orientation.m[1][2], orientation.m[2][2]};
  SetVelocity(axis * -speed);
}
