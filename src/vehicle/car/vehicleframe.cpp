// The car's per-frame presentation: its pose at the frame's time, lights,
// horn and engine sound values, the drawn wheels, the body shake and the
// fade near its garage.
#include <algorithm>
#include <cmath>

#include "app/services/camera.h"
#include "app/services/scene.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/text/texttable.h"
#include "vehicle/car/playermodelstate.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/car/vehicleparts.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/inputlink.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/links/profilelink.h"
#include "vehicle/slots/slot.h"

namespace {

// Seconds either way; a frame time further than this from the last update is treated as exactly
// one second off.
constexpr double kMaxExtrapolation = 1.0;
constexpr float kBrakeLightInput = 0.025f;
constexpr float kFarCarDistanceSquared = 160000.0f;  // 400 m
constexpr float kFullTurn = 6.2831855f;
constexpr float kWrapRotation = 50.265484f;  // eight turns
constexpr float kShakeRate = 8.0f;
constexpr float kPitchShakePerAcceleration = -0.01f;
constexpr float kPitchShakeLimit = 0.02f;
constexpr float kRollShakeAmplitude = 0.004f;
constexpr float kRollNoisePerSpeedSquared = 0.00003156167f;
constexpr float kRollShakePerAcceleration = 0.03f;
constexpr std::uint8_t kGarageFadeFrames = 16;
constexpr float kGarageOpacity = 0.35f;

// Spin is in radians per second and may be negative. Only whole turns are taken off past the
// limit, so the drawn angle does not jump: 51.0 becomes 51.0 - 50.265 = about 0.735. The remainder
// keeps the sign of the rotation, so a wheel turning backwards wraps the same way.
void TurnWheel(CarDrawState::Wheel& wheel, float spin, float frameTime) {
  wheel.rotation += frameTime * spin;
  if (std::fabs(wheel.rotation) > kWrapRotation) wheel.rotation = std::fmod(wheel.rotation, kFullTurn);
}

}  // namespace

// Engine speed as a share of the rev limit, 0 to 1 whichever way the engine turns. A zero limit
// gives 0 instead of a division by zero.
float Vehicle::RevRatio() const {
  const float limit = body.params.revLimit;
  if (!(limit != 0.0f)) return 0.0f;
  return std::clamp(std::fabs(engineSpeed / limit), 0.0f, 1.0f);
}

// Carries the last simulated pose to the frame's time, backwards too when the frame lies before
// the update. Only the drawn pose is written, so the simulation never sees the result: at 50 m/s
// and 0.01 s past the update the car is drawn 0.5 m ahead of its position.
void Vehicle::ExtrapolatePose(double time) {
  const double dt = std::clamp(time - lastUpdateTime, -kMaxExtrapolation, kMaxExtrapolation);
  const auto step = static_cast<float>(dt);
  drawn.position = position + worldVelocity * step;
  drawn.orientation = orientation;
  drawn.orientation.RotateLocal(localAngularVelocity * step);
  drawn.orientation.ToEuler(drawn.angles);
}

