#pragma once
// What the shell and the life cycle ask of the input module.
#include <array>
#include <cstdint>

#include "app/gamemodule.h"

class HWInputService : public GameModule {
 public:
  HWInputService() : GameModule("HWInput") {}
  using GameModule::GameModule;
  virtual void Update() {}
  virtual void SetCursor(std::int32_t /*cursor*/) {}
  // Re-creates the force-feedback effects (window activated again).
  virtual void SetupForceFeedback() {}
  // The pointer: button -1 with action 0 for a move; 0 left, 1 middle,
  // 2 right with action 1 down and 0 up; 3 the wheel with action +1 or -1.
  virtual void OnMouseEvent(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*button*/,
                            std::int32_t /*action*/) {}
  // The pointer as OnMouseEvent recorded it: x, y and the states of the left,
  // middle and right buttons.
  virtual std::array<std::int32_t, 5> PointerState() const { return {}; }
  // The input mode word: bit 0 the driving controls, bit 2 text entry.
  virtual std::int32_t GetInputMode() const { return 1; }
  virtual void SetInputMode(std::int32_t /*mode*/) {}
};
