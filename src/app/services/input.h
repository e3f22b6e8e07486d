#pragma once
// What the shell and the life cycle ask of the input module.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/gamemodule.h"

class HWInputService : public GameModule {
 public:
  HWInputService() : GameModule("HWInput") {}
  using GameModule::GameModule;
  virtual void Update() {}
  virtual void SetCursor(std::int32_t /*cursor*/) {}
  // Re-creates the force-feedback effects (window activated again).
  virtual void SetupForceFeedback() {}
  // Mouse: button -1/action 0 = moved; buttons 0/1/2 (left/middle/right)
  // with action 1 = pressed, 0 = released; button 3 = wheel, action +1 or -1.
  virtual void OnMouseEvent(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*button*/,
                            std::int32_t /*action*/) {}
  // The pointer as OnMouseEvent recorded it: x, y and the states of the left,
  // middle and right buttons.
  virtual std::array<std::int32_t, 5> PointerState() const { return {}; }
  // Input mode bits: 0 = driving controls active, 2 = typing text.
  virtual std::int32_t GetInputMode() const { return 1; }
  virtual void SetInputMode(std::int32_t /*mode*/) {}
  // Keyboard keys by set-1 scan code: held down, and ignored for a while.
  virtual bool IsKeyDown(std::int32_t /*scanCode*/) const { return false; }
  // The key reported a press this frame (its first press or a repeat).
  virtual bool IsKeyPressed(std::int32_t /*scanCode*/) const { return false; }
  // The keyboard is read (the developer key combinations need it).
  virtual bool KeyboardActive() const { return false; }
  // At least one key of the keyboard is down.
  virtual bool AnyKeyDown() const { return false; }
  // Reads the devices for a frame of that many seconds, and turns them into
  // the controls' presses and values (full-screen loops outside the frame).
  virtual void UpdateDevices(float /*frameSeconds*/) {}
  virtual void ProcessControls() {}
  // Game control n (0..130): pressed this frame, and its value 0..1.
  virtual bool IsControlPressed(std::int32_t /*control*/) const { return false; }
  virtual float ControlValue(std::int32_t /*control*/) const { return 0.0f; }
  // The name of what game control n is bound to ("" when nothing is).
  virtual std::string ControlBindingName(std::int32_t /*control*/) const { return {}; }
  virtual void SuppressKey(std::int32_t /*scanCode*/, float /*seconds*/) {}
  // The character a typed key gives (a set-1 code with the keyboard's
  // modifier flags), one ISO 8859-1 byte; 0 for none.
  virtual std::int32_t ScanCodeToChar(std::int32_t /*keyCode*/) { return 0; }
  // The keys that reported a press this frame, in order, each a set-1 code
  // with the keyboard's modifier flags (what ScanCodeToChar takes).
  virtual std::vector<std::int32_t> TypedKeys() const { return {}; }
  // Every keyboard key counts as released (a text line takes the keyboard
  // over), and every control's press and value are cleared (it gives it back).
  virtual void ReleaseAllKeys() {}
  virtual void ClearControlStates() {}
};
