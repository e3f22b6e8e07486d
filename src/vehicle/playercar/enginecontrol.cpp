// The engine management of the player's car, once per physics step: gear
// changes with their clutch ramps, blips and lifts, the rev and speed
// limiters, idle and the starter, roughness and fuel feed; and the
// push-to-pass boost.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "app/game.h"
#include "app/services/menus.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/text/texttable.h"
#include "physics/rigidbody.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/inputlink.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/slots/slot.h"
#include "vehicle/playercar/hdvehicle.h"

namespace {

constexpr double kLimiterCutShare = 0.166;
constexpr double kCrankRate = 9.0;
constexpr double kBoostLength = 15.0;
constexpr double kBoostEndSpeed = 942.4777960769379;  // 9000 rpm
constexpr double kBoostWait = 150.0;
constexpr std::int32_t kMaxBoosts = 8;
// The pit lane's speed limit until race control tells the car its own.
constexpr double kPitLaneSpeedLimit = 80.0 / 3.6;
constexpr const char* kNeutralToStart = "Select neutral or disengage clutch to start engine";

bool IsRaceSession(std::int32_t type) { return type >= 10 && type <= 13; }

}  // namespace

void ShowConsoleLine(const char* label, const char* text);

// The order decides who wins on the throttle: shift blips and lifts come first, the limiters can
// then only lower it, idle can raise it again, and roughness and fuel feed scale the result. In
// mode, bit 1 asks for the lift on up-shifts and bit 2 for the blip on down-shifts; a
// semi-automatic box does both regardless.
void HDVehicle::UpdateEngineControl(bool assist, std::int32_t mode) {
  ControlValues& c = controls;
  EngineValues& e = engine;
  const double h = step.stepLength;
  c.gearChangeClutch = 0.0;
  // Gear change in progress.
  if (e.shiftDirection != 0) {
    // The engine speed that fits the wheels in the new gear; a blip is needed below it and a lift
    // above it.
    const double target = DrivenMeanSpin() * GearRatio(e.targetGear);
    e.shiftTimer -= h;
    if (e.shiftTimer <= 0.0) e.gear = e.targetGear;
    if (target == engineSpeed) {
      e.shiftDirection = 0;
      e.gear = e.targetGear;
    } else if (e.semiAutomatic != 0 || assist) {
      const bool down = e.shiftDirection < 1;
      const bool semi = e.semiAutomatic != 0;
      if (down) {
        if ((semi || (mode & 2) != 0) && engineSpeed < target) c.throttle = std::max(c.throttle, e.downshiftBlipThrottle);
      } else if ((semi || (mode & 1) != 0) && target < engineSpeed) {
        c.throttle = std::min(c.throttle, e.upshiftLiftThrottle);
      }
      const double clutchTime = down ? e.downshiftClutchTime : e.upshiftClutchTime;
      if (e.shiftTimer < 0.0) {
        // The clutch times are negative, as the timer runs on below zero after the gear engages. A
        // semi-automatic down-shift also waits until the driveline has reached the target speed.
        const bool done = e.shiftTimer <= clutchTime && (!semi || !down || target == drivelineSpeed);
        if (done || clutchTime == 0.0) {
          e.shiftDirection = 0;
        } else {
          double& clutch = semi ? c.clutch : c.gearChangeClutch;
          // Lets the clutch back in over that time: with clutchTime -0.2 and the timer at -0.05 it
          // is 1 - 0.25 = 0.75. The max keeps a pedal pressed further.
          clutch = std::max(clutch, 1.0 + e.shiftTimer / -clutchTime);
        }
      }
    }
    // A hard down-shift under braking: the car's engine event (backfire).
    if (e.shiftDirection < 0 && e.targetGear > 0 && c.brake > 0.0 && e.fuel > 0.0 && engineSpeed > 0.5 * e.revLimit &&
        owner != nullptr)
      owner->SendEngineEvent();
  }
  // Taken after the shift's blip or lift, so limiterCut measures just what the limiters remove.
  const double before = c.throttle;
  bool limited = false;
  // Rev limiter.
  const double lift = e.boostLevel > 0 ? e.boostLevel * e.boostLimitStep : 0.0;
  const double band = e.limiterBand;
  // The band is centred on the limit, raised by any boost. With a limit of 800 and a band of 20,
  // the throttle may be 1 at 790, 0.5 at 800 and 0 at 810.
  if (engineSpeed > lift + (e.revLimit - band / 2.0)) {
    c.throttle = std::min(c.throttle, std::max(0.0, (lift + (e.revLimit + band / 2.0) - engineSpeed) / band));
    limited = true;
  }
  // Speed limiter.
  const double ratio = GearRatio(e.gear);
  if (e.limiterOn != 0 && e.gear != 0 && ratio != 0.0) {
    // Works from engine speed through the gear, so it does nothing in neutral. The throttle fades
    // over the last 1 m/s below the limit, or the last 0.5 m/s with a fitted limiter: there, 0.25
    // m/s under allows 0.5.
    const double v = std::fabs(engineSpeed / ratio) * DrivenRadius();
    const double allowed = (kPitLaneSpeedLimit - v) / (e.limiterFitted != 0 ? 0.5 : 1.0);
    c.throttle = std::min(c.throttle, std::max(0.0, allowed));
    limited = true;
  }
  if (e.limiterOn != 0 && e.limiterReminder != 0 && owner != nullptr && !owner->IsOnWaypointKind1() &&
      !owner->Owner().pit.inPitLane) {
    // Cleared as it is shown, so the reminder comes once for each time the limiter is switched on.
    e.limiterReminder = 0;
    ShowConsoleLine(nullptr, SpeedLimiterReminder(Linked<VehicleInput>().SpeedLimiterBinding()).c_str());
  }
  // Keeps the largest cut: from 1 down to 0.4 it is 0.6 * 0.166, about 0.1.
  if (limited) e.limiterCut = std::max(e.limiterCut, (before - c.throttle) * kLimiterCutShare);
  // Idle and starter.
  if (engineSpeed < e.idleHigh) {
    // Full idle throttle up to idleLow, then falling linearly to 0 at idleHigh.
    const double idle = engineSpeed <= e.idleLow ? e.idleThrottle : e.idleThrottle * (e.idleHigh - engineSpeed) * e.inverseIdleSpan;
    c.throttle = std::max(c.throttle, idle);
    const bool stopped = engineSpeed <= e.idleLow / 128.0;
    if (stopped && !(e.starterTimer > 0.0) && Linked<VehicleRaceControl>().SessionPhase() != 2 &&
        !Linked<OptionsService>().monitorMode && CanCrankEngine()) {
      const std::int32_t shiftMode = choices.aids[kShiftModeAid];
      // In shift modes 2 and 3 the car selects neutral itself, so the engine can be started.
      if ((shiftMode == 2 || shiftMode == 3) && c.takesInput != 0) RequestGear(0, 4);
      if (e.gear == 0 || c.gearChangeClutch >= 1.0) {
        StartEngine(false);
      } else {
        // With no start running the timer counts below zero and measures how long the engine has
        // been stopped in gear; the hint appears after 3 seconds.
        e.starterTimer -= h;
        if (e.starterTimer < -3.0) ShowConsoleLine(nullptr, textTable.Translate(kNeutralToStart));
      }
    }
  }
  Crank();
  // Roughness.
  if (e.roughness > 0.0 && e.revLimit > 0.0) {
    // Table noise whose pace follows engine speed. The fmod keeps the value small enough for the
    // integer conversion, and squaring r below weakens the smaller dips.
    const double x = std::fabs(std::fmod(time / e.revLimit * engineSpeed * 11.5, 2147483647.0));
    const std::size_t i = static_cast<std::size_t>(x) & 0xFFu;
    const double t = x - std::floor(x);
    const double r0 = randomSource.unit[i];
    const double r = r0 + (randomSource.unit[(i + 1) & 0xFFu] - r0) * t;
    c.throttle *= 1.0 - e.roughness * r * r;
  }
  // Comes last so that empty tanks or a switched-off ignition bring even the idle throttle to 0.
  c.throttle *= FuelFeedFactor();
}

