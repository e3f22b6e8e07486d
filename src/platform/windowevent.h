#pragma once
// What the window system reports to the program, one event at a time.
#include <cstdint>

namespace platform {

enum class WindowEventKind : std::uint8_t {
  CloseRequested,  // the user asked to close the window, or the process was told to terminate
  Quit,            // the window was destroyed: the message queue's quit message
  Activated,       // the game window became the active window
  Deactivated,     // another window became active
  FocusGained,     // keyboard focus
  FocusLost,
  Moved,
  Resized,
  MouseMove,       // x, y in window pixels
  MouseButton,     // x, y; button 0 left, 1 middle, 2 right; action 1 down, 0 up
  MouseWheel,      // x, y; action +1 away from the user, -1 towards
  KeyDown,         // scanCode: set-1 scan code (extended keys have 0x80 added)
  KeyUp,
};

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::Quit;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t button = 0;
  std::int32_t action = 0;
  std::int32_t scanCode = 0;
};

struct ScreenRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

}  // namespace platform
