// The slow upkeep of a computer-driven car: fuel, tyre wear and warm-up with
// the weather's grip once a second, brake heat at 8 Hz, and the timers of
// its mechanical failures.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/base/trace.h"
#include "profile/session/sessionslots.h"
#include "app/game.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/links/profilelink.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/links/weatherlink.h"
#include "vehicle/slots/slot.h"
#include "world/terrain/trackeffects.h"

namespace {

constexpr float kFuelDensity = 0.74f;
constexpr float kMovingSpeed = 1.0f;
constexpr float kFailureSpeed = 10.0f;
// Added to the weather's temperatures and to the glow limits, so brake temperatures are kept and
// compared in kelvin throughout.
constexpr float kKelvin = 273.16f;
constexpr float kRebuildSpread = 5.5f;
constexpr float kWornOut = 1e-7f;  // an engine timer used up by wear
// Marks the part of engineCondition picked to give way; FailEngine swaps it for a real value when
// the engine finally fails.
constexpr float kUnsetCondition = -789.0f;
constexpr float kSuspensionDrop = 0.05f;
constexpr float kThermalShare = 0.53f;
// Retirement reasons by timer, and for an empty tank.
constexpr std::array<std::int32_t, VehicleUpkeep::kTimers> kFailureReasons{1, 5, 2, 4};
constexpr std::int32_t kOutOfFuel = 9;
// Each factor stretches both the mean and the spread of a life: mean 1000 and spread 100 at factor
// 1.5 become 1500 and 150.
constexpr std::array<float, VehicleUpkeep::kTimers> kLifeFactors{1.0f, 1.5f, 1.65f, 1.8f};

}  // namespace

void Vehicle::SetupUpkeep(const VehicleDefinition& d, float tankCapacity) {
  const EngineDefinition& engine = d.engine;
  // A multiplier of zero or less counts as 1, so a definition without one still burns fuel.
  const float aiMult = d.AIFuelMult > 0.0 ? static_cast<float>(d.AIFuelMult) : 1.0f;
  body.params.fuelUse = static_cast<float>(engine.FuelConsumption) * aiMult * Linked<SpecialFX>().aiFuelMult;
  upkeep.fuelCapacity = tankCapacity;
  upkeep.boostFuel = static_cast<float>(engine.BoostEffects[1]);
  upkeep.boostWear = static_cast<float>(engine.BoostEffects[2]);
  upkeep.ramFuel = static_cast<float>(engine.RamEffects[0]);
  upkeep.ramWear = static_cast<float>(engine.RamEffects[1]);
  // Wheels 0 and 1 share an axle, as do 2 and 3. Their heating and cooling are averaged because
  // UpdateBrakeTemperatures keeps one temperature per axle.
  for (std::size_t axle = 0; axle < 2; ++axle) {
    const WheelDefinition& a = d.wheels[2 * axle];
    const WheelDefinition& b = d.wheels[2 * axle + 1];
    upkeep.brakeHeating[axle] = kThermalShare * static_cast<float>(0.5 * (a.BrakeHeating + b.BrakeHeating));
    upkeep.brakeCoolingAtRest[axle] = kThermalShare * static_cast<float>(0.5 * (a.BrakeCooling[0] + b.BrakeCooling[0]));
    upkeep.brakeCoolingPerSpeed[axle] =
        kThermalShare * static_cast<float>(0.5 * (a.BrakeCooling[1] + b.BrakeCooling[1]));
  }
  for (std::size_t w = 0; w < 4; ++w) {
    const std::array<double, 2>& g = d.wheels[w].BrakeGlow;
    upkeep.glowStart[w] = static_cast<float>(g[0]) + kKelvin;
    // Equal glow limits give a scale of 0, which keeps the glow at 0 instead of dividing by zero.
    upkeep.glowScale[w] = g[1] != g[0] ? static_cast<float>(1.0 / (g[1] - g[0])) : 0.0f;
    upkeep.brakeTemperature[w] = Linked<VehicleWeather>().AirTemperature() + kKelvin;
    upkeep.glow[w] = 0.0f;
  }
  upkeep.failureState = VehicleUpkeep::kSound;
  upkeep.engineFailed = false;
  upkeep.gearboxFault = false;
}