// Kind 0 takes its values from the player's model where there is one, kinds 1 and 2 from the car's
// own fields, and other kinds get only the shake, the fade and the hand-over. The pose must be
// extrapolated before the wheels and sounds are placed, because both are positioned from it.
void Vehicle::FrameUpdate(double time) {
  lastFrameTime = time;
  const std::int32_t kind = ControlKind();
  const auto frameTime = static_cast<float>(Linked<VidManService>().FrameTime());
  VehicleInput& input = Linked<VehicleInput>();
  VehiclePresentation& presentation = Linked<VehiclePresentation>();
  if (kind == 0) {
    ExtrapolatePose(time);
    PlayerModelState state;
    // When this is false the state was not supplied, so each value below falls back to the car's
    // own field.
    const bool full = Linked<VehicleParts>().PlayerState(*this, state);
    sounds.engineSpeed = full ? state.engineSpeed : engineSpeed;
    sounds.engineLoad = full ? state.throttle : inputs.throttle;
    // In gear the engine turns with the driven wheels: the gearbox whines at
    // the engine's own speed.
    sounds.transmissionSpeed = gear != 0 ? std::fabs(sounds.engineSpeed) * RevRatio() : 0.0f;
    horn = input.ControlHeld("Horn");
    drawn.pitLimiterLight = IsPitLimiterOn();
    drawn.brakeLights = (full ? state.brake : inputs.brake) > kBrakeLightInput;
    drawn.gear = full ? state.gear : gear;
    drawn.reversingLight = drawn.gear == -1;
    drawn.steering = full ? state.steering : inputs.steering;
    if (input.ControlFired("Headlights")) {
      headlights = !headlights;
      OnScreenService& console = Linked<OnScreenService>();
      console.RemoveMessage(textTable.Translate("Headlights Are Now Required"));
      console.RemoveMessagesContaining(textTable.Translate("Turn On Headlights:"));
    }
    for (std::size_t w = 0; w < wheels.size(); ++w) {
      if (!wheels[w].attached) continue;
      CarDrawState::Wheel& out = drawn.wheels[w];
      out.spin = full ? state.wheels[w].spin : wheels[w].spin;
      out.travel = full ? static_cast<float>(state.wheels[w].height) : wheels[w].travel;
      TurnWheel(out, out.spin, frameTime);
      // The mount is carried by the drawn pose, not the simulated one, so that the wheels stay
      // with the body between updates.
      drawn.orientation.TransformPoint(drawn.position, wheels[w].mount, out.position);
      out.drawn = true;
    }
  } else if (kind == 1 || kind == 2) {
    if (kind == 1) {
      drawn.pitLimiterLight = LimiterOnForTransfer();
      // Cleared before the sound events below, so a kind 1 car never plays the traction control
      // sound; kind 2 keeps the value it has.
      tractionSoundValue = 0.0f;
    }
    ExtrapolatePose(time);
    drawn.steering = inputs.steering;
    drawn.pitExitAllowed = Owner().pit.exitAllowed;
    drawn.brakeLights = inputs.brake > kBrakeLightInput;
    drawn.gear = gear;
    drawn.reversingLight = gear == -1;
    sounds.engineSpeed = engineSpeed;
    sounds.engineLoad = inputs.throttle;
    sounds.transmissionSpeed = std::fabs(MeanDrivenSpin() * gearRatioInUse) * RevRatio();
    // A remote car's torque is the one its received state gave.
    const float torque = kind == 2 ? remoteEngineTorque : body.engineTorque;
    sounds.transmissionTorque = gear != 0 ? torque : 0.0f;
  }
  if (kind >= 0 && kind <= 2) {
    sounds.position = drawn.position;
    sounds.orientation = drawn.orientation;
    sounds.velocity = worldVelocity;
    // Kind 0 refreshes the horn flag above in this same frame; the other kinds sound it as it was
    // last set.
    if (horn) sounds.PlayEvent(soundslot::kHorn, 1, 1.0f, 1.0f);
    if (tractionSoundValue > 0.0f) sounds.PlayEvent(soundslot::kTractionControl, 1, tractionSoundValue, 1.0f);
    drawn.headlights = headlights;
  }
  if (kind == 1 || kind == 2) {
    float camera[3];
    const CamManService& cameras = Linked<CamManService>();
    if (cameras.CurrentCameraPosition(camera)) {
      const float dx = drawn.position.x - camera[0];
      const float dz = drawn.position.z - camera[2];
      // The distance is horizontal, since height is left out, and stays squared to spare the root.
      // Leaving here still hands over the pose and lights, but skips the wheels, the shake, the
      // fade and the sound update, and the frame counter stands still.
      if (dx * dx + dz * dz >= kFarCarDistanceSquared && cameras.SkipsFarCars()) {
        presentation.SetDrawState(Owner(), drawn);
        return;
      }
    }
    for (std::size_t w = 0; w < wheels.size(); ++w) {
      if (!wheels[w].attached) continue;
      CarDrawState::Wheel& out = drawn.wheels[w];
      out.spin = wheels[w].spin;
      out.travel = wheels[w].travel;
      if (kind == 2) {
        // The first two wheels steer; their angle comes back from its sine and cosine, and atan2
        // keeps the right quadrant.
        if (w < 2) out.steering = std::atan2(wheels[w].steerSin, wheels[w].steerCos);
        // Kind 2 builds its rotation up from the spin frame by frame, while kind 1 below copies
        // the angle its simulation keeps.
        TurnWheel(out, out.spin, frameTime);
      } else {
        out.rotation = wheels[w].rotation;
      }
      drawn.orientation.TransformPoint(drawn.position, wheels[w].mount, out.position);
      out.drawn = true;
    }
  }
  if (kind >= 0 && kind <= 2) UpdateCarSounds(Owner().IsPlayerVehicle());
  UpdateBodyShake();
  ++frameCounter;
  if (frameCounter % kGarageFadeFrames == 0) UpdateGarageFade();
  sounds.Update();
  presentation.SetDrawState(Owner(), drawn);
}

void Vehicle::UpdateBodyShake() {
  const auto frameTime = static_cast<float>(Linked<VidManService>().FrameTime());
  // The share of the remaining gap closed this frame: at 60 frames a second 8 / 60, about 0.13.
  // Capping the frame time at 0.1 s holds it to 0.8, so a long frame cannot overshoot the target.
  const float f = std::min(frameTime, 0.1f) * kShakeRate;
  const float vertical = localAcceleration.y;
  // The limit is met at a vertical acceleration of 2 either way.
  const float pitch = std::clamp(kPitchShakePerAcceleration * vertical, -kPitchShakeLimit, kPitchShakeLimit);
  drawn.pitchOffset += (pitch - drawn.pitchOffset) * std::min(f, 1.0f);
  // Read by frame without moving the shared cursor, so that how often a car
  // is drawn never changes the simulation's draws.
  const std::size_t entry = (frameCounter + 37u * static_cast<std::uint32_t>(Owner().Id())) & 0xFFu;
  // Car ids are spread 37 entries apart so that neighbours do not shake in step; car 3 on frame 10
  // reads entry 10 + 111 = 121. The noise grows with the square of the speed and reaches the full
  // amplitude near 178 m/s.
  const float noise = randomSource.signedUnit[entry] * worldVelocity.Dot(worldVelocity) * kRollNoisePerSpeedSquared *
                      kRollShakeAmplitude;
  const float roll = std::clamp(noise - kRollShakePerAcceleration * vertical * kRollShakeAmplitude,
                                -kRollShakeAmplitude, kRollShakeAmplitude);
  drawn.rollOffset += (roll - drawn.rollOffset) * std::min(f, 1.0f);
}

void Vehicle::UpdateGarageFade() {
  // Opacity is written on both outcomes, so a car that leaves its spot or becomes the viewed one
  // turns solid again at the next check, at most 16 counted frames later.
  const bool viewed = Owner().Manager().ViewedSlot() == &Owner();
  drawn.opacity = !viewed && InGarageSpot() ? kGarageOpacity : 1.0f;
}
