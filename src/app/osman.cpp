/*
 * Connects the game to the platform's window system: it holds the single-instance lock, owns the
 * window, and turns window events into input, pauses and quit requests. Enter comes first and Exit
 * undoes its lock and screensaver change; in between, PumpMessages drains the event queue, hands
 * events to HandleEvent and then sleeps. The active flag links the two halves, since OnActivate
 * sets it and PumpMessages picks the sleep time by it.
 */
#include "app/osman.h"

#include <cstdio>
#include <string>

#include "app/game.h"
#include "app/services/audio.h"
#include "app/services/camera.h"
#include "app/services/input.h"
#include "app/services/net.h"
#include "app/services/profile.h"
#include "app/services/racecontrol.h"
#include "app/services/ui.h"
#include "app/services/world.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/texttable.h"
#include "platform/clock.h"
#include "platform/paths.h"

OSMan osMan;

namespace {

// While hosting, the inactive window sleeps at most this long per frame.
constexpr int kHostingSleepLimit = 5;

// OnActivate treats state 0 as offline; a state other than 0, 1 and 2 is neither offline nor
// hosting.
bool IsHosting(int netState) { return netState == 1 || netState == 2; }

}  // namespace

// Creates the window system on first use. DestroyWindows, Exit and UpdateWindowRect test windows_
// directly instead, so that they do not create one merely to clean it up.
platform::WindowSystem& OSMan::Windows() {
  if (!windows_) windows_ = platform::CreateWindowSystem(false);
  return *windows_;
}

// Takes ownership and destroys any earlier window system, so references obtained from Windows()
// before this call become invalid.
void OSMan::AttachWindowSystem(std::unique_ptr<platform::WindowSystem> windows) { windows_ = std::move(windows); }

int OSMan::Enter() {
  TRACE(2, "Entered OSMan::Enter()");
  platform::WindowSystem& windows = Windows();
  platform::InstallTerminationHandler();
  const platform::InstanceLock::Result lock = instanceLock_.Acquire(kInstanceLockName);
  if (lock != platform::InstanceLock::Result::Acquired) {
    // A lock that cannot be taken at all is no sign of another copy running.
    const std::string text =
        lock == platform::InstanceLock::Result::HeldElsewhere
            ? std::string(textTable.Translate("Another instance of Velora Circuit is already running."))
            : std::string(textTable.Translate("Could not open the single-instance lock file")) + " " +
                  instanceLock_.Failure() + ".";
    ShowError(text);
    return 1;
  }
  // Only a screensaver found switched on is recorded, so Exit does not enable one the user had
  // turned off.
  if (windows.IsScreensaverEnabled()) {
    windows.SetScreensaverEnabled(false);
    screensaverWasOn = true;
  }
  return 0;
}

void OSMan::Exit() {
  TRACE(2, "Entered OSMan::Exit()");
  if (screensaverWasOn && windows_) {
    windows_->SetScreensaverEnabled(true);
    screensaverWasOn = false;
  }
  instanceLock_.Release();
}

int OSMan::CreateWindows(int width, int height, bool windowed) {
  char title[64];
  std::snprintf(title, sizeof title, "%s v%0.3f", kProductTitle, static_cast<double>(game.version));
  if (!Windows().CreateGameWindow(title, width, height, windowed)) {
    TRACE(1, "Could not create the game window (%dx%d)", width, height);
    return 1;
  }
  // Set directly and not through OnActivate, so the activation event for a new window finds no
  // change and does nothing.
  active = true;
  UpdateWindowRect();
  return 0;
}

void OSMan::DestroyWindows() {
  if (!windows_) return;
  windows_->DestroyGameWindow();
  windows_->ConfineCursor(false);
}

void OSMan::UpdateWindowRect() {
  if (windows_) realtimeRect = windows_->ClientRect();
}

