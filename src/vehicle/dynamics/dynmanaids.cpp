// The dynamics manager's handling of the local player's control presses:
// driving aids, pit request, limiter, brake bias, ignition and starter,
// seat and mirror, and handing the car to the AI or another driver.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/services/scene.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/texttable.h"
#include "vehicle/car/vehicleparts.h"
#include "vehicle/dynamics/drivingaids.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/dynamics/keyrepeattimer.h"
#include "vehicle/links/inputlink.h"
#include "vehicle/links/netlink.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/links/profilelink.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr std::int32_t kMessageLevel = 3;
constexpr std::uint32_t kDefaultColour = 0x01020304u;
// Marks that no countdown runs. It is the start value of pendingAIToggleTime and is only copied,
// never calculated with, so comparing floats with == and != is exact here.
constexpr float kNoTime = FLT_MAX;
constexpr std::int32_t kLeftShiftKey = 42;
constexpr std::int32_t kCockpitView = 1;
// Seat and mirror travel per second of frame time.
constexpr float kAdjustRate = 0.02f;

void Say(const std::string& text) { Linked<OnScreenService>().AddMessage(text.c_str(), kMessageLevel, kDefaultColour); }

std::string Tr(const char* key) { return textTable.Translate(key); }

// "<label> <n> second(s)" of a countdown to time.
void SayCountdown(const char* label, float time, double now) {
  // Adding a half before rounding shows a started second as a whole one: 2.3 s left gives
  // round(2.8) = 3, and 0.2 s left gives round(0.7) = 1. The count therefore ends on 1 and not on
  // 0.
  const auto left = static_cast<int>(std::round(static_cast<double>(time) + 0.5 - now));
  char text[256];
  std::snprintf(text, sizeof text, "%s %d %s", Tr(label).c_str(), left, Tr(left > 1 ? "seconds" : "second").c_str());
  Say(text);
}

bool Fired(const char* control) { return Linked<VehicleInput>().ControlFired(control); }

}  // namespace