// Draws a life for each part at failure rates 1 and 2; otherwise the timers stay at kNever, which
// the countdown skips. At rate 2 a race session's time scale shortens the lives: with scale 2,
// 6000 s becomes 3000 s.
void Vehicle::InitFailureTimers(const VehicleDefinition& d) {
  upkeep.failureTimers.fill(VehicleUpkeep::kNever);
  const std::int32_t rate = Linked<VehicleProfile>().FailureRate();
  if (rate != 1 && rate != 2) return;
  const float scale = Linked<VehicleRaceControl>().RaceTimeScale();
  const auto average = static_cast<float>(d.engine.LifetimeAvg);
  const auto spread = static_cast<float>(d.engine.LifetimeVar);
  for (std::size_t i = 0; i < VehicleUpkeep::kTimers; ++i) {
    const float b = kLifeFactors[i];
    float t = randomSource.NextTableGaussian() * (b * spread) + b * average;
    // A scale of zero or less (an unscaled or broken setting) leaves the
    // lives as they are.
    if (rate == 2 && IsRaceSessionType(game.sessionType) && scale > 0.0f) t /= scale;
    // A draw that is not finite means no failure, and a long life is capped at kNever so the
    // countdown's test still recognises it.
    upkeep.failureTimers[i] = std::isfinite(t) ? std::min(t, VehicleUpkeep::kNever) : VehicleUpkeep::kNever;
  }
  TRACE(2, "Vehicle: slot %d: failure timers %.0f %.0f %.0f %.0f s", owner_.Id(), upkeep.failureTimers[0],
        upkeep.failureTimers[1], upkeep.failureTimers[2], upkeep.failureTimers[3]);
}

