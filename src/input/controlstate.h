#pragma once
// ControlState: one game control inside the input module: what it is bound
// to (a key, a button or hat direction, or an axis half) and its press and
// value for the frame and for each position of the sample ring.
#include <array>
#include <cstdint>

#include "input/inputrecords.h"
#include "profile/playerfile/controlbinding.h"

class KeyboardDevice;

class ControlState {
 public:
  static constexpr std::int32_t kKeyBound = 0;
  static constexpr std::int32_t kDigitalBound = 1;
  static constexpr std::int32_t kAxisBound = 2;
  static constexpr int kSampleCount = 16;

  // Binds the control to the binding's input with that trigger mode.
  // Answers 0 on success; -1 (control left unbound) when no input record
  // has the code or a key code lies outside 0..255 (traced); for a binding
  // kind other than 0 or 1 nothing changes and the answer is kind - 1.
  int SetBinding(const ControlBinding& binding, std::int32_t mode, KeyboardDevice& keyboard,
                 InputRecordTables& records);
  // The key-bound control's mode goes back onto its key.
  void ReapplyKeyMode(KeyboardDevice& keyboard) const;
  // pressed and value for the frame, or for one sample position.
  void Evaluate(const KeyboardDevice& keyboard);
  void EvaluateSample(int position, const KeyboardDevice& keyboard);

  std::int32_t kind = kKeyBound;
  std::int32_t keyCode = ControlBinding::kNoKey;
  std::int32_t keyMode = 0;
  DigitalInput* digital = nullptr;
  AxisInput* axis = nullptr;
  bool pressed = false;
  float value = 0.0f;
  std::array<bool, kSampleCount> samplePressed{};
  std::array<float, kSampleCount> sampleValue{};

 private:
  void SetKey(std::int32_t code, std::int32_t mode, KeyboardDevice& keyboard);
  // The control's press and value from its input; false for a kind that
  // reads nothing (both left as they were).
  bool Read(const KeyboardDevice& keyboard, bool sampled, bool& outPressed, float& outValue) const;
};
