#pragma once
// The window system of a machine without a display: nothing is drawn, but the
// window's place, the screensaver flag and the splash picture are kept so the
// program behaves as it would with a window.
#include <string>

#include "platform/windowsystem.h"

namespace platform {

// Where a new game window goes on a desktop of the given size: full screen at
// (0, 0); windowed centred, its left at desktop/2 - width/2 - 1 (likewise the
// top), at least -1. Both back ends place their window this way.
ScreenRect GameWindowRect(int desktopWidth, int desktopHeight, int width, int height, bool windowed);

// The message box without a display: "caption: text" on standard error. The
// SDL back end falls back to it when it cannot show a box.
void WriteMessageBoxText(const std::string& caption, const std::string& text);

class HeadlessWindowSystem final : public WindowSystem {
 public:
  static constexpr int kDesktopWidth = 1920;
  static constexpr int kDesktopHeight = 1080;

  bool IsHeadless() const override { return true; }
  void DesktopSize(int& width, int& height) const override;

  bool CreateGameWindow(const std::string& title, int width, int height, bool windowed) override;
  void DestroyGameWindow() override;
  bool HasGameWindow() const override { return hasWindow_; }
  ScreenRect ClientRect() const override { return rect_; }
  void ConfineCursor(bool confine) override { cursorConfined_ = confine; }
  bool IsCursorConfined() const { return cursorConfined_; }

  bool IsScreensaverEnabled() const override { return screensaverEnabled_; }
  void SetScreensaverEnabled(bool enabled) override { screensaverEnabled_ = enabled; }

  // Accepts the picture when it is a readable BMP file (headers checked, pixels not decoded).
  bool ShowSplash(const std::string& bmpPath) override;
  void HideSplash() override { splashPath_.clear(); }
  bool IsSplashShown() const override { return !splashPath_.empty(); }
  // Real path of the picture on show; empty when none is.
  const std::string& SplashPath() const { return splashPath_; }

  void ShowMessageBox(const std::string& caption, const std::string& text) override {
    WriteMessageBoxText(caption, text);
  }

 protected:
  bool PollBackendEvent(WindowEvent&) override { return false; }

 private:
  bool hasWindow_ = false;
  ScreenRect rect_{};
  bool cursorConfined_ = false;
  bool screensaverEnabled_ = true;
  std::string splashPath_;
};

}  // namespace platform