int OSMan::PumpMessages() {
  platform::WindowSystem& windows = Windows();
  platform::WindowEvent event;
  while (windows.PollEvent(event)) {
    // Returns at once, leaving later events in the queue and skipping the sleep.
    if (event.kind == platform::WindowEventKind::Quit) return -1;
    HandleEvent(event);
  }
  const PlayerFileService& playerFile = Linked<PlayerFileService>();
  int sleep = active ? playerFile.ActiveSleepTime() : playerFile.InactiveSleepTime();
  // Applies to whichever sleep was chosen: while hosting, 50 becomes 5 and 3 stays 3.
  if (sleep > kHostingSleepLimit && IsHosting(Linked<NetCommService>().GetState())) sleep = kHostingSleepLimit;
  platform::SleepMilliseconds(sleep);
  return 0;
}

const char* OSMan::QuitSignalName() const { return platform::TerminationSignalName(); }

void OSMan::ShowError(const std::string& text) {
  TRACE(1, "%s", text.c_str());
  Windows().ShowMessageBox(std::string(textTable.Translate("Error")).substr(0, 63), text);
}

int OSMan::QuitExitStatus() const { return platform::TerminationExitStatus(); }

void OSMan::HandleEvent(const platform::WindowEvent& event) {
  using Kind = platform::WindowEventKind;
  HWInputService& input = Linked<HWInputService>();
  switch (event.kind) {
    case Kind::CloseRequested:
      // The window is destroyed only once the game is already in its exit state; before that the
      // request just sets quitRequested and the window stays.
      if (game.state == Game::kExit) {
        DestroyWindows();
      } else {
        TRACE(1, "Close requested%s%s: leaving through the menus", *QuitSignalName() != '\0' ? " by " : "",
              QuitSignalName());
        quitRequested = true;
      }
      break;
    case Kind::Quit:
      break;
    case Kind::Moved:
    case Kind::Resized:
      UpdateWindowRect();
      break;
    case Kind::Activated:
    case Kind::Deactivated:
      OnActivate(event.kind == Kind::Activated);
      break;
    // Kept apart from active: focus events change only this flag, while pausing hangs on
    // activation.
    case Kind::FocusGained:
      hasFocus = true;
      break;
    case Kind::FocusLost:
      hasFocus = false;
      break;
    case Kind::MouseMove:
      input.OnMouseEvent(event.x, event.y, -1, 0);
      break;
    case Kind::MouseButton:
      input.OnMouseEvent(event.x, event.y, event.button, event.action);
      break;
    case Kind::MouseWheel:
      // The wheel is reported as button 3 with the direction alone, so an action of 4 becomes 1.
      input.OnMouseEvent(event.x, event.y, 3, event.action > 0 ? 1 : -1);
      break;
    case Kind::KeyDown:
    case Kind::KeyUp:
      break;  // the input module reads the key state itself
  }
}

// Losing the focus pauses only a running single-player session; coming back
// lifts only that pause, never one the player made.
void OSMan::OnActivate(bool activated) {
  if (activated == active) return;
  // Updated before the state test, because the sleep time depends on it outside a running session
  // too.
  active = activated;
  if (game.state != Game::kRun) return;
  const bool offline = Linked<NetCommService>().GetState() == 0;
  const bool replayPlays = Linked<ReplayService>().GetState() == ReplayService::kPlaying;
  if (!activated) {
    // With the game already paused by the player, pausedByFocusLoss stays false, and the return
    // below leaves that pause alone.
    if (offline && !replayPlays && !game.paused) {
      pausedByFocusLoss = true;
      game.SetPaused(true);
      Linked<SoundService>().PauseAll();
    }
    return;
  }
  Linked<HWInputService>().SetupForceFeedback();
  if (offline && !replayPlays && pausedByFocusLoss) {
    pausedByFocusLoss = false;
    game.SetPaused(false);
    Linked<SoundService>().ResumeAll();
  }
  // The refreshes from here on run on each return to a running game, online sessions and replays
  // included.
  Linked<StewardService>().PlacePitCrewsAgain();
  Linked<WeatherService>().ResetRefreshCounter();
  Linked<OnScreenService>().MarkOverlayNotDrawn();
}

void OSMan::ShowSplash(const std::string& path, bool show) {
  if (!show) {
    Windows().HideSplash();
    return;
  }
  // A missing picture is only traced; the caller gets no result and carries on.
  if (!Windows().ShowSplash(platform::ResolvePath(path))) TRACE(2, "No splash picture %s", path.c_str());
}
