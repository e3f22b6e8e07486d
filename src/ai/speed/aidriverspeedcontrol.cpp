// The longitudinal control of one step: the speed targets into pedals,
// then traction, front grip and steering cuts, the mistakes' halvings and
// the brake's grip scale.
#include <algorithm>
#include <cmath>

#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/waypointsides.h"

namespace {

constexpr std::int32_t kLayoutApart = 2;
constexpr std::int32_t kDisabled = 5;

// Two wheels' ratios, weighted 0.7 on the smaller.
float Blend(float a, float b) { return 0.7f * std::min(a, b) + 0.3f * std::max(a, b); }

// NaN and infinity become 0; std::clamp alone would pass a NaN on, since comparisons with it are
// false.
float Finite01(float x) { return std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f; }

}  // namespace

// Works on the throttle and brake members in place, so the order counts: the grip cuts act on what
// the first two pedal maps leave, and the range check has to stay last. Without a car both pedals
// keep their old values.
void AIDriver::SpeedControl() {
  if (vehicle == nullptr) return;
  const DriverCar& car = *vehicle;
  const bool apart = car.DriveLayout() == kLayoutApart;
  const float hold = car.AirflowRatio();

  float lightest = car.WheelLoad(0);
  for (int k = 1; k < 4; ++k) lightest = std::min(lightest, car.WheelLoad(k));
  // One wheel under a load of 50 is enough to suspend both the wheelspin and the front slide cuts
  // for five steps, counted again from each step in which it happens.
  if (lightest < 50.0f) tractionHoldUntil = now + 5.0f * dt;

  if (!apart) {
    const float s = std::fabs(steer) > 0.2f ? std::min(std::fabs(steer), 0.7f) : 0.0f;
    // A steer of 0.5 leaves 0.875 of the throttle; from 0.7 upwards the cut stays at its largest
    // and leaves 0.825.
    if (0.25f * s > 0.015f && speed > 20.0f) throttle *= 1.0f - 0.25f * s;
  }
  if (spinCounter == 20 && speed < 10.0f) brake = spinBrake;
  LowerSpeedTarget(speedHint, true);
  if (field_ != nullptr && field_->paceCarOut && std::fabs(speed - limitSpeed) < 5.0f && throttle >= hold) {
    // The cap passes through hold at the limit itself. With a limit of 50, a speed of 48 gives r =
    // 0.4 and a cap of 0.4 + 0.6 * hold; a speed of 52 gives r = -0.4 and a cap of 0.6 * hold.
    const float r = 0.2f * (limitSpeed - speed);
    throttle = std::min(throttle, r <= 0.0f ? (r + 1.0f) * hold : r + (1.0f - r) * hold);
  }
  PedalMap(targetSpeed - speed, 0.5f, 2.0f * dt, hold);
  // A deeper queue shortens the time passed to the map: a depth of 10 gives 0.3 instead of 0.5. It
  // never falls below one step.
  PedalMap(limitSpeed - speed, 0.5f, std::max(0.5f - 0.02f * static_cast<float>(queueDepth), dt), hold);

  // Wheelspin: the throttle falls towards the engine's zero-torque point.
  float front = 1.0f;
  if (now > tractionCheckFrom) {
    front = Blend(car.TractionRatio(0), car.TractionRatio(1));
    const float rear = Blend(car.TractionRatio(2), car.TractionRatio(3));
    if (now > tractionHoldUntil) {
      if (apart) {
        const float frontMean = 0.5f * (car.TractionRatio(0) + car.TractionRatio(1));
        const float rearMean = 0.5f * (car.TractionRatio(2) + car.TractionRatio(3));
        if (frontMean < 0.9f && speed > 15.0f && rearMean > 0.9f) throttle = 0.0f;
      } else if (rear < 0.9f) {
        if (speed > 12.0f || spinCounter != 0) {
          tractionCounter = std::min(tractionCounter + 1, 5);
          limitFlag = 1;
        }
        const float zero = car.AIZeroTorqueThrottle();
        if (front < 0.75f) {
          throttle = std::min(throttle, zero);
        } else {
          // The blend grows with the spin: a rear ratio of 0.45 goes halfway to the zero-torque
          // throttle. The min below keeps it from raising the throttle when that point lies above
          // it.
          const float t = throttle + (zero - throttle) * (1.0f - rear / 0.9f);
          if (t < throttle && car.HasTractionControl()) vehicle->SetTractionActivity(Finite01(4.0f * (throttle - t)));
          throttle = std::min(throttle, t);
        }
      } else {
        tractionCounter = 0;
      }
    }
  }

  // Front slide: the throttle and its cap come down while the front lets go.
  const float g = Blend(car.SlideRatio(0), car.SlideRatio(1));
  rearGrip = 0.5f * (car.SlideRatio(2) + car.SlideRatio(3));
  if (now > tractionHoldUntil) {
    const float k = 1.0f - (speed / throttleScales[0]) * std::max(0.0f, g - prevFrontGrip);
    if (g <= k && speed > 10.0f) {
      const float t = throttle * front * front;
      if (t <= throttleCap) {
        // The loss is applied twice: a front ratio of 0.9 leaves 0.81 of the throttle in t and
        // about 0.66 here. Even at a ratio of 1 the cap drops to the present throttle, so the next
        // step can gain no more than the rise added further down.
        throttle = throttleCap = t * front * front;
      } else {
        throttle = t;
      }
    } else if (g > k && g > prevFrontGrip) {
      const float d = 5.0f * std::min(speed / 60.0f, 1.0f) * (k - g);
      const float t = std::max(0.0f, throttle + d);
      if (t <= throttleCap) {
        throttle = throttleCap = std::max(0.0f, t + d);
      } else {
        throttle = t;
      }
    }
  }
  prevFrontGrip = g;
  if (throttle > throttleCap) throttle = std::min(throttleCap, 1.0f);
  frontGrip = std::min(g, 1.0f);
  const float rise = std::clamp((1.0f - frontGrip) * throttleScales[1] / std::max(speed, 1.0f), 0.02f, 1.0f);
  throttleCap = std::min(1.0f, throttleCap + rise);

  if (now < brakeHalfUntil) brake *= 0.5f;
  if (now < throttleHalfUntil) throttle *= 0.5f;
  const Waypoint* w = lookAhead[0];
  if (state == kDisabled && w != nullptr && (lateral >= RightWidth(*w) - 0.25f || lateral <= -LeftWidth(*w) + 0.25f)) {
    brake = 1.0f;
    throttle = 0.0f;
  }
  if (onRoad == 0) throttle = std::min(throttle, 0.8f);

  if (speedMargin < 0.0f) brakeGripFactor = std::min(1.0f, brakeGripFactor + 0.1f * std::fabs(speedMargin));
  if (speed > 20.0f) {
    brake *= brakeGripFactor;
  } else if (speed > 15.0f) {
    // Fades the grip scale out as the car slows, without a jump at either end: at 17.5 k is 0.5,
    // and at 15 the brake is no longer scaled.
    const float k = (20.0f - speed) * 0.2f;
    brake *= (1.0f - k) * brakeGripFactor + k;
  }
  // A car ahead braking harder than this stretch was planned for is braked
  // for in full.
  if (nearCarCap < speed) PedalMap(nearCarCap - speed, 0.5f, 2.0f * dt, hold);
  // What reaches the car is finite and in range whatever the inputs were.
  throttle = Finite01(throttle);
  brake = Finite01(brake);
}
