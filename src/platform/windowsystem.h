#pragma once
// The window system: the game window, its event queue, the screensaver, the
// splash picture and message boxes. Two back ends share this interface: SDL2
// on a machine with a display, and a headless one that draws nothing (a
// dedicated host, CI). Both take injected events, which PollEvent returns
// before anything from the real source, so tests drive either the same way.
#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/terminationsignal.h"
#include "platform/windowevent.h"

namespace platform {

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  virtual bool IsHeadless() const = 0;
  virtual void DesktopSize(int& width, int& height) const = 0;

  // The one game window. windowed false: full screen at (0, 0) with the mouse
  // confined to it; true: a framed window centred on the desktop.
  virtual bool CreateGameWindow(const std::string& title, int width, int height, bool windowed) = 0;
  // Destroys the window; a Quit event follows in the queue.
  virtual void DestroyGameWindow() = 0;
  virtual bool HasGameWindow() const = 0;
  // Screen rectangle of the window's drawing area.
  virtual ScreenRect ClientRect() const = 0;
  virtual void ConfineCursor(bool confine) = 0;

  virtual bool IsScreensaverEnabled() const = 0;
  virtual void SetScreensaverEnabled(bool enabled) = 0;

  // A borderless 512 x 384 window in the middle of the desktop showing a BMP
  // picture; false (and no window) when the picture cannot be read.
  virtual bool ShowSplash(const std::string& bmpPath) = 0;
  virtual void HideSplash() = 0;
  virtual bool IsSplashShown() const = 0;

  // A modal message box with an OK button where a display exists; headless:
  // the text goes to standard error.
  virtual void ShowMessageBox(const std::string& caption, const std::string& text) = 0;

  // Restores the game window from an icon and brings it to the front (a
  // race is about to start); nothing without a display.
  virtual void RaiseGameWindow() {}

  // Takes the next event: injected ones first, then a termination request
  // (SIGINT/SIGTERM become CloseRequested), then the back end's own. Key
  // events also update the key state below.
  bool PollEvent(WindowEvent& event);

  // Queues an event as if it came from the system (safe from any thread).
  void Inject(const WindowEvent& event);

  // Key state by set-1 scan code (0..255), as the key events left it.
  bool IsKeyDown(int scanCode) const;
  // A lock key's toggle (NumLock, CapsLock): flipped by each press the
  // key events reported since start.
  bool IsKeyToggled(int scanCode) const;

 protected:
  virtual bool PollBackendEvent(WindowEvent& event) = 0;
  void PostQuit();

 private:
  mutable std::mutex injectedMutex_;
  std::deque<WindowEvent> injected_;
  std::array<bool, 256> keyDown_{};
  std::array<bool, 256> toggled_{};
};

// The SDL2 back end when a display can be opened and headless is not asked
// for (VELORA_HEADLESS=1); otherwise the headless one.
std::unique_ptr<WindowSystem> CreateWindowSystem(bool forceHeadless);
std::unique_ptr<WindowSystem> CreateHeadlessWindowSystem();

}  // namespace platform
