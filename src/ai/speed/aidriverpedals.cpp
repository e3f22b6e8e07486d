// Speed targets into throttle and brake, and the gear changes.
#include <algorithm>
#include <cmath>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"

namespace {

constexpr std::int32_t kLayoutApart = 2;

}  // namespace

void AIDriver::LowerSpeedTarget(float v, bool toTarget) {
  float& target = toTarget ? targetSpeed : limitSpeed;
  if (v < target) target = v;
  // The minimum is applied last and wins over v, so a target below it is raised even when v lowers
  // nothing.
  target = std::max(target, minTargetSpeed);
}

float AIDriver::WaypointSpeed(const Waypoint* w, std::int32_t line, float curvature) const {
  if (w == nullptr || vehicle == nullptr) return 0.0f;
  return vehicle->AIWaypointSpeed(w->index, line, w->lineVertCurvature, w->lineGravity, curvature, w->grip);
}

void AIDriver::PedalMap(float e, float gain, float horizon) {
  if (vehicle == nullptr) return;
  PedalMap(e, gain, horizon, vehicle->AirflowRatio());
}

// Turns the speed margin e (allowed minus actual speed) into pedals. At e = 0 the throttle is
// `hold`; above that it rises to full at a * gain, below it fades to nothing at -c, and from there
// the brake grows to its limit at -b.
void AIDriver::PedalMap(float e, float gain, float horizon, float hold) {
  if (vehicle == nullptr || !std::isfinite(e)) return;
  const float brakeLimit = vehicle->AIBrakeLimit();
  float b = std::max(brakeDecel, 0.1f) * horizon;
  const float a = std::max(accelCapability, 0.1f);
  const float c = horizon * std::max(0.05f, vehicle->DragDeceleration() - vehicle->AirflowGain());
  // With b equal to c the partial-brake band is empty, so its division by c - b is never reached.
  if (b < c) b = c;

  float t = 0.0f;
  float k = 0.0f;
  if (vehicle->DriveLayout() == kLayoutApart) {
    if (e < -1.0f) {
      k = brakeLimit;
    } else if (e <= 0.0f) {
      k = -e * brakeLimit;
    } else if (e < 1.0f) {
      t = e * hold;
    } else {
      t = hold + std::min(e - 1.0f, 1.0f) * (1.0f - hold);
    }
  } else if (e < -b) {
    k = brakeLimit;
  } else if (e < -c) {
    // With b = 2 and c = 0.5, e = -1.25 gives half the brake limit.
    k = brakeLimit * (e + c) / (c - b);
  } else if (e < 0.0f) {
    t = (1.0f + e / c) * hold;
  } else if (e < a * gain) {
    const float x = e / (a * gain);
    // With hold = 0.3 and a * gain = 2, e = 1 gives 0.15 + 0.5 = 0.65.
    t = hold * (1.0f - x) + x;
  } else {
    t = 1.0f;
  }
  // The result can only reduce the throttle and add brake, so the caller must open both pedals
  // first; several calls then leave the most cautious answer.
  throttle = std::min(throttle, t);
  brake = std::max(brake, k);
}

void AIDriver::ShiftGears() {
  if (vehicle == nullptr || vehicle->GearTimer() > 0.0f) return;
  const std::int32_t gear = vehicle->Gear();
  const std::int32_t top = vehicle->ForwardGears();
  if (lineCode == 1 || lineCode == 3) {
    if (gear != -1) vehicle->RequestGear(-1);
    return;
  }
  // Reverse and neutral are left one gear at a time, from -1 to 0 and then to 1.
  if (gear <= 0) {
    if (gear < top) vehicle->RequestGear(gear + 1);
    return;
  }
  // A ratio of 0.8 or less on either of these two holds the upshift back.
  if (vehicle->EngineSpeed() > vehicle->UpshiftSpeed() && vehicle->TractionRatio(2) > 0.8f &&
      vehicle->TractionRatio(3) > 0.8f) {
    ShiftUp();
  } else if (gear >= 2 && vehicle->EngineSpeed() < vehicle->DownshiftSpeed(gear)) {
    ShiftDown();
  }
}

void AIDriver::ShiftUp() {
  if (vehicle == nullptr) return;
  const std::int32_t gear = vehicle->Gear();
  if (gear < vehicle->ForwardGears()) vehicle->RequestGear(gear + 1);
}

void AIDriver::ShiftDown() {
  if (vehicle == nullptr) return;
  const std::int32_t gear = vehicle->Gear();
  if (gear > 1) vehicle->RequestGear(gear - 1);
}