// Runs on the presses of one frame, with pendingAIToggleTime, hotSwapPending and hotSwapDriver
// carrying a handover from one frame to the next. Presses that need the player's physics are
// nested inside the checks for it, and the handover comes last because it needs only the slot.
void DynMan::HandleAidToggles() {
  // One stored time serves both countdowns, and hotSwapPending tells whose it is. The other local
  // stays at kNoTime, so at most one countdown is live below.
  float hotSwapTime = kNoTime;
  float aiToggleTime = kNoTime;
  (hotSwapPending ? hotSwapTime : aiToggleTime) = pendingAIToggleTime;
  // Cleared every frame and written back only by a branch that keeps its countdown going. A menu
  // on screen, an absent player or a changed control kind thus ends the countdown without further
  // code.
  pendingAIToggleTime = kNoTime;
  VehicleProfile& profile = Linked<VehicleProfile>();
  if (!playerPresent || profile.MenuShown()) return;

  VehicleInput& input = Linked<VehicleInput>();
  const float interval = input.ForceFeedbackResetInterval();
  const auto resetFeedback = [&input] {
    input.SetUpForceFeedback();
    input.UpdateForceFeedback();
  };
  // An interval of zero or less turns the periodic reset off. The timer starts at 0, so the first
  // frame with a positive duration resets at once, and after that a reset follows each time the
  // interval has run out.
  if (interval > 0.0f) {
    forceFeedbackResetTimer -= static_cast<float>(lastFrameDuration_);
    if (forceFeedbackResetTimer < 0.0f) {
      forceFeedbackResetTimer = interval;
      resetFeedback();
    }
  }
  if (Fired("Reset FFB")) {
    Say(Tr("Force Feedback Reset"));
    resetFeedback();
  }

  for (const DrivingAidControl& control : kDrivingAidControls) {
    if (!Fired(control.control)) continue;
    // A local copy: ShowAidChange steps it and writes the new level back to the profile itself.
    std::int32_t level = profile.AidLevel(control.aid);
    ShowAidChange(control.aid, level, profile.AidMaximum(control.aid), control.label);
  }

  if (playerSlot_ != nullptr) {
    if (Fired("Request Pit")) Linked<VehicleRaceControl>().TogglePitRequest(*playerSlot_);
    // HandleBrakeBias fetches the same physics again without a null test, so its call has to stay
    // inside this block.
    if (HDVehicle* physics = Linked<VehicleParts>().PlayerPhysics(playerSlot_->vehicle)) {
      if (Fired("Speed Limiter")) {
        physics->TogglePitLimiter();
        // The state is read after the toggle, so the message names the new setting.
        if (physics->engine.limiterFitted != 0) {
          Say(Tr("Speed Limiter:") + " " + Tr(physics->engine.limiterOn != 0 ? "On" : "Off"));
        } else {
          Say(Tr("Pitlane speed limiter is not available on this vehicle"));
        }
      }
      HandleBrakeBias();
      if (Fired("Ignition")) physics->engine.ignition = physics->engine.ignition != 0 ? 0 : 1;
      if (Fired("Starter") && physics->CanCrankEngine()) physics->StartEngine(false);
    }
  }
  // Works on the viewed slot, not the player's, and so has to come before the return for a missing
  // player slot.
  HandleSeatAndMirror();
  if (playerSlot_ == nullptr) return;

  // Handing the car over, each countdown kept running while its car still
  // drives the way it did when it began.
  Slot& slot = *playerSlot_;
  VehicleNet& net = Linked<VehicleNet>();
  const double now = Linked<VidManService>().SessionClock();
  // Read before any swap, so it is the kind the countdown is judged by. The messages after
  // SwapControl ask the slot again.
  const std::int32_t kind = slot.ControlKind();
  // While this countdown runs, the branch also swallows further presses of the AI toggle, so a
  // second press neither cancels nor restarts it.
  if (aiToggleTime != kNoTime) {
    if (static_cast<double>(aiToggleTime) < now) {
      slot.SwapControl();
      TRACE(1, "Slot %d: control handed to %s", slot.Id(), slot.ControlKind() == 1 ? "its AI driver" : "the player");
      if (slot.ControlKind() == 1) Say(Tr("Vehicle is now controlled by AI"));
    } else if (kind == 0 || kind == 1) {
      pendingAIToggleTime = aiToggleTime;
      SayCountdown(kind == 0 ? "AI Control:" : "Player Control:", aiToggleTime, now);
    }
  } else if (!hotSwapPending && Fired("Toggle AI Control")) {
    if (net.State() == 0 || net.AllowAIToggle()) {
      // Only taking the car back from the AI is delayed. With a delay of 5 s at clock 100, kind 1
      // swaps once the clock passes 105, while kind 0 stores 100 and swaps in a later frame, when
      // the clock has moved on.
      const double delay = kind == 1 ? static_cast<double>(profile.DriverHotswapDelay()) : 0.0;
      pendingAIToggleTime = static_cast<float>(now + delay);
      hotSwapPending = false;
    } else {
      TRACE(1, "Slot %d: the host does not allow the AI toggle", slot.Id());
      Say(Tr("Server has disallowed toggling to AI control"));
    }
  }
  if (!hotSwapPending && aiToggleTime == kNoTime && Fired("Driver Hot Swap")) {
    if (net.AllowHotswaps()) {
      if (slot.driverCount >= 2 && kind == 0) {
        std::int32_t target = Linked<VehicleRaceControl>().RequestedDriver(slot);
        // Asking for the current driver means the next one, and an index outside the list wraps to
        // 0. With three drivers and driver 2 at the wheel, a request for 2 becomes 3 and then 0.
        if (target == slot.entry.currentDriver) ++target;
        if (target >= slot.driverCount || target < 0) target = 0;
        hotSwapDriver = target;
        const auto time = static_cast<float>(now + static_cast<double>(profile.DriverHotswapDelay()));
        hotSwapPending = net.SendCoDriverValue(slot.Id(), target, time);
        // A change the other machines were not told of does not happen.
        pendingAIToggleTime = hotSwapPending ? time : kNoTime;
      }
    } else {
      Say(Tr("HotSwapping Disallowed"));
    }
  } else if (hotSwapPending && hotSwapTime != kNoTime) {
    // The stored time was already cleared above, so dropping the flag here ends the swap, and the
    // handover is sent once.
    if (static_cast<double>(hotSwapTime) < now) {
      net.SendCoDriverHandover(slot.Id(), hotSwapDriver);
      hotSwapPending = false;
    } else if (kind == 0 || kind == 2) {
      pendingAIToggleTime = hotSwapTime;
      SayCountdown("You Lose Control In:", hotSwapTime, now);
    }
  }
}

