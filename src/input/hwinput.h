#pragma once
// HWInput: the input module. It owns the keyboard, up to three game
// controllers, the mouse pointer with its cursors, the 131 game controls and
// their bindings, and the player's controller file.
//
// With "Fixed Rate Inputs" on, Enter creates the input mutex that guards
// the devices, input records and control states against the sampling
// thread; without it, taking the mutex does nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/services/input.h"
#include "input/controllerslot.h"
#include "input/controlstate.h"
#include "input/inputcontrollerfile.h"
#include "input/inputrecords.h"
#include "input/keyboarddevice.h"
#include "input/mousepointer.h"

class HWInput final : public HWInputService {
 public:
  HWInput();
  ~HWInput() override;

  int Enter() override;
  int Setup() override;
  int Init() override;
  int Restart() override;
  void Update() override;
  void Post() override;
  void Exit() override;

  // The shell's calls.
  void SetCursor(std::int32_t cursor) override { SelectCursor(cursor); }
  void OnMouseEvent(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t action) override;
  std::array<std::int32_t, 5> PointerState() const override;
  std::int32_t GetInputMode() const override { return static_cast<std::int32_t>(keyboard.inputMode); }
  void SetInputMode(std::int32_t mode) override { keyboard.inputMode = static_cast<std::uint32_t>(mode); }
  // Held down, as the keyboard last read it (a suppressed key reads up).
  bool IsKeyDown(std::int32_t scanCode) const override { return keyboard.KeyDown(scanCode); }
  bool IsKeyPressed(std::int32_t scanCode) const override { return keyboard.KeyPressed(scanCode); }
  bool KeyboardActive() const override { return keyboard.HasDevice(); }
  bool IsControlPressed(std::int32_t control) const override;
  float ControlValue(std::int32_t control) const override;
  void SuppressKey(std::int32_t scanCode, float seconds) override;

  // Devices.
  void UpdateDevices(float frameSeconds);
  void UpdateSlotInputs(int slot, bool sampled);
  void ApplyAxisSettings();
  void ApplyControlModes();
  int SetControlMode(int index, std::int32_t mode);
  void ClearControlStates();
  // Every control's press and value for the frame.
  void ProcessControls();

  // Names.
  void SetControlNames();
  // "" while unnamed; null above 130.
  const char* GetControlName(int index) const;
  static const char* GetBindingName(const ControlBinding& binding);
  bool GetPressedKeyName(std::string& outName, std::int32_t& outCode) const;
  // The product name of the controller in that slot (0-2); empty when the
  // slot has no device. A copy: safe from any thread.
  std::string GetControllerName(int slot);

  // Control assignment: the key or controller input the user operates.
  bool DetectInput(std::string& nameOut, ControlBinding& bindingOut, bool snapshot);
  bool DetectControllerInput(std::string& nameOut, std::int32_t& codeOut, bool snapshot);
  bool AxisPassedUp(int axis, int controller);
  bool AxisPassedDown(int axis, int controller);

  bool SelectCursor(int index) { return pointer.SelectCursor(index); }
  void ShowCursor() { pointer.ShowCursor(); }
  void HideCursor() { pointer.HideCursor(); }

  ControllerFile& Controller() { return controllerFile_; }
  const ControllerSlot& Slot(int slot) const { return slots[static_cast<std::size_t>(slot)]; }
  bool HasInputMutex() const { return inputMutex_ != nullptr; }
  // Real time for suppression and re-acquiring (the video manager's unless
  // a test sets one).
  std::function<double()> realClock;

  KeyboardDevice keyboard;
  MousePointer pointer;
  std::int32_t controllerCount = 0;
  std::array<ControllerSlot, kControllerCount> slots;
  std::array<ControlState, kControlCount> controls;
  std::array<std::string, kControlCount> controlNames;
  InputRecordTables records;
  // Any gear control is bound (read by the sampling).
  bool gearsBound = false;

 private:
  std::unique_lock<std::mutex> LockInput();
  void SetupSlot(int slot);
  void ReleaseSlots();
  void EnumerateControllers();
  double RealTime() const;

  InputControllerFile controllerFile_;
  std::unique_ptr<std::mutex> inputMutex_;
  double lastReacquire_ = -1e9;
  // While Setup runs, the one listing of the controllers that all its slots
  // take (the devices do not change within it); empty otherwise.
  bool keepListing_ = false;
  std::optional<std::vector<platform::JoystickInfo>> listing_;
  // Normalised axis positions when detection took its snapshot.
  std::array<std::array<float, kAxisCount>, kControllerCount> detectReference_{};
};