// The order matters: fuel settles the mass, wear sets wearGrip before the grip product uses it,
// and the tables are rebuilt from the new grip. The failure timers come last because the early
// return before them must not hold up the rest.
void Vehicle::UpdateWearAndFailures(float dt) {
  CarRules& rules = owner_.Rules();
  BodyParameters& p = body.params;
  // Fuel.
  if (fuel > 0.0f) {
    fuel -= dt * (1.0f + p.boostLevel * upkeep.boostFuel) * (1.0f + upkeep.ramFuel * body.intakeAirSpeed) *
            engineSpeed * p.fuelUse * body.throttle;
    // Also true for a value that is not a number. The enclosing test then fails on later calls, so
    // the empty tank is reported once.
    if (!(fuel > 0.0f)) {
      fuel = 0.0f;
      rules.NoteRetirementReason(kOutOfFuel);
    }
  }
  // The inverse has to be renewed together with the mass. 100 units of fuel add 74 to it.
  mass = fuel * kFuelDensity + dryMass + addedMass;
  inverseMass = 1.0f / mass;

  // Tyre wear, only while moving.
  if (worldVelocity.Length() > kMovingSpeed) {
    float gripUse = 0.0f;
    for (std::size_t w = 0; w < 4; ++w) gripUse += WheelGripUse(w);
    // One factor for all four wheels, falling as their summed grip use rises: a sum of 2 gives
    // 0.535, a sum of 4 gives 0.07.
    const float f = 1.0f - 0.2325f * gripUse;
    for (std::size_t w = 0; w < 4; ++w) {
      BodyWheelState& state = body.wheels[w];
      if (!(state.load > 0.0f)) continue;
      // The value is the tread left, so it counts down and stops at 0. Wheels without load were
      // skipped above and keep theirs.
      state.wear = std::max(0.0f, state.wear - dt * state.load * f * p.wheels[w].wearRate);
      state.wearGrip = p.wheels[w].wearCurve.At(state.wear);
    }
  }

  // Grip: the track's and the tyre's, dry to wet, warmed and worn.
  VehicleWeather& weather = Linked<VehicleWeather>();
  const float wet = 0.5f * (weather.PathWetness() + weather.OffPathWetness());
  const SpecialFX& effects = Linked<SpecialFX>();
  // Blends linearly with the wetness: dry grip 1.0 and wet grip 0.8 at wetness 0.5 give 0.9.
  const float trackGrip = effects.aiDryGrip + wet * (effects.aiWetGrip - effects.aiDryGrip);
  for (std::size_t w = 0; w < 4; ++w) {
    BodyWheelState& state = body.wheels[w];
    const BodyWheelParameters& wp = p.wheels[w];
    if (state.warmUp < 1.0f) {
      // Aiming at 1.01 rather than 1 lets the tyre reach full warmth instead of creeping towards
      // it for ever. Warming needs both load and slip force, and a result that is not finite adds
      // nothing.
      const float warming = dt * (1.01f - state.warmUp) * wp.warmUpRate * state.load * state.forceRatio;
      state.warmUp = std::clamp(state.warmUp + (std::isfinite(warming) ? warming : 0.0f), 0.0f, 1.0f);
    }
    // A cold grip of 0.8 at half warm-up gives 0.9.
    const float warm = state.warmUp >= 1.0f ? 1.0f : wp.coldGrip + (1.0f - wp.coldGrip) * state.warmUp;
    // The body model's grip curve already holds the compound's dry grip, so
    // the compound enters as its wet share of that.
    const float compound = wp.dryGrip > 0.0f ? 1.0f + wet * (wp.wetGrip / wp.dryGrip - 1.0f) : 1.0f;
    // TyreForce multiplies this with the surface grip. A compound with dry grip 1.6 and wet grip
    // 1.2 contributes 1 in the dry and 0.75 at wetness 1.
    state.tyreGrip = trackGrip * warm * compound * state.wearGrip * performanceScale;
  }

  // The AI tables follow the grip, each car at its own moment.
  const auto now = static_cast<float>(lastUpdateTime);
  // The absolute difference also triggers a rebuild when the clock has jumped back. The random
  // shift of the stamp moves the next one: a stamp 1 s ahead makes the wait 6.5 s.
  if (std::fabs(now - lastTableRebuild) > kRebuildSpread) {
    lastTableRebuild = now + 2.0f * randomSource.NextSigned();
    BuildPerformanceTables(false);
  }

  if (!Linked<VehicleRaceControl>().IsSessionStarted() || rules.finishStatus != 0) return;
  float& engineTimer = upkeep.failureTimers[VehicleUpkeep::kEngine];
  if (engineTimer > 0.0f) {
    // This comes on top of the plain countdown below: boost level 2 with boost wear 0.5 takes one
    // extra second per second, doubling the pace.
    engineTimer -= dt * (p.boostLevel * upkeep.boostWear + upkeep.ramWear * body.intakeAirSpeed);
    // It must stay just above zero: the loop below skips negative timers as spent, while this
    // value passes, is recognised as wear and runs out in the same call.
    if (!(engineTimer > 0.0f)) engineTimer = kWornOut;
  }
  for (std::size_t i = 0; i < VehicleUpkeep::kTimers; ++i) {
    float& timer = upkeep.failureTimers[i];
    // A negative timer has already had its failure, and one at kNever is switched off.
    if (timer < 0.0f || timer >= VehicleUpkeep::kNever) continue;
    const bool wornOut = timer == kWornOut;
    timer -= dt;
    if (timer < 0.0f) Fail(static_cast<std::int32_t>(i), wornOut);
  }
}