void DynMan::ShowAidChange(std::int32_t aid, std::int32_t& level, std::int32_t maximum, const char* label) {
  VehicleProfile& profile = Linked<VehicleProfile>();
  // Zero means the session forbids the aid. The level is then left as it was, in the caller and in
  // the profile.
  const std::int32_t allowed = profile.DrivingAid(aid);
  if (allowed == 0) {
    Say(Tr(label) + " " + Tr("Disallowed"));
    return;
  }
  ++level;
  // With maximum 3 and allowed 2, presses give 1, 2, 0, 1. A level already above the limit also
  // goes to 0.
  if (level > std::min(maximum, allowed)) level = 0;
  profile.SetAidLevel(aid, level);
  Linked<OnScreenService>().ClearMessages();
  Say(Tr(label) + " " + Tr(AidLevelText(aid, level, maximum)));
  TRACE(1, "Driving aid %s %s", label, AidLevelText(aid, level, maximum));
  if (playerSlot_ == nullptr) return;
  if (HDVehicle* physics = Linked<VehicleParts>().PlayerPhysics(playerSlot_->vehicle)) physics->ApplyDrivingAids();
}

void DynMan::HandleBrakeBias() {
  VehicleInput& input = Linked<VehicleInput>();
  HDVehicle* physics = Linked<VehicleParts>().PlayerPhysics(playerSlot_->vehicle);
  const bool forward = input.ControlHeld("Brake Bias (F)");
  const bool rearward = input.ControlHeld("Brake Bias (R)");
  const auto dt = static_cast<float>(lastFrameDuration_);
  float& forwardTimer = brakeBiasTimers[0];
  float& rearwardTimer = brakeBiasTimers[1];
  // With both held, no direction is applied. The timers get a tiny positive value because 0 is
  // what they hold while their control is up.
  if (forward && rearward) {
    physics->AdjustBrakeBias(0);
    forwardTimer = rearwardTimer = 1e-9f;
  } else if (forward) {
    if (KeyRepeatTimer::Tick(forwardTimer, dt)) physics->AdjustBrakeBias(-1);
    // Clearing the opposite timer makes its next press start afresh.
    rearwardTimer = 0.0f;
  } else if (rearward) {
    forwardTimer = 0.0f;
    if (KeyRepeatTimer::Tick(rearwardTimer, dt)) physics->AdjustBrakeBias(1);
  } else {
    forwardTimer = rearwardTimer = 0.0f;
  }
}

void DynMan::HandleSeatAndMirror() {
  if (viewedSlot_ == nullptr || Linked<VehiclePresentation>().ViewMode(*viewedSlot_) != kCockpitView) return;
  VehicleInput& input = Linked<VehicleInput>();
  VehicleProfile& profile = Linked<VehicleProfile>();
  const bool mirror = input.KeyHeld(kLeftShiftKey);
  const std::int32_t across = mirror ? VehicleProfile::kMirrorHorizontal : VehicleProfile::kSeatAft;
  const std::int32_t up = mirror ? VehicleProfile::kMirrorVertical : VehicleProfile::kSeatUp;
  // Scaled by frame time, so travel does not depend on the frame rate: 1/60 s moves about 0.00033,
  // which adds up to 0.02 in a second.
  const float step = kAdjustRate * static_cast<float>(lastFrameDuration_);
  bool changed = false;
  // Moves option `which` by delta unless it already stands at the end it
  // moves towards.
  const auto move = [&](std::int32_t which, float delta) {
    float low = 0.0f;
    float high = 0.0f;
    profile.AdjustmentRange(which, low, high);
    const float value = profile.Adjustment(which);
    // Only the end being moved towards blocks, so a value at its limit can still go back. A
    // blocked move leaves changed alone, and without any change there is no sound, message or
    // store.
    if ((delta < 0.0f && value <= low) || (delta > 0.0f && value >= high)) return;
    profile.SetAdjustment(which, value + delta);
    changed = true;
  };
  if (input.ControlHeld("Adjust Seat Fore")) move(across, -step);
  if (input.ControlHeld("Adjust Seat Aft")) move(across, step);
  if (input.ControlHeld("Adjust Seat Up")) move(up, step);
  if (input.ControlHeld("Adjust Seat Down")) move(up, -step);
  if (!changed) return;
  viewedSlot_->vehicle.sounds.PlayEvent(mirror ? kMirrorSound : kSeatSound, 1, 1.0f, 1.0f);
  // Both values are read back from the profile, so the text and the stored pair also include the
  // axis that did not move.
  const float horizontal = profile.Adjustment(across);
  const float vertical = profile.Adjustment(up);
  char text[256];
  // Shown in thousandths, the horizontal one with its sign turned: -0.012 and 0.005 read "12 / 5".
  std::snprintf(text, sizeof text, "%s %d / %d", Tr(mirror ? "Mirror Position:" : "Seat Position:").c_str(),
                static_cast<int>(std::lround(horizontal * -1000.0f)), static_cast<int>(std::lround(vertical * 1000.0f)));
  Say(text);
  profile.StoreOwnedAdjustment(viewedSlot_->entry.vehicleFile, mirror, horizontal, vertical);
}
