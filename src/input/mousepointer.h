#pragma once
// MousePointer: what the window's mouse events add up to: where the pointer
// is in the window, how far it has moved in total, the buttons, the wheel,
// whether a mouse-look view holds it captured, and the cursor shown.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/systemcursor.h"

class MousePointer {
 public:
  static constexpr int kMaxCursors = 6;
  static constexpr int kCursorFiles = 4;
  static constexpr int kFirstBuiltInCursor = 1505;

  // kind 0, 1, 2: left, middle, right button := value; 3: wheel += value;
  // anything else: motion to (x, y).
  void OnMouseEvent(std::int32_t px, std::int32_t py, std::int32_t kind, std::int32_t eventValue);
  void SetArea(std::int32_t areaLeft, std::int32_t areaTop, std::int32_t areaRight, std::int32_t areaBottom);
  void SetCaptured(bool on);
  // The area over the screen, then cursor0.cur to cursor3.cur from the
  // options folder, each falling back to its built-in picture.
  void LoadCursors(std::int32_t screenWidth, std::int32_t screenHeight, const std::string& optionsFolder);
  // From the file (fromResource false) or the built-in picture of that number.
  bool AddCursor(const std::string& nameOrId, bool fromResource, const std::string& optionsFolder);
  void DestroyCursors();
  bool SelectCursor(int index);
  // The system cursor's display count: shown while 0 or more.
  void ShowCursor();
  void HideCursor();

  std::int32_t top = 0, bottom = 0, left = 0, right = 0;
  std::int32_t x = 0, y = 0;
  std::int32_t motionX = 0, motionY = 0;
  float scaleX = 0.0f, scaleY = 0.0f;
  float normX = 0.0f, normY = 0.0f;
  std::array<std::unique_ptr<platform::SystemCursor>, kMaxCursors> cursors;
  // Counted separately: without a display no cursor picture can be made, yet
  // the slots still count as loaded for the selection.
  std::array<bool, kMaxCursors> cursorLoaded{};
  std::int32_t cursorCount = 0;
  std::int32_t currentCursor = 0;
  std::int32_t leftButton = 0, middleButton = 0, rightButton = 0;
  std::int32_t wheel = 0;
  bool captured = false;
  std::int32_t displayCount = 0;

 private:
  void PlaceSystemCursor() const;
};
