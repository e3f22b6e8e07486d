/*
 * Ties a control to one input source and turns that source into a press and a value. SetBinding
 * takes a key, or looks up the binding's code in the three controllers' records and keeps a
 * pointer into them, so the records must outlive the control's use of them. Evaluate and
 * EvaluateSample then share Read, which follows the kind chosen at binding.
 */
#include "input/controlstate.h"

#include <cmath>

#include "foundation/base/trace.h"
#include "input/keyboarddevice.h"

namespace {

// The first record with the code, searching the tables in the order given.
template <class Record, class Tables>
Record* FindRecord(Tables&& tables, std::int32_t code) {
  for (auto* table : tables)
    for (Record& record : *table)
      if (record.code == code) return &record;
  return nullptr;
}

}  // namespace

void ControlState::SetKey(std::int32_t code, std::int32_t mode, KeyboardDevice& keyboard) {
  // The old key loses its mode first; when old and new are the same key, the new mode still wins.
  keyboard.SetKeyMode(keyCode, 0);
  keyCode = code;
  keyMode = mode;
  keyboard.SetKeyMode(code, mode);
}

int ControlState::SetBinding(const ControlBinding& binding, std::int32_t mode, KeyboardDevice& keyboard,
                             InputRecordTables& records) {
  if (binding.kind == ControlBinding::kKey) {
    kind = kKeyBound;
    std::int32_t code = binding.code;
    if (code < 0 || code >= KeyboardDevice::kKeyCount) {
      TRACE(1, "Key code %d of a binding is not a key: the control stays unbound", code);
      code = ControlBinding::kNoKey;
    }
    SetKey(code, mode, keyboard);
    digital = nullptr;
    axis = nullptr;
    return 0;
  }
  if (binding.kind != ControlBinding::kControllerInput) return binding.kind - 1;

  kind = kDigitalBound;
  // The key bound before gives up its mode, since this control no longer reads it.
  SetKey(ControlBinding::kNoKey, 0, keyboard);
  axis = nullptr;
  using Digital = std::array<DigitalInput, kButtonCount>;
  using Hats = std::array<DigitalInput, kHatDirectionCount>;
  // Buttons of all three controllers are searched before any hat direction, and hats before axes;
  // the first match wins.
  digital = FindRecord<DigitalInput>(
      std::array<Digital*, 3>{&records[0].buttons, &records[1].buttons, &records[2].buttons}, binding.code);
  if (digital == nullptr)
    digital = FindRecord<DigitalInput>(std::array<Hats*, 3>{&records[0].hats, &records[1].hats, &records[2].hats},
                                       binding.code);
  if (digital != nullptr) {
    // Stored in the input's record, so the latest binding decides it for other controls on the
    // same input.
    digital->hold = mode == 2 ? 1 : 0;
    return 0;
  }

  SetKey(ControlBinding::kNoKey, 0, keyboard);
  kind = kAxisBound;
  using Axes = std::array<AxisInput, kAxisHalfCount>;
  axis =
      FindRecord<AxisInput>(std::array<Axes*, 3>{&records[0].axes, &records[1].axes, &records[2].axes}, binding.code);
  if (axis != nullptr) return 0;
  // No record matched: back to a key binding on no key, which reads as not pressed.
  kind = kKeyBound;
  keyCode = ControlBinding::kNoKey;
  return -1;
}

void ControlState::ReapplyKeyMode(KeyboardDevice& keyboard) const {
  if (kind == kKeyBound) keyboard.SetKeyMode(keyCode, keyMode);
}

bool ControlState::Read(const KeyboardDevice& keyboard, bool sampled, bool& outPressed, float& outValue) const {
  switch (kind) {
    case kKeyBound:
      // Bound to no key: never pressed, whatever scan code 89 may do.
      outPressed = keyCode != ControlBinding::kNoKey && (keyboard.inputMode & 1) != 0 && keyboard.KeyPressed(keyCode);
      outValue = outPressed ? 1.0f : 0.0f;
      return true;
    case kDigitalBound:
      if (digital == nullptr) return false;
      outPressed = (sampled ? digital->sampled : digital->state) != 0;
      outValue = outPressed ? 1.0f : 0.0f;
      return true;
    case kAxisBound:
      if (axis == nullptr) return false;
      outValue = std::fabs(axis->value);
      // An axis half counts as a press only beyond its middle: 0.5 is not pressed, 0.51 is.
      outPressed = outValue > 0.5f;
      return true;
    default:
      return false;
  }
}

void ControlState::Evaluate(const KeyboardDevice& keyboard) { Read(keyboard, false, pressed, value); }

void ControlState::EvaluateSample(int position, const KeyboardDevice& keyboard) {
  if (position < 0 || position >= kSampleCount) return;
  const auto p = static_cast<std::size_t>(position);
  // Starts from the stored press, so when Read answers false the old one is written back.
  bool samplePress = samplePressed[p];
  Read(keyboard, true, samplePress, sampleValue[p]);
  samplePressed[p] = samplePress;
}