std::string SpeedLimiterReminder(const std::string& binding) {
  if (binding.empty() || binding == "-EMPTY-")
    return textTable.Translate("Your speed limiter is on but you haven't assigned a control to turn it off");
  // Each translation is copied before the next one reuses the table's buffer.
  const std::string label = textTable.Translate("Turn off speed limiter:");
  return label + " " + textTable.Translate(binding.c_str());
}

// The low two bits of launchVariables are the traction level and bit 4 turns on the shift aid,
// which is also on while in neutral: 6 means traction level 2 with shifting. The arguments are
// changed just while a launch is armed or running.
void HDVehicle::ApplyLaunchAids(std::array<std::int32_t, 13>& aids, std::int32_t& assistance) const {
  const EngineValues& e = engine;
  if (e.launchState == 0) return;
  if (e.gear == 0 || (e.launchVariables & 4) != 0) {
    aids[kShiftModeAid] |= 1;
    assistance |= 1;
  }
  aids[kTractionAid] = e.launchVariables & 3;
}

void HDVehicle::Crank() {
  EngineValues& e = engine;
  if (!(e.starterTimer > 0.0)) return;
  const double h = step.stepLength;
  const double before = e.starterTimer;
  e.starterTimer -= h;
  // True on the one step in which the timer passes starterTiming[2], so the sound plays once per
  // start.
  if (before > e.starterTiming[2] && e.starterTimer <= e.starterTiming[2] && engineSpeed < e.idleLow / 128.0)
    PlayStarterSound();
  if (e.starterTimer > 0.0) return;
  e.starterTimer = 0.0;
  if (!(e.gear == 0 || controls.gearChangeClutch >= 1.0)) return;
  Linked<OnScreenService>().RemoveMessage(textTable.Translate(kNeutralToStart));
  // Raises the speed by nine times idleLow per second, so a stopped engine needs about 0.11 s to
  // reach idleLow; the min stops it there.
  if (engineSpeed < e.idleLow) engineSpeed = std::min(engineSpeed + e.idleLow * h * kCrankRate, e.idleLow);
  // The smallest positive value keeps the start alive: the next call runs it out at once and
  // cranks further, and UpdateEngineControl does not begin a new start meanwhile.
  if (engineSpeed < e.idleLow) e.starterTimer = std::numeric_limits<double>::denorm_min();
}

