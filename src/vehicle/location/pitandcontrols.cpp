// The pit crew's and the garage's requests of a car: the limiter, cleared
// controls, the AI's random limit, wheel holds, jacks, settings, tyre
// failure, the level factors and the wear and wheel-part values the pit stop
// reads. The local player's car hands each to its full model.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "vehicle/car/playermodelstate.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/car/vehicleparts.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/links/presentationlink.h"

namespace {

constexpr float kWornThrough = 0.05f;
// A jack lifts a wheel clear of the ground, never far.
constexpr float kHighestJack = 0.5f;

bool IsPlayer(const Vehicle& car) { return car.ControlKind() == 0; }

}  // namespace

// The model hears of the switch only when the definition has a limiter, but the flag is stored for
// every car.
void Vehicle::SetPitLimiter(bool on) {
  if (IsPlayer(*this) && definition.speedLimiter) Linked<VehicleParts>().SetPlayerSpeedLimiter(*this, on, true);
  pitLimiter = on;
}

// The player's answer comes from the full model and not from the stored flag. Other cars need the
// flag and either a speed of at least 1 or a place in their garage spot, so one standing elsewhere
// reports false.
bool Vehicle::IsPitLimiterOn() {
  if (IsPlayer(*this)) return Linked<VehicleParts>().PlayerLimiterOn(*this);
  const bool moving = worldVelocity.Dot(worldVelocity) >= 1.0f;
  return pitLimiter && (moving || InGarageSpot());
}

void Vehicle::ClearControlState() {
  if (IsPlayer(*this)) {
    Linked<VehicleParts>().ResetPlayerControls(*this);
    return;
  }
  engineSpeed = 0.0f;
}

// For cars other than the player's, keep or control kind 3 sets the larger of the two limits and
// draws no random number. Otherwise one draw is scaled by the spread and shifted by base and
// offset.
void Vehicle::ResetAIRandomness(bool keep) {
  if (IsPlayer(*this)) {
    Linked<VehicleParts>().ResetPlayerRandomness(*this, keep);
    return;
  }
  if (keep || ControlKind() == 3) {
    aiRandomValue = std::max(aiRandomLimits[0], aiRandomLimits[1]);
    return;
  }
  aiRandomValue = randomSource.NextUnit() * aiRandomSpread + aiRandomBase + aiRandomOffset;
}

void Vehicle::SetWheelHold(const std::array<float, 4>& hold) {
  if (IsPlayer(*this)) Linked<VehicleParts>().SetPlayerWheelHold(*this, hold.data());
  wheelHold = hold;
}

void Vehicle::SetJackHeights(float frontLeft, float frontRight, float rearLeft, float rearRight) {
  const std::array<float, 4> heights = {frontLeft, frontRight, rearLeft, rearRight};
  // Clamping alone would let a NaN through, so heights that are not finite become 0 first. A
  // request of 0.8 ends as 0.5.
  for (std::size_t w = 0; w < heights.size(); ++w)
    jackHeights[w] = std::isfinite(heights[w]) ? std::clamp(heights[w], 0.0f, kHighestJack) : 0.0f;
}

// With a setup at hand, a choice outside the value's count is dropped before it is stored or
// applied. Without one there is no count to compare with, and the choice goes on as given.
void Vehicle::SetSetupValue(std::int32_t index, std::int32_t choice) {
  if (index < 0 || index >= VehicleSetup::kGeneralValueCount) return;
  if (VehicleSetup* values = setup != nullptr ? setup->Values() : nullptr) {
    GarageValue& value = values->General(index);
    if (choice < 0 || choice >= value.Count) return;
    value.Setting = choice;
  }
  ApplySetting(index, choice);
}

void Vehicle::ApplySetting(std::int32_t kind, std::int32_t value) { ApplySettingPair(kind, -1, value); }

// Only the player's car has a model to pass the setting to; for other cars the call does nothing.
void Vehicle::ApplySettingPair(std::int32_t kind, std::int32_t sub, std::int32_t value) {
  if (IsPlayer(*this)) Linked<VehicleParts>().ApplyPlayerSetting(*this, kind, sub, value);
}

// Wear counts down, so a value under 0.05 means failed for any car. Only the player's model can
// also report a failure on a tyre with wear left, and its state is fetched only when the cheaper
// test has not decided.
bool Vehicle::IsTyreFailed(std::int32_t wheel) const {
  if (wheel < 0 || wheel >= kWheelCount) return false;
  const auto w = static_cast<std::size_t>(wheel);
  if (body.wheels[w].wear < kWornThrough) return true;
  if (!IsPlayer(*this)) return false;
  PlayerModelState state;
  return Linked<VehicleParts>().PlayerState(*this, state) && state.wheels[w].tyreFailed;
}

void Vehicle::SetLevelFactors(std::int32_t newLevel) {
  level = newLevel;
  levelGain = static_cast<float>(newLevel) * levelFactors[0] + 1.0f;
  levelRate = static_cast<float>(newLevel) * levelFactors[1] * 8.0f;
}

float Vehicle::PitWearSum() const {
  if (IsPlayer(*this)) {
    PlayerModelState state;
    return Linked<VehicleParts>().PlayerState(*this, state) ? state.pitWear : 0.0f;
  }
  // The second and fourth values count against the first and third: 4, 1, 3, 2 give 3 + 1 = 4.
  return (pitWearValues[0] - pitWearValues[1]) + (pitWearValues[2] - pitWearValues[3]);
}

// One missing wheel part settles the result at 1 for any car, before the model is asked. After
// that a player's car without a state gives 0, and other cars give 1 only for a negative
// wheelPartValue.
float Vehicle::WheelPartFactor() const {
  VehiclePresentation& graphics = Linked<VehiclePresentation>();
  for (std::int32_t w = 0; w < kWheelCount; ++w) {
    if (!graphics.HasWheelPart(Owner(), w)) return 1.0f;
  }
  if (IsPlayer(*this)) {
    PlayerModelState state;
    return Linked<VehicleParts>().PlayerState(*this, state) ? state.wheelPartValue : 0.0f;
  }
  return wheelPartValue < 0.0f ? 1.0f : 0.0f;
}
