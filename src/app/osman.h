#pragma once
// The program's layer over the desktop: the single instance, the screensaver,
// the game window and its events, the per-frame message pump with its sleep,
// and the splash picture. Main thread only.
#include <memory>
#include <string>

#include "foundation/containers/rootbase.h"
#include "platform/instancelock.h"
#include "platform/windowevent.h"
#include "platform/windowsystem.h"

class OSMan : public RootBase {
 public:
  OSMan() = default;

  // Returns 0 normally; 1 if the program is already running (the user is told).
  int Enter();
  // Restores the screensaver and gives up the single-instance lock.
  void Exit();

  // The game window: full screen, or a window when the configuration says so;
  // 0 on success, 1 when it cannot be created.
  int CreateWindows(int width, int height, bool windowed);
  // A problem that stops the program: traced, and shown to the user in a
  // message box captioned "Error" (on the standard error without a display).
  void ShowError(const std::string& text);
  void DestroyWindows();

  // Takes every waiting event and acts on it, then sleeps for the frame:
  // -1 when the quit event was taken, else 0.
  int PumpMessages();
  // What the game does with one window event.
  void HandleEvent(const platform::WindowEvent& event);

  void ShowSplash(const std::string& path, bool show);
  void UpdateWindowRect();

  // The window system selected at start-up; created on first use when nothing
  // was attached (the real one where a display exists, else the headless one).
  platform::WindowSystem& Windows();
  void AttachWindowSystem(std::unique_ptr<platform::WindowSystem> windows);

  // The user asked to close the window or to terminate the program: the front
  // end takes its quit path (ends the session, then leaves the menus).
  bool quitRequested = false;
  // The signal by which the user asked the program to end ("SIGINT",
  // "SIGTERM"), "" when none came (a window close, or no request).
  const char* QuitSignalName() const;
  // The exit status that reports that signal to the caller (130 for SIGINT,
  // 143 for SIGTERM); 0 when none came.
  int QuitExitStatus() const;

  bool pausedByFocusLoss = false;
  bool active = false;            // the game window is the active window
  bool hasFocus = false;          // the keyboard is read only while set
  bool screensaverWasOn = false;  // switched off at Enter, back on at Exit
  platform::ScreenRect realtimeRect;

 private:
  void OnActivate(bool activated);

  std::unique_ptr<platform::WindowSystem> windows_;
  platform::InstanceLock instanceLock_;
};

extern OSMan osMan;

// The name of the single-instance lock.
inline constexpr const char* kInstanceLockName = "velora-circuit-app";
