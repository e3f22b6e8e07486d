// The instant replay: while a session records, the player looks back over
// its last seconds and returns to it. Each of its frames plays the recording
// so far over the live cars and gives them back untouched afterwards; the
// session itself goes on (or waits, paused, behind a closed screen).
#include <algorithm>

#include "app/game.h"
#include "app/services/audio.h"
#include "app/services/input.h"
#include "app/services/menus.h"
#include "app/services/net.h"
#include "app/services/racecontrol.h"
#include "app/services/scene.h"
#include "app/services/ui.h"
#include "camera/replay/replay.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/texttable.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "world/objects/collisionobjects.h"

namespace {

constexpr std::int32_t kKeyEscape = 0x01;

double SessionClock() { return Linked<VidManService>().SessionClock(); }

bool AtMonitor() { return Linked<OptionsService>().monitorMode; }

bool OnlineSession() { return Linked<NetCommService>().GetState() != 0; }

}  // namespace

// Does nothing until the session's callbacks are set. The id check matters to callers that use the
// slot's id as an index into liveCars.
void Replay::ForEachCar(const std::function<void(Slot&)>& work) {
  if (!vcr_.session.activeSlots || !vcr_.session.slot) return;
  std::vector<std::int32_t> ids;
  vcr_.session.activeSlots(ids);
  for (std::int32_t id : ids) {
    Slot* slot = vcr_.session.slot(id);
    if (slot != nullptr && id >= 0 && id < Vcr::kSlots) work(*slot);
  }
}

void Replay::InstantReplayKeys() {
  const HWInputService& input = Linked<HWInputService>();
  const bool control = input.IsControlPressed(kInstantReplayControl);
  if (vcr_.instantActive) {
    if (control || (input.KeyboardActive() && input.IsKeyPressed(kKeyEscape))) ExitInstantReplay();
    // Runs on every pass while the replay is active, because an exit asked for earlier may still
    // be waiting for its fade to end.
    CompleteExit();
    return;
  }
  if (control) instant_.requested = true;
  CheckInstantReplayRequest();
}

void Replay::CheckInstantReplayRequest() {
  if (!instant_.requested) return;
  const bool online = OnlineSession();
  // Online, the replay is open only in monitor mode. The fade, which pauses the game, is kept for
  // offline play away from the monitor.
  const bool allowed = !online || AtMonitor();
  if (allowed && vcr_.Mode() == Vcr::kRecordingMode) {
    // At session time 95 with a length of 20 the replay starts at 75. At session time 12 the
    // result is -8, which StartInstantReplay raises to 0.
    const double length = Linked<PlayerFileItems>().instantReplayLength.value;
    StartInstantReplay(SessionClock() - length, !online && !AtMonitor());
  } else {
    // A refused request is dropped, so it cannot start a replay later when conditions change.
    instant_.requested = false;
  }
}

void Replay::StartInstantReplay(double t, bool fade) {
  if (vcr_.instantActive) return;
  instant_.time = std::max(t, 0.0);
  instant_.requested = false;
  instant_.exitRequested = false;
  vcr_.instantActive = true;
  // Must be read before the fade branch pauses the game, or leaving the replay would restore the
  // wrong state.
  instant_.savedPaused = game.paused;
  CamManService& cameras = Linked<CamManService>();
  instant_.savedCamera = cameras.ActiveCamera();
  instant_.savedViewed = cameras.ViewedSlotId();
  // With a fade, the switch to the trackside camera waits until UpdateInstantReplay has run the
  // countdown down; without one it happens at once.
  if (fade) {
    game.SetPaused(true);
    instant_.fadeCountdown = kFadeOutSeconds;
    instant_.faded = true;
    cameras.ScreenFadeOut(kFadeOutSeconds);
  } else {
    instant_.fadeCountdown = 0.0f;
    cameras.SetCameraMode(kTracksideCameraMode);
  }
  savedLights_.fill(-1);
  TRACE(2, "Replay: instant replay from %.2f s", instant_.time);
}

void Replay::UpdateInstantReplay() {
  if (!vcr_.instantActive) return;
  // Set before the recording is opened, so that a failure below still passes through
  // EndInstantReplayFrame. Cars not yet taken over are skipped there, as their kept flag is false.
  instant_.frameInProgress = true;
  if (!vcr_.BeginInstantFrame()) {
    TRACE(1, "Replay: the recording cannot be read for the instant replay");
    AbortInstantReplay();
    return;
  }
  // Between frames currentTime follows the session clock, so the replay's own position is put back
  // here and saved again after the speed control.
  vcr_.currentTime = instant_.time;
  state_ = kPlaying;
  ForEachCar([this](Slot& slot) { TakeOverLiveCar(slot, instant_.liveCars[static_cast<std::size_t>(slot.Id())]); });
  const std::int32_t lights[4] = {savedLights_[0], savedLights_[1], savedLights_[2], savedLights_[3]};
  Linked<StewardService>().ShowLights(lights);
  vcr_.SetFullUpdate();
  const double clock = SessionClock();
  vcr_.start = 0.0f;
  // The end moves with the session clock each frame, so an unpaused session keeps adding material
  // to play.
  vcr_.end = static_cast<float>(clock);
  if (instant_.fadeCountdown > 0.0f) {
    // The closing (or opening) screen holds the picture at the session's time.
    vcr_.SeekTo(clock);
    ApplySpeedControl(kHold, false);
    instant_.fadeCountdown -= static_cast<float>(Linked<VidManService>().FrameTime());
    // When the countdown belongs to an exit, the camera stays as ExitInstantReplay restored it.
    if (instant_.fadeCountdown <= 0.0f && !instant_.exitRequested)
      Linked<CamManService>().SetCameraMode(kTracksideCameraMode);
  } else {
    ApplySpeedControl(ReadSpeedControl(), false);
    instant_.time = vcr_.currentTime;
    // Behind a closed screen the session waits: reaching it ends the replay.
    if (vcr_.currentTime >= vcr_.end && instant_.faded && game.paused) ExitInstantReplay();
  }
  UpdatePlayback();
}

