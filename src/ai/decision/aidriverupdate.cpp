// One AI step of one car: the order of the decisions, the checks once a lap
// and every five seconds, and the smoothing of the commands handed to the car.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/driver/waypointsides.h"
#include "ai/states/aistate.h"

namespace {

constexpr float kNoCap = 500.0f;

// A command made finite and brought into its range.
float Command(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }

// The weighted mean of a three-entry history, newest (at i) first.
float Smoothed(const std::array<float, 3>& h, std::int32_t i) {
  const auto at = [&](std::int32_t k) { return h[static_cast<std::size_t>(k % 3)]; };
  return (3.0f * at(i) + 2.0f * at(i + 2) + at(i + 1)) / 6.0f;
}

}  // namespace

void AIDriver::Update() {
  if (vehicle == nullptr || field_ == nullptr) return;
  DriverRace plainRace;
  DriverRace& race = race_ != nullptr ? *race_ : plainRace;
  lateralRate = 0.0f;
  passSideClaim = 0;
  if (adjustHoldDistance <= 0.0f)
    lineOffsetAdjust = lineOffsetAdjust > 0.0f ? std::max(0.0f, lineOffsetAdjust - 0.02f)
                                               : std::min(0.0f, lineOffsetAdjust + 0.02f);

  const std::int32_t kind = vehicle->ControlKind();
  if (kind != lastControlKind) {
    if (lastControlKind == 0 && kind == 1) {
      // The AI takes over from the player where the car is: the filter
      // starts from its offset and the racing line is blended in.
      const float fromLine = headingLateral - LineOffset(lineCode, 0.0f, nullptr);
      lateralSmooth = std::fabs(lateral) < std::fabs(lateral - fromLine) ? 0.0f : fromLine;
      if (!ChangeLine(8, 0.005f, true, 0.0f)) lineCode = 8;
      lateralOverride = 0.0f;
    }
    lastControlKind = kind;
  }
  if (kind != 1) return;
  if (field_->monitorMode && race.IsLocalPlayer()) {
    vehicle->SetControls(0.0f, 0.0f, 1.0f);
    return;
  }
  if (state < AIState::Disabled) {
    UpdateStandingCar();
    ApplyCommands();
    return;
  }
  if (lookAhead[0] == nullptr) return;
  TickChecks();
  limitSpeed = kNoCap;
  targetSpeed = 999999.0f;
  SetSpeedHint(500);
  if (!DecideState()) {
    vehicle->SetControls(0.0f, 0.0f, 1.0f);
    return;
  }
  // A car that drives has its engine running, whatever set it going: the
  // formation lap, a rolling start, the green, a pit exit or the safety
  // car's run (the standing start's countdown starts it before).
  vehicle->StartEngine();
  frontGrip = 0.5f * (vehicle->SlideRatio(0) + vehicle->SlideRatio(1));
  rearGrip = 0.5f * (vehicle->SlideRatio(2) + vehicle->SlideRatio(3));
  if (!race.IsLocalPlayer()) ScheduleMistake();
  UpdateNearCars();
  const bool driving = PlanSpeed();
  if (vehicle->ControlKind() != 1) return;
  if (driving) {
    UpdateLateralBounds();
    const float keptTarget = targetSpeed;
    const float keptLimit = limitSpeed;
    ReactToNearCars();
    if (IsSafetyCar()) {
      targetSpeed = keptTarget;
      limitSpeed = keptLimit;
    }
    const float capped = std::min(targetSpeed, limitSpeed);
    nearCarCap = capped < std::min(keptTarget, keptLimit) ? capped : FLT_MAX;
    FilterLateralTarget();
    Steer();
    SpeedControl();
    if (vehicle->Gear() >= vehicle->ForwardGears() && throttle > 0.5f * (1.0f + personality.speedFactor))
      throttle = 0.65f + 0.35f * personality.speedFactor;
    cornerSpeed = std::min(cornerSpeed, targetSpeed);
    ShiftGears();
    if (!IsSafetyCar()) CheckRecovery();
  }
  ApplyCommands();
}

void AIDriver::ApplyCommands() {
  const auto i = static_cast<std::size_t>(historyIndex);
  throttleHistory[i] = Command(throttle, 0.0f, 1.0f);
  throttle = Smoothed(throttleHistory, historyIndex);
  brakeHistory[i] = Command(brake, 0.0f, 1.0f);
  // Braking harder takes effect at once; a release is smoothed.
  brake = std::max(brakeHistory[i], Smoothed(brakeHistory, historyIndex));
  historyIndex = (historyIndex + 1) % 3;
  steer = Command(steer, -1.0f, 1.0f);
  throttle = Command(throttle, 0.0f, 1.0f);
  brake = Command(brake, 0.0f, 1.0f);
  vehicle->SetControls(steer, throttle, brake);
}

void AIDriver::TickChecks() {
  DriverRace plainRace;
  DriverRace& race = race_ != nullptr ? *race_ : plainRace;
  if (now > runEndAt) {
    ReportLearningLap();
    runEndAt = FLT_MAX;
    // Once the flag is out a car that has taken it (or is out of the race)
    // goes in; one that crossed the line just before the flag still has its
    // last lap to race, and calling it in would send it down the pit lane
    // without finishing, bunched with the cars around it.
    if (field_->sessionPhase == 8 && race.FinishStatus() != 0)
      RequestPitStop();
    else
      CheckPitAtLine();
  }
  if (race.IsLocalPlayer()) return;
  weaveAmplitude = std::min(1.0f, weaveAmplitude + dt);
  if (now <= nextTickAt) return;
  if (race.FinishStatus() == 2 && speed < 1.0f) SetState(AIState::Parked);
  nextTickAt = now + 5.0f;
  FlushChat();
  HealthCheck();
  if (field_->IsRace()) UpdateComposure();
}

void AIDriver::Disable() {
  if (state != AIState::Parked) SetState(AIState::Disabled);
}

void AIDriver::HealthCheck() {
  if (drivingLines > 1 && now > preferredLineDrawAt) {
    preferredLineDrawAt = now + 360.0f;
    const std::int32_t r = field_->rand.Next() % (drivingLines + 1);
    static constexpr std::int32_t kLines[3] = {8, 7, 9};
    preferredLine = r < 3 ? kLines[r] : 10;
  }
  // The pressure built up behind each car of the field fades: slowly while
  // small, by a tenth once large.
  const auto count = static_cast<std::size_t>(std::clamp(field_->activeCars, 0, kSafetyCarId));
  for (std::size_t n = 0; n < count; ++n) {
    float& v = rivals[n].maxPressure;
    v = std::max(0.0f, v < 4.0f ? v - 0.1f : v < 8.0f ? v - 0.2f : v * 0.9f);
  }
  if (vehicle->DamageState() == 2 || vehicle->Fuel() <= 0.001f || vehicle->WheelsAttached() < 4) Disable();
  if (state != AIState::Disabled) {
    CheckPitForDamage();
    return;
  }
  garageLeaveAt = now + 120.0f;
  const Waypoint* w = lookAhead[0];
  if (w != nullptr) {
    const float right = RightEdgeWidth(*w);
    const float left = LeftEdgeWidth(*w);
    lateralWanted = std::fabs(right - lateral) <= std::fabs(-left - lateral) ? right : -left;
    HoldRecoveryStrip();
  }
  if (field_->IsRace() && race_ != nullptr) race_->ClearControlState();
  ServiceInPlace();
}
