#pragma once
// HWInput: the input module. It owns the keyboard, up to three game
// controllers, the mouse pointer with its cursors, the 131 game controls and
// their bindings, and the player's controller file.
//
// With "Fixed Rate Inputs" on, Enter starts the sampling thread with the
// input mutex that guards the devices, input records, control states and the
// sample ring; without it, taking the mutex does nothing. The physics takes
// the driver's inputs at its step times from GetInputsAt.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/services/input.h"
#include "input/analogfilter.h"
#include "input/controllerslot.h"
#include "input/controlstate.h"
#include "input/driverinputs.h"
#include "input/forcefeedback.h"
#include "input/inputcontrollerfile.h"
#include "input/inputramps.h"
#include "input/inputrecords.h"
#include "input/inputsampler.h"
#include "input/keyboarddevice.h"
#include "input/mousepointer.h"
#include "input/scancodetranslator.h"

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
  // Held down, as the keyboard last read it (a suppressed key reads up).
  bool IsKeyDown(std::int32_t scanCode) const override { return keyboard.KeyDown(scanCode); }
  bool IsKeyPressed(std::int32_t scanCode) const override { return keyboard.KeyPressed(scanCode); }
  bool KeyboardActive() const override { return keyboard.HasDevice(); }
  bool AnyKeyDown() const override;
  bool IsControlPressed(std::int32_t control) const override;
  float ControlValue(std::int32_t control) const override;
  std::string ControlBindingName(std::int32_t control) const override;
  void SuppressKey(std::int32_t scanCode, float seconds) override;
  // The force-feedback effects made again from the settings, and one
  // frame's update from the viewed car (both under the input mutex).
  void SetupForceFeedback() override;
  void UpdateForceFeedback(const FeedbackReadings& car, const ForceFeedback::Frame& frame);
  std::int32_t ScanCodeToChar(std::int32_t keyCode) override { return translator.ScanCodeToChar(keyCode); }
  std::vector<std::int32_t> TypedKeys() const override;
  void ReleaseAllKeys() override;
  // Its input is held down (or a plugin pressed it), whatever its trigger mode.
  bool IsControlHeld(int control) const;
  void SetInputMode(std::int32_t mode) override {
    auto lock = LockInput();
    keyboard.inputMode = static_cast<std::uint32_t>(mode);
  }

  // Devices.
  void UpdateDevices(float frameSeconds) override;
  void UpdateSlotInputs(int slot, bool sampled);
  void ApplyAxisSettings();
  void ApplyControlModes();
  int SetControlMode(int index, std::int32_t mode);
  void ClearControlStates() override;
  // Every control's press and value for the frame; the plugins may watch
  // and press them. All released while a demo race runs.
  void ProcessControls() override;

  // Sampling. TakeSample: one sample into the ring (mutex held).
  void TakeSample();
  // The driver's inputs at physics time `time` (kNewestSample: the newest
  // sample), ramped over a step of frameStep seconds.
  static constexpr double kNewestSample = -1.7976931348623157e308;
  void GetInputsAt(float frameStep, DriverInputs& out, double time);
  // The control's ring value between two positions, held to 0..1.
  float InterpolateControl(int control, int older, int newer, float fraction) const;
  void PushFilterHistory();
  bool SamplingOn() const { return sampler.On(); }
  // The input mutex; an empty lock while sampling is off.
  std::unique_lock<std::mutex> LockInput() { return sampler.Lock(); }

  // The controller axis that steers: the slot, the axis and +1 when steering
  // right moves it up (-1 down); false when steering is not on an axis.
  struct SteeringAxisPlace {
    int slot = 0;
    int axis = 0;
    double sign = 1.0;
  };
  bool FindSteeringAxis(SteeringAxisPlace& place) const;
  // The steering input the steering axis gives at that position (-1..1 of
  // its range); straight through when steering is not on an axis.
  double SteeringAxisCurve(double position) const;
  // The controller and half of an axis input record; false for none.
  bool FindAxisHalf(const AxisInput* record, int& slot, int& half) const;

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
  bool HasInputMutex() const { return sampler.On(); }
  // Real time for suppression and re-acquiring (the video manager's unless
  // a test sets one).
  std::function<double()> realClock;
  // The game clock (the video manager's unless a test sets one) and the
  // input lag the vehicle manager publishes (the composition root hands it
  // over; none without).
  std::function<double()> gameClock;
  std::function<double()> inputLag;
  // Enter starts the sampling thread (tests that take samples by hand turn
  // it off; the mutex and ring still exist).
  bool runSamplingThread = true;

  KeyboardDevice keyboard;
  MousePointer pointer;
  std::int32_t controllerCount = 0;
  std::array<ControllerSlot, kControllerCount> slots;
  std::array<ControlState, kControlCount> controls;
  std::array<std::string, kControlCount> controlNames;
  InputRecordTables records;
  // Any gear control is bound (read by the sampling).
  bool gearsBound = false;
  InputSampler sampler;
  ForceFeedback forceFeedback{*this};
  ScanCodeTranslator translator;
  AnalogFilter filter;
  InputRamps ramps;

 private:
  void SetupSlot(int slot);
  void ReleaseSlots();
  void EnumerateControllers();
  double RealTime() const;
  // The five analog inputs (throttle, brake, handbrake, steering, clutch)
  // between two ring positions, or from the controls' frame values.
  AnalogFilter::Values SampledAnalog(int older, int newer, float fraction) const;
  AnalogFilter::Values FrameAnalog() const;
  void AskPlugins();
  // The sampling thread's reading of the controllers and sampled controls.
  void SampleDevices();

  InputControllerFile controllerFile_;
  double lastReacquire_ = -1e9;
  // Real time of the frame's device reading (guarded by the input mutex).
  double realNow_ = 0.0;
  // While Setup runs, the one listing of the controllers that all its slots
  // take (the devices do not change within it); empty otherwise.
  bool keepListing_ = false;
  std::optional<std::vector<platform::JoystickInfo>> listing_;
  // Normalised axis positions when detection took its snapshot.
  std::array<std::array<float, kAxisCount>, kControllerCount> detectReference_{};
};
