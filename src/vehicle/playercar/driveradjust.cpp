// What the driver adjusts from the cockpit and what the gauges read: brake
// bias, boost mapping, gear requests, the speed limiter, ignition and
// starter, fuel starvation and the driven wheels.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/math/roundtoeven.h"
#include "foundation/text/texttable.h"
#include "physics/rigidbody.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/sounds/soundslots.h"

namespace {

constexpr std::uint32_t kDefaultColour = 0x01020304u;
constexpr std::int32_t kMessageLevel = 3;
constexpr double kSmallestNormal = 2.2250738585072014e-308;
constexpr std::int32_t kMaxBoosts = 8;
constexpr std::int32_t kOneShotPriority = 2;

}  // namespace

// A label first removes the messages containing it, so repeated adjustments replace one another
// instead of piling up. A null label leaves older messages alone.
void ShowConsoleLine(const char* label, const char* text) {
  OnScreenService& screen = Linked<OnScreenService>();
  if (label != nullptr) screen.RemoveMessagesContaining(label);
  screen.AddMessage(text, kMessageLevel, kDefaultColour);
}

// Takes the rear share but prints the front first: 0.42 gives "58.0:42.0".
std::string BrakeBiasText(double rearShare) {
  const char* label = textTable.Translate("Brake Bias (F:R)");
  const double x = rearShare * 100.0;
  char text[128];
  std::snprintf(text, sizeof text, "%s %4.1f:%4.1f", label, 100.0 - x, x);
  return text;
}

void HDVehicle::AdjustBrakeBias(int direction) {
  GarageValue& v = controls.rearBrakeValue;
  if (controls.onboardBias == 0 || v.Count < 2) {
    ShowConsoleLine(nullptr, textTable.Translate("Onboard brake bias adjustment not available"));
    return;
  }
  if (direction >= 1) {
    v.Setting = std::min(v.Setting + 1, v.Count - 1);
  } else if (direction < 0) {
    v.Setting = std::max(v.Setting - 1, 0);
  } else {
    v.Setting = v.Default;
  }
  controls.rearBrakeShare = v.Min + v.Setting * v.Step;
  ShowConsoleLine(textTable.Translate("Brake Bias (F:R)"), BrakeBiasText(controls.rearBrakeShare).c_str());
}

// The message depends on the level before the change: while that is negative, the new level is
// applied without a message. Both torque terms are recomputed from level, so level 0 brings the
// multiplier back to 1 and the speed term to 0.
void HDVehicle::SetBoostLevel(std::int32_t level) {
  if (engine.boostLevel >= 0) {
    const char* label = textTable.Translate("Engine Boost:");
    char text[160];
    std::snprintf(text, sizeof text, "%s %s (%d/%d)", label, textTable.Translate(level > 0 ? "On" : "Off"),
                  engine.boostsRemaining, kMaxBoosts);
    ShowConsoleLine(label, text);
  }
  engine.boostLevel = level;
  engine.torque.fullTorqueMult = 1.0 + level * engine.boostTorque;
  engine.torque.speedTermBase = level * EngineTorqueCurve::kSpacing * engine.boostPower;
}

// The sign is flipped and the mean taken as in DriveRadiusFactor, so this times a gear ratio is
// the engine speed that matches the wheels.
double HDVehicle::DrivenMeanSpin() const {
  switch (drive.layout) {
    case 1:
      return -0.25 * (wheels[0].spin + wheels[1].spin + wheels[2].spin + wheels[3].spin);
    case 2:
      return -0.5 * (wheels[0].spin + wheels[1].spin);
    default:
      return -0.5 * (wheels[2].spin + wheels[3].spin);
  }
}