// A positive boostStart marks a running boost. A press only records the start and the count; the
// requested level is applied from the next call on. A boost runs at least 15 s and ends only when
// the engine is also below 9000 rpm, after which the wait begins.
void HDVehicle::UpdateBoost(bool pressed, std::int32_t requestedLevel, double now, double displayBoostTime) {
  EngineValues& e = engine;
  if (!IsRaceSession(game.sessionType)) {
    if (pressed) ShowConsoleLine(nullptr, textTable.Translate("Boost only available in race session"));
    return;
  }
  const char* countdown = textTable.Translate("Seconds Until Boost:");
  Linked<OnScreenService>().RemoveMessage(countdown);
  if (e.boostStart > 0.0) {
    if (requestedLevel != e.boostLevel) SetBoostLevel(requestedLevel);
    if (now - e.boostStart >= kBoostLength && engineSpeed < kBoostEndSpeed) {
      e.boostStart = -1.0;
      e.lastBoostEnd = now;
      SetBoostLevel(0);
    }
    return;
  }
  if (e.boostCount >= kMaxBoosts) {
    if (pressed) ShowConsoleLine(nullptr, textTable.Translate("No more boosts available"));
    return;
  }
  const bool waiting = e.lastBoostEnd + kBoostWait >= now;
  if (waiting) {
    // Rounds up to whole seconds: 12.3 left becomes 12.7999 and shows 13, while exactly 12 stays
    // 12.
    const long k = std::lround(e.lastBoostEnd + kBoostWait - now + 0.4999);
    if (k > 0 && static_cast<double>(k) <= displayBoostTime) {
      char text[96];
      std::snprintf(text, sizeof text, "%s %ld", countdown, k);
      Linked<OnScreenService>().AddMessage(text, 3, 0x01020304u);
    }
  }
  if (!pressed) return;
  if (waiting) {
    ShowConsoleLine(nullptr, textTable.Translate("Boost not available yet"));
    return;
  }
  e.boostStart = now;
  ++e.boostCount;
  e.boostsRemaining = kMaxBoosts - e.boostCount;
}