// Carries out a failure or puts it off. Writing 0 to the clock makes the next countdown try again;
// leaving it negative retires the timer for good.
void Vehicle::Fail(std::int32_t timer, bool wornOut) {
  BodyParameters& p = body.params;
  float& clock = upkeep.failureTimers[static_cast<std::size_t>(timer)];
  const float speed = worldVelocity.Length();
  switch (timer) {
    case VehicleUpkeep::kEngine: {
      // The engine gives way only from half its rev limit upwards. Restoring kWornOut keeps the
      // cause known for the next try.
      if (engineSpeed < 0.5f * p.revLimit) {
        clock = wornOut ? kWornOut : 0.0f;
        return;
      }
      // False means the engine was only weakened and FailEngine has set a new time, so no
      // retirement reason is noted yet.
      if (!FailEngine(wornOut)) return;
      break;
    }
    case VehicleUpkeep::kBrakes: {
      // Brakes fail only in use and at speed. One axle then drops to a 32nd of its brake strength,
      // the front in about 60% of cases.
      if (inputs.brake <= 0.0f || speed < kFailureSpeed) {
        clock = 0.0f;
        return;
      }
      (randomSource.NextUnit() > 0.6f ? p.rearBrake : p.frontBrake) *= 1.0f / 32.0f;
      upkeep.failureState = VehicleUpkeep::kTerminal;
      break;
    }
    case VehicleUpkeep::kGearbox: {
      if (engineSpeed < 0.5f * p.revLimit) {
        clock = 0.0f;
        return;
      }
      upkeep.gearboxFault = true;
      // Taking the larger value keeps a higher state set by an earlier failure.
      upkeep.failureState = std::max(upkeep.failureState, VehicleUpkeep::kPartial);
      break;
    }
    default: {
      if (speed < kFailureSpeed) {
        clock = 0.0f;
        return;
      }
      // The mask keeps the index within 0 to 3 even for a draw of exactly 1, where 4 wraps to 0.
      const auto wheel = static_cast<std::size_t>(randomSource.NextUnit() * 4.0f) & 3u;
      // A higher mount leaves the wheel less compressed, so the body settles lower on that corner.
      wheels[wheel].mount.y += kSuspensionDrop;
      upkeep.failureState = VehicleUpkeep::kTerminal;
      break;
    }
  }
  // Indexed by timer, so the names must stay in timer order, as must kFailureReasons.
  static constexpr const char* kParts[] = {"engine", "brakes", "gearbox", "suspension"};
  TRACE(1, "Vehicle: slot %d: %s failure at %.1f s", owner_.Id(), kParts[timer], lastUpdateTime);
  owner_.Rules().NoteRetirementReason(kFailureReasons[static_cast<std::size_t>(timer)]);
}

