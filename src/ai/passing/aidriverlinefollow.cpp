// The speed a car keeps in a line: on the formation lap, behind the safety
// car under caution and at a restart, leading its line or following the
// car ahead of it in the line order.
#include <algorithm>
#include <cmath>
#include <optional>

#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/waypoint.h"
#include "vehicle/safetycar/safetycar.h"

namespace {

// A leader keeps this gap to nobody ahead; a follower measures the straight
// distance to its car below this road gap.
constexpr float kOpenGap = 50.0f;

bool OnMainPath(const Waypoint* w) {
  return w != nullptr && (w->branchId == 0 || (w->branchId == 1 && w->branchNext != nullptr &&
                                                w->branchNext->branchId == 0));
}

float StraightDistance(const DriverCar& a, const DriverCar& b) { return (a.Position() - b.Position()).Length(); }

// The speed that closes the gap g to a car expected at speed e, of length
// `length`, from this car's speed: it settles at the car's length + 2 m.
float CloseUp(float speed, float e, float otherSpeed, float g, float length) {
  if (otherSpeed <= speed) return e + 0.4f * (g - (2.0f * (speed - e) + length + 2.0f));
  return e + 0.2f * (g - (length + 2.0f));
}

}  // namespace

float AIDriver::LineFollowSpeed(std::int32_t followId, std::int32_t otherId) {
  if (field_ == nullptr) return 0.0f;
  const float f = field_->formationSpeed;
  const AIDriver* safety = field_->paceCarOut ? field_->Driver(kSafetyCarId) : nullptr;
  if (safety != nullptr && safety->vehicle == nullptr) safety = nullptr;
  const bool onMain = OnMainPath(lookAhead[0]);
  const bool formationPhase = field_->sessionPhase == 3;
  // Race control's gap to the car (or safety car) ahead in the line; a
  // driver without race control measures the lap distance itself.
  const auto lineGap = [this](const AIDriver* ahead) {
    const std::optional<float> gap = race_ != nullptr ? race_->GapToFollowed() : std::nullopt;
    return gap.has_value() ? *gap : LapGapTo(ahead);
  };
  const auto followedOf = [this](std::int32_t id) -> std::int32_t {
    const AIDriver* d = field_->Driver(id);
    return d != nullptr && d->race_ != nullptr ? d->race_->FollowedId() : -2;
  };

  const AIDriver* c = followId >= 0 ? field_->Driver(followId) : nullptr;
  if (c != nullptr && (c->vehicle == nullptr || c == this)) c = nullptr;
  float wanted = 0.0f;
  float step = 0.1f;
  if (c == nullptr) {
    float u = 2.0f * f;
    float g = kOpenGap;
    if (safety != nullptr) {
      u = (safety->vehicle->Velocity() + safety->vehicle->Acceleration() * 0.4f).Length();
      g = lineGap(safety);
    }
    if (otherId >= 0) {
      const std::int32_t ahead = field_->paceCarOut ? followedOf(otherId) : otherId;
      const AIDriver* other = field_->Driver(ahead);
      if (other != nullptr && other != this && onMain) g = std::min(g, LapGapTo(other) + 15.0f);
    }
    if (field_->startType == 2 && formationPhase && !field_->paceCarOut) u = 2.0f * f;
    if (g < 20.0f) {
      const float cap = u - (4.0f - 0.1f * std::max(g, 0.0f));
      if (std::isfinite(cap)) LowerSpeedTarget(cap, true);
    }
    const float open = (g - 10.0f) * 0.2f + u;
    if (field_->startType == 1 && formationPhase)
      wanted = std::min(open, f);
    else
      wanted = std::min(open, safety != nullptr ? g - 20.0f + f : 2.0f * f);
  } else {
    float e = c->speed + c->speedTrend;
    if (c->speedTrend > 0.0f) {
      e = c->speed + 2.0f * c->speedTrend;
      step = c->speedTrend;
    }
    step += 0.005f * e;
    const auto towards = [&](const AIDriver& car, bool straightPlus) {
      float g = onMain ? (&car == c ? lineGap(c) : LapGapTo(&car)) : 0.0f;
      if (straightPlus)
        g = StraightDistance(*vehicle, *car.vehicle) + 3.0f;
      else if (g > 0.0f && g < kOpenGap)
        g = StraightDistance(*vehicle, *car.vehicle);
      return CloseUp(speed, e, car.speed, g, car.carLength);
    };
    const float s1 = towards(*c, false);
    float s2 = 9999.9f;
    const AIDriver* d = otherId >= 0 ? field_->Driver(followedOf(otherId)) : nullptr;
    if (d != nullptr && d != this && d->vehicle != nullptr)
      s2 = towards(*d, !onMain || LapGapTo(d) < kOpenGap);
    wanted = std::min({s1, s2, 2.0f * f});
  }

  if (std::isfinite(wanted) && std::isfinite(step)) {
    wanted = std::max(wanted, 5.0f);
    if (wanted - followSpeed > step)
      followSpeed += step;
    else if (wanted <= followSpeed - 0.1f)
      followSpeed = wanted;
    else
      followSpeed -= 0.1f;
    followSpeed = std::max(followSpeed, 0.0f);
  }

  // A lucky dog on its way past the field asks the safety car to let it by.
  if (race_ != nullptr && race_->LuckyDogPass() && wanted > 1.25f * f && safety != nullptr &&
      std::fabs(LapGapTo(safety)) < 40.0f && field_->safetyCar != nullptr)
    field_->safetyCar->Push(now);
  return followSpeed;
}
