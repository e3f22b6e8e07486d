#pragma once
// The window system on SDL2 video: the game window, its events translated into
// WindowEvents, the screensaver, the splash window and message boxes.
#include <deque>
#include <memory>
#include <string>

#include "platform/windowsystem.h"

struct SDL_Surface;
struct SDL_Window;
struct SDL_WindowEvent;
union SDL_Event;

namespace platform {

class SdlWindowSystem final : public WindowSystem {
 public:
  // Initialises SDL's video (honouring SDL_VIDEODRIVER); null when it cannot.
  // SDL's own SIGINT/SIGTERM handling stays off: InstallTerminationHandler
  // does that job.
  static std::unique_ptr<SdlWindowSystem> Open();
  ~SdlWindowSystem() override;
  SdlWindowSystem(const SdlWindowSystem&) = delete;
  SdlWindowSystem& operator=(const SdlWindowSystem&) = delete;

  // Name of the SDL video driver in use ("x11", "wayland", "offscreen", ...).
  std::string VideoDriver() const;
  // The game window for the graphics device; null when there is none.
  SDL_Window* Window() const { return window_; }
  // Whether the game window was made for GL (SDL's dummy driver cannot).
  bool HasGlWindow() const { return glWindow_; }

  bool IsHeadless() const override { return false; }
  void DesktopSize(int& width, int& height) const override;

  bool CreateGameWindow(const std::string& title, int width, int height, bool windowed) override;
  void DestroyGameWindow() override;
  bool HasGameWindow() const override { return window_ != nullptr; }
  ScreenRect ClientRect() const override;
  void ConfineCursor(bool confine) override;

  bool IsScreensaverEnabled() const override;
  void SetScreensaverEnabled(bool enabled) override;

  bool ShowSplash(const std::string& bmpPath) override;
  void HideSplash() override;
  bool IsSplashShown() const override { return splash_ != nullptr; }

  // Falls back to standard error when SDL cannot show a box.
  void ShowMessageBox(const std::string& caption, const std::string& text) override;
  void RaiseGameWindow() override;

 protected:
  bool PollBackendEvent(WindowEvent& event) override;

 private:
  SdlWindowSystem() = default;
  bool IsGameWindow(unsigned windowId) const;
  // False for SDL events the program has no use for.
  bool Translate(const SDL_Event& sdlEvent, WindowEvent& event);
  bool TranslateWindowEvent(const SDL_WindowEvent& sdlEvent, WindowEvent& event);
  void DrawSplash();

  SDL_Window* window_ = nullptr;
  bool glWindow_ = false;
  SDL_Window* splash_ = nullptr;
  SDL_Surface* splashPicture_ = nullptr;  // kept to redraw the splash when exposed
  // The second of two events made from one SDL event (focus changes).
  std::deque<WindowEvent> pending_;
};

}  // namespace platform