// Starts a change and leaves the car in neutral; UpdateEngineControl engages targetGear once
// shiftTimer has run out. Direction must be worked out before engine.gear is zeroed. Reverse
// counts as an up-shift and neutral as direction 0, which takes the down-shift delay. Kind 0
// becomes 2 or 3 and kind 4 becomes 5 or 6, for down or up.
void HDVehicle::RequestGear(std::int32_t gear, std::int32_t kind) {
  if (gear == engine.targetGear) return;
  std::int32_t direction = gear == -1 ? 1 : (gear == 0 ? 0 : (gear > engine.gear ? 1 : -1));
  // Out of neutral any forward gear looks like an up-shift. When the wheels would turn the engine
  // faster than it runs now, the change is handled as a down-shift, so the engine can be blipped
  // rather than lifted.
  if (kind == 1 && engine.gear == 0 && gear > 0 && DrivenMeanSpin() * GearRatio(gear) > engineSpeed) direction = -1;
  engine.shiftDirection = engine.shiftDirectionCopy = direction;
  engine.targetGear = gear;
  engine.gear = 0;
  PlayShiftSound(direction >= 1);
  if (direction < 1) {
    engine.shiftTimer = engine.downshiftDelay;
    if (kind == 0) kind = 2;
    if (kind == 4) kind = 5;
  } else {
    engine.shiftTimer = engine.upshiftDelay;
    if (kind == 0) kind = 3;
    if (kind == 4) kind = 6;
  }
  engine.requestedGear = gear;
  engine.requestKind = kind;
  engine.requestTime = time;
}

void HDVehicle::SetSpeedLimiter(bool on, bool silent) {
  const std::uint8_t value = on ? 1 : 0;
  // A repeated request returns here, so the reminder is armed and the sound played just on a real
  // change.
  if (engine.limiterOn == value) return;
  engine.limiterOn = value;
  if (on) engine.limiterReminder = 1;
  if (!silent && engine.limiterFitted != 0) PlaySpeedLimiterSound();
}

SwitchSound SwitchSoundVariation(Random& random) {
  const float r1 = random.signedUnit[random.position & 0xFFu];
  const float r2 = random.unit[(random.position + 1) & 0xFFu];
  random.position += 2;
  return {1.0f - 0.15f * r2, 1.0f + 0.1f * r1};
}

void HDVehicle::PlayOneShot(std::int32_t sound, const SwitchSound& variation) {
  if (owner != nullptr) owner->sounds.PlayEvent(sound, kOneShotPriority, variation.gain, variation.pitch);
}

void HDVehicle::PlayShiftSound(bool up) {
  if (owner == nullptr) return;
  const double revs = engine.revLimit > 0.0 ? std::clamp(engineSpeed / engine.revLimit, 0.0, 1.0) : 0.0;
  if (up)
    owner->sounds.PlayUpshift(static_cast<float>(controls.throttle), static_cast<float>(revs));
  else
    owner->sounds.PlayDownshift(static_cast<float>(revs));
}

void HDVehicle::PlayStarterSound() { PlayOneShot(soundslot::kEngineStarting, SwitchSound{}); }

void HDVehicle::PlaySpeedLimiterSound() {
  PlayOneShot(soundslot::kSpeedLimiterToggle, SwitchSoundVariation(randomSource));
}

void HDVehicle::PlayLaunchControlSound() {
  PlayOneShot(soundslot::kLaunchControlToggle, SwitchSoundVariation(randomSource));
}

// The negated comparisons also refuse a NaN. An onboard starter works at any speed; without one,
// both the owner's speed and the chassis velocity must be below 1.
bool HDVehicle::CanCrankEngine() const {
  if (!(engine.life > 0.0) || !(engine.fuel > 0.0) || engine.ignition == 0) return false;
  if (engine.onboardStarter != 0) return true;
  const bool standing = owner != nullptr && owner->Speed() < 1.0f;
  return standing && chassis != nullptr && chassis->velocity.LengthSquared() < 1.0;
}

