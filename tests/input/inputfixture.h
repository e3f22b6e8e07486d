#pragma once
// The keyboard as the program reads it: key events go into a headless
// window system, which the keyboard device polls, with the focus the test
// gives it. Frame times and the real-time clock are the test's.
#include <memory>

#include "input/keyboarddevice.h"
#include "platform/windowsystem.h"

class KeyboardRig {
 public:
  KeyboardRig() : windows_(platform::CreateHeadlessWindowSystem()) {
    keyboard.Setup({windows_.get(), [this] { return focused; }});
  }

  // Presses or releases keys through the window system's event queue.
  void Key(int scanCode, bool down) {
    platform::WindowEvent event;
    event.kind = down ? platform::WindowEventKind::KeyDown : platform::WindowEventKind::KeyUp;
    event.scanCode = scanCode;
    windows_->Inject(event);
    for (platform::WindowEvent taken; windows_->PollEvent(taken);) {
    }
  }
  // One frame: the clock advances, then the keyboard is read.
  void Poll(float frame) {
    now += frame;
    keyboard.Poll(frame, now);
  }
  platform::WindowSystem& Windows() { return *windows_; }

  KeyboardDevice keyboard;
  bool focused = true;
  double now = 0.0;

 private:
  std::unique_ptr<platform::WindowSystem> windows_;
};
