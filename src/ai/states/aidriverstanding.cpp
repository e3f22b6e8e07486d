// Cars that are not driving: garage, grid spot and pit box. They hold the
// brake, react to the session's phases (the green, the countdown, the
// formation lap) and rev their engines for the start.
#include <algorithm>
#include <cmath>

#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/states/aistate.h"

void AIDriver::UpdateStandingCar() {
  brake = 1.0f;
  steer = 0.0f;
  throttle = 0.0f;
  if (IsSafetyCar() || vehicle == nullptr || field_ == nullptr) return;
  if (vehicle->ControlKind() != 1) return;
  DriverRace plainRace;
  DriverRace& race = race_ != nullptr ? *race_ : plainRace;
  if (state == AIState::Parked) {
    if (!AtGarageSpot()) race.PlaceOnGarageSpot();
    return;
  }
  if (race.FinishStatus() == 2) {
    SetState(AIState::Parked);
    vehicle->Stop();
    return;
  }
  if (state == AIState::InPitBox && (race.PitBoxStatus() == 0 || race.PitBoxStatus() == 4)) SetState(AIState::Racing);

  const std::int32_t phase = field_->sessionPhase;
  if (phase != lastPhase) {
    if (phase == 5 && state != AIState::InPitBox) {
      if (field_->IsRace()) {
        Resume();
        SelectGridLine();
        raceStartFlag = 1;
        adjustHoldDistance = 2.0f * field_->startHoldDistance;
        if (!field_->gridSpread) {
          field_->gridSpread = true;
          SpreadGridRows(*field_);
        }
        ResetLineTiming();
        // A formation lap left the car wanting its grid spot's branch; from
        // the green it races on the main path every lap.
        ForgetGridSpot();
        preferredLineFrom = now + static_cast<float>(field_->rand.Next() % 500) * 0.02f;
        // One car in four starts ready to try a pass on anyone at once,
        // and counts as held up for a while by every car of the field.
        if (slotId % 4 == 0) {
          const auto count = static_cast<std::size_t>(std::clamp(field_->activeCars, 0, kSafetyCarId));
          for (std::size_t n = 0; n < count; ++n) {
            rivals[n].passAttemptAt = 1.0f;
            rivals[n].heldUntil = now + 60.0f * personality.aggression;
          }
        }
        SetState(AIState::Racing);
      } else if (field_->sessionType == 0 && StartTrackLearning()) {
        // The learning car drove out of its garage; any other test-day car
        // goes on as in practice.
      } else if (race.IsLocalPlayer()) {
        ResetPathState(-1);
      } else {
        SetState(AIState::WaitInGarage);
      }
    }
    lastPhase = phase;
  }
  if (lastPhase == 4) LaunchRevs();
  if (lastPhase == 3) {
    if (state != AIState::OnGridSpot) {
      SetState(AIState::FormationStart);
      lateralOverride = 0.0f;
    } else if (now > replaceAt) {
      replaceAt = now + 6.0f;
      if (!race.LinedUpOnGrid()) race.PlaceOnGridSpot();
    }
  }
}

void AIDriver::LaunchRevs() {
  vehicle->StartEngine();
  const float d = now - field_->countdownStart;
  const float threshold = 2.5f + 2.0f * static_cast<float>(slotId % 8) / 7.0f;
  if (d > threshold) {
    const float hold = 0.5f * (vehicle->RevLimit() + vehicle->LaunchRevs());
    throttle = std::clamp(0.5f + 0.004f * (hold - vehicle->EngineSpeed()), 0.0f, 1.0f);
    return;
  }
  if (now < launchToggleAt) {
    const auto k = static_cast<std::int32_t>(25.0f * std::clamp(now - launchToggledAt, 0.0f, 1.0f));
    throttle = std::sin(0.05f * static_cast<float>(launchUp != 0 ? k : 25 - k));
    return;
  }
  launchUp = launchUp != 0 ? 0 : 1;
  launchToggledAt = now;
  const auto r = static_cast<float>(field_->rand.Next() % 100);
  launchToggleAt = now + (launchUp != 0 ? r * 0.01f : 1.0f + r * 0.02f);
}