void Replay::EndInstantReplayFrame() {
  const bool wasInFrame = instant_.frameInProgress;
  instant_.frameInProgress = false;
  // Only a frame that UpdateInstantReplay began is undone, so a call without one leaves the cars
  // and the recorder alone.
  if (!vcr_.instantActive || !wasInFrame) return;
  vcr_.EndInstantFrame();
  vcr_.currentTime = SessionClock();
  state_ = kRecording;
  ForEachCar([this](Slot& slot) { GiveBackLiveCar(slot, instant_.liveCars[static_cast<std::size_t>(slot.Id())]); });
  Linked<CollisionObjects>().RestoreLiveStates();
}

void Replay::ExitInstantReplay() {
  if (!vcr_.instantActive) return;
  // Only marks the exit; CompleteExit finishes it once the countdown is over. A second call during
  // the fade-in finds faded already false and sets the countdown to 0, which cuts the wait short.
  instant_.exitRequested = true;
  CamManService& cameras = Linked<CamManService>();
  if (instant_.faded) {
    instant_.fadeCountdown = kFadeInSeconds;
    instant_.faded = false;
    cameras.ScreenFadeIn(kFadeInSeconds);
  } else {
    instant_.fadeCountdown = 0.0f;
  }
  if (!AtMonitor()) {
    // The viewed car is restored before its camera is selected. A negative id means no car was
    // viewed, and the view is then left as it is.
    if (instant_.savedViewed >= 0) Linked<DynMan>().SetViewedVehicle(instant_.savedViewed);
    cameras.SelectCamera(instant_.savedCamera);
  }
}

void Replay::CompleteExit() {
  if (!vcr_.instantActive || !instant_.exitRequested || instant_.fadeCountdown > 0.0f) return;
  FinishInstantReplay();
  instant_.exitRequested = false;
}

void Replay::FinishInstantReplay() {
  vcr_.instantActive = false;
  Linked<StewardService>().ShowLiveLights();
  savedLights_.fill(-1);
  // Restores the pause state from before the replay, and the sound follows it. The time scale goes
  // back to 1 because playback may have left another speed.
  game.SetPaused(instant_.savedPaused);
  SoundService& sound = Linked<SoundService>();
  if (instant_.savedPaused)
    sound.PauseAll();
  else
    sound.ResumeAll();
  sound.SetTimeScale(1.0f);
  TRACE(2, "Replay: instant replay left");
}

void Replay::AbortInstantReplay() {
  // Has to come first: once instantActive is false, EndInstantReplayFrame returns early and the
  // cars would keep their replayed state.
  if (instant_.frameInProgress) EndInstantReplayFrame();
  ExitInstantReplay();
  // ExitInstantReplay may have started a fade-in; clearing its countdown lets CompleteExit finish
  // in this same call.
  instant_.fadeCountdown = 0.0f;
  CompleteExit();
}

void Replay::ShowInstantReplayHint() {
  if (hintShown_ || state_ != kRecording) return;
  // Set before the other checks, so the hint gets a single attempt, even when the session is
  // online or the control has no binding.
  hintShown_ = true;
  if (OnlineSession()) return;
  const std::string binding = Linked<HWInputService>().ControlBindingName(kInstantReplayControl);
  if (binding.empty()) return;
  const auto translated = [](const char* key) {
    const char* text = textTable.Translate(key);
    // Without a translation the key itself is shown.
    return std::string(text != nullptr ? text : key);
  };
  std::string hint = translated("Instant Replay:") + " " + translated(binding.c_str());
  if (hint.size() > kHintLength) hint.resize(kHintLength);
  Linked<OnScreenService>().AddMessage(hint.c_str(), 3, kHintColour);
}

void Replay::ResetInstantReplay() {
  // The abort needs the flags as they stand to hand back cars and camera, so they are cleared only
  // afterwards.
  if (vcr_.instantActive) AbortInstantReplay();
  vcr_.instantActive = false;
  instant_.requested = false;
  instant_.exitRequested = false;
  instant_.frameInProgress = false;
  instant_.time = 0.0;
  vcr_.SetFullUpdate();
}

void Replay::ApplyInstantSpeed() {
  SoundService& sound = Linked<SoundService>();
  // Between the two ends the chosen speed stands. At the end a paused game stops playback, while a
  // running session is followed at normal speed, since its end keeps moving.
  if (vcr_.currentTime <= vcr_.start) {
    playbackMode_ = kPausedMode;
    sound.PauseAll();
  } else if (vcr_.currentTime >= vcr_.end) {
    if (game.paused) {
      playbackMode_ = kPausedMode;
      sound.PauseAll();
    } else {
      playbackMode_ = kPlayMode;
      sound.ResumeAll();
      sound.SetTimeScale(1.0f);
    }
  }
}