// State 0 is off, 1 armed while the control is held, 2 launching after its release. Arming needs
// neutral and a speed below 2. The previous held value is kept to detect the press and the
// release.
void HDVehicle::UpdateLaunchControl(bool held) {
  EngineValues& e = engine;
  ControlValues& c = controls;
  const bool pressed = held && !e.launchHeld;
  const bool released = !held && e.launchHeld;
  e.launchHeld = held;
  if (pressed && e.launchState == 0) {
    const double speed = chassis != nullptr ? chassis->velocity.Length() : 0.0;
    if (e.launchEfficiency == 0.0) {
      ShowConsoleLine(nullptr, textTable.Translate("Launch control is not available on this vehicle"));
    } else if (e.gear == 0 && speed < 2.0) {
      e.launchState = 1;
      PlayLaunchControlSound();
    }
  }
  if (e.launchState == 0) return;
  if (e.launchState == 1 && released) {
    e.launchState = 2;
    PlayLaunchControlSound();
  }
  // Fades the allowed throttle between launchLow and launchHigh: with 500 and 600, a speed of 575
  // allows 0.25.
  const auto holdRevs = [&] {
    if (engineSpeed >= e.launchHigh) {
      c.throttle = 0.0;
    } else if (engineSpeed > e.launchLow && e.launchHigh > e.launchLow) {
      c.throttle = std::min(c.throttle, (e.launchHigh - engineSpeed) / (e.launchHigh - e.launchLow));
    }
  };
  if (e.launchState == 1) {
    c.brake = 1.0;  // the car is held while armed
    c.clutch = 1.0;
    holdRevs();
    return;
  }
  // Lifting below 0.8 ends the launch. This is tested before holdRevs, whose own cut would
  // otherwise end it.
  if (c.throttle < 0.8) {
    e.launchState = 0;
    return;
  }
  c.clutch = 0.0;
  // Slips the clutch in first gear only while the engine runs faster than the driveline; otherwise
  // it stays fully engaged.
  if (e.gear == 1 && engineSpeed > drivelineSpeed && drive.clutchTorque > 0.0 && GearRatio(1) != 0.0) {
    double grip = 0.0;
    for (int k = 0; k < 4; ++k) {
      const HDWheel& w = wheels[static_cast<std::size_t>(k)];
      if (IsDriven(k)) grip += (w.Radius - w.deflection) * w.maxFriction;
    }
    // Lets through the torque the driven tyres can hold. With efficiency 1, ratio 10, grip 4000
    // and clutchTorque 800, the tyres take 400 at the clutch, so the pedal is 1 - 400 / 800 = 0.5,
    // and DrivetrainStep then gets a capacity of 400.
    c.clutch = std::clamp(1.0 - (e.launchEfficiency / GearRatio(1)) * grip / drive.clutchTorque, 0.0, 1.0);
  }
  holdRevs();
  // Overrides the value above to keep the engine from being dragged down to a stall.
  if (engineSpeed < e.idleLow) c.clutch = 1.0;
}