// An instant start lifts engine and driveline together, so no slip appears between them. Otherwise
// the timer alone is set and Crank counts it down: it plays the sound when starterTiming[2] is
// left and turns the engine when the timer runs out.
void HDVehicle::StartEngine(bool instant) {
  engine.ignition = 1;
  const double idle = engine.idleLow;
  if (instant) {
    if (engineSpeed < idle) engineSpeed = drivelineSpeed = idle;
    return;
  }
  if (engineSpeed < idle) {
    const double r = static_cast<double>(randomSource.NextSigned());
    engine.starterTimer = r * engine.starterTiming[1] + engine.starterTiming[2] + engine.starterTiming[0];
  }
}

void HDVehicle::StopEngine() { engine.ignition = 0; }

// Life drops to the smallest normal number rather than 0, so tests for life above 0 still pass. A
// life already below that is not raised.
void HDVehicle::WearOutEngine() {
  if (engine.life > kSmallestNormal) engine.life = kSmallestNormal;
}

// Noise that walks through the random table at four entries a second, blending linearly between
// neighbours. It depends on time alone and does not advance the random position. At 2.6 s, x is
// 10.4, whole is RoundToEven(9.9) = 10, and the result lies 0.4 of the way from entry 10 to entry
// 11.
double HDVehicle::FuelNoise() const {
  const double x = 4.0 * time;
  // Acts as a floor. At a whole x the tie may round one lower, as 11 gives 10, but the blend is
  // then 1 and still lands on entry 11.
  const double whole = RoundToEven(x - 0.5);
  if (!std::isfinite(whole)) return 0.0;
  // Wrapped into the table for every time, negative ones included.
  const auto at = [](double i) {
    const double wrapped = std::fmod(i, 256.0);
    const std::size_t index = static_cast<std::size_t>(wrapped < 0.0 ? wrapped + 256.0 : wrapped) & 0xFFu;
    return static_cast<double>(randomSource.unit[index]);
  };
  const double a = at(whole);
  return a + (at(whole + 1.0) - a) * (x - whole);
}

double HDVehicle::FuelFeedFactor() const {
  if (engine.ignition == 0) return 0.0;
  if (engine.fuel >= 0.9) return 1.0;
  if (engine.fuel <= 0.0) return 0.0;
  // Below 0.9 of fuel the feed flickers: fuel 0.4 with noise 0.2 gives 0.4 + 0.1 + 0.3 = 0.8.
  return std::min(1.0, engine.fuel + 0.1 + 1.5 * FuelNoise());
}

double HDVehicle::FuelPressure() const {
  if (engine.fuel >= 4.4) return 58.5;
  if (engine.fuel <= 0.0) return 0.0;
  // f and g bound the fluctuating reading. At 2.4 of fuel they are 0.5 and 0.6, so noise of 0.5
  // reads 0.55 * 58.5, about 32.2. At 4.4 both reach 1, which joins the full reading above.
  const double f = std::max(engine.fuel - 0.4, 0.0) / 4.0;
  const double g = std::min(engine.fuel, 4.0) / 4.0;
  return (f + FuelNoise() * (g - f)) * 58.5;
}

double HDVehicle::DrivenRadius() const {
  double sum = 0.0;
  int count = 0;
  for (int k = 0; k < 4; ++k) {
    if (!IsDriven(k)) continue;
    sum += wheels[static_cast<std::size_t>(k)].Radius;
    ++count;
  }
  return count > 0 ? sum / count : 0.0;
}

// Mean spin times mean radius with the wheels' own sign, unlike DrivenMeanSpin, which flips it.
double HDVehicle::GetDrivenWheelSpeed() const {
  double sum = 0.0;
  int count = 0;
  for (int k = 0; k < 4; ++k) {
    if (!IsDriven(k)) continue;
    sum += wheels[static_cast<std::size_t>(k)].spin;
    ++count;
  }
  return count > 0 ? sum / count * DrivenRadius() : 0.0;
}

// True when the grip usage of each driven wheel exceeds the limit; a NaN usage makes it false.
bool HDVehicle::DrivenWheelsAbove(double limit) const {
  for (int k = 0; k < 4; ++k)
    if (IsDriven(k) && !(wheels[static_cast<std::size_t>(k)].gripUsage > limit)) return false;
  return true;
}