// Returns true once the engine is finished. With all conditions at zero, about half the calls only
// weaken it, mark one part and set a new time; the call after that finds the mark and completes
// the failure.
bool Vehicle::FailEngine(bool wornOut) {
  BodyParameters& p = body.params;
  float& clock = upkeep.failureTimers[VehicleUpkeep::kEngine];
  std::array<float, 3>& c = engineCondition;
  const bool anyUnset = std::any_of(c.begin(), c.end(), [](float v) { return v == kUnsetCondition; });
  if (c[0] == 0.0f && c[1] == 0.0f && c[2] == 0.0f) {
    // The same draw picks the part and the delay: 0.2 gives 200 s, 0.35 gives 22.5 s and 0.45
    // gives 2.5 s. From 0.5 up the engine fails at once with no part marked.
    const float v = randomSource.NextUnit();
    if (v < 0.5f) {
      // The engine weakens first and lasts a while longer.
      for (TorquePointValues& point : p.torqueTable) point.fullIncrement *= 0.9f;
      float later = 0.0f;
      if (v < 0.3f) {
        later = v * 1000.0f;
        c[0] = kUnsetCondition;
      } else if (v < 0.4f) {
        later = (v - 0.3f) * 450.0f;
        c[1] = kUnsetCondition;
      } else {
        later = (v - 0.4f) * 50.0f;
        c[2] = kUnsetCondition;
      }
      // At this rate a draw of 0.2 waits 60 s instead of 200 s.
      if (Linked<VehicleProfile>().FailureRate() == 3) later = std::min(later, 60.0f);
      clock = later;
      return false;
    }
  } else if (!anyUnset && (!wornOut || randomSource.NextUnit() > 0.3f)) {
    // Reached when conditions are already set but none is marked, and for a worn-out engine in
    // only about 70% of cases. The draw marks a part with odds of 40, 25 and 25%, or none.
    const float v = randomSource.NextUnit();
    if (v < 0.4f) {
      c[0] = kUnsetCondition;
    } else if (v < 0.65f) {
      c[1] = kUnsetCondition;
    } else if (v < 0.9f) {
      c[2] = kUnsetCondition;
    }
  }
  if (c[0] == kUnsetCondition) {
    // The marked part ends between 0.7 and 1. The next draw both decides on and sizes a second
    // one: 0.15 gives 0.25, while 0.2 or more leaves it alone.
    c[0] = 1.0f - 0.3f * randomSource.NextUnit();
    const float e = randomSource.NextUnit();
    if (e < 0.2f) c[1] = e + 0.1f;
  } else if (c[1] == kUnsetCondition) {
    c[1] = 1.0f - 0.3f * randomSource.NextUnit();
    const float e = randomSource.NextUnit();
    if (e < 0.2f) {
      c[0] = e + 0.1f;
    } else if (e < 0.8f) {
      c[2] = 1.0f - 0.3f * randomSource.NextUnit();
    }
  } else if (c[2] == kUnsetCondition) {
    c[2] = 1.0f - 0.3f * randomSource.NextUnit();
    c[1] = 1.0f - 0.3f * randomSource.NextUnit();
  }
  for (TorquePointValues& point : p.torqueTable) point.fullIncrement = 0.0f;
  upkeep.engineFailed = true;
  upkeep.failureState = VehicleUpkeep::kTerminal;
  return true;
}

void Vehicle::UpdateBrakeTemperatures(float dt) {
  const BodyParameters& p = body.params;
  std::array<float, 4> power{};
  for (std::size_t w = 0; w < 4; ++w) {
    const BodyWheelState& state = body.wheels[w];
    const float base = w < 2 ? p.frontBrakeBase : p.rearBrakeBase;
    // TyreForce adds rolling resistance to the brake torque, so that and the base torque are taken
    // out again; only real braking heats the discs.
    const float heat = std::max(0.0f, state.brakeTorque - base - p.wheels[w].rollingResistance * state.load);
    power[w] = heat * std::fabs(wheels[w].spin);
  }
  VehicleWeather& weather = Linked<VehicleWeather>();
  const float ambient = 0.5f * ((weather.AirTemperature() + kKelvin) + (weather.TrackTemperature() + kKelvin));
  const float speed = std::fabs(localVelocity.z);
  for (std::size_t axle = 0; axle < 2; ++axle) {
    float t = upkeep.brakeTemperature[2 * axle];
    // Cooling follows the gap to ambient and grows with speed: at 50 with 0.001 per speed and 0.01
    // at rest, a brake 100 degrees too hot loses 6 degrees a second.
    t += dt * (0.5f * (power[2 * axle] + power[2 * axle + 1]) * upkeep.brakeHeating[axle] +
               (speed * upkeep.brakeCoolingPerSpeed[axle] + upkeep.brakeCoolingAtRest[axle]) * (ambient - t));
    // Without this a bad value would feed into every later step.
    if (!std::isfinite(t)) t = ambient;
    upkeep.brakeTemperature[2 * axle] = upkeep.brakeTemperature[2 * axle + 1] = t;
  }
  // With glow limits of 500 and 900, a brake at 700 on the same scale glows at 0.5.
  for (std::size_t w = 0; w < 4; ++w)
    upkeep.glow[w] = std::clamp((upkeep.brakeTemperature[w] - upkeep.glowStart[w]) * upkeep.glowScale[w], 0.0f, 1.0f);
}
