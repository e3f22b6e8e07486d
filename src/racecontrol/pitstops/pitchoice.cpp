/*
 * Keeps a menu item's choice within its range, whether it is copied or stepped, and its text
 * within the buffer.
 */
#include "racecontrol/pitstops/pitchoice.h"

#include <algorithm>
#include <cstring>

#include "vehicle/definition/garagevalue.h"

void PitChoice::CopyFrom(const GarageValue& value) {
  base = value.Min;
  step = value.Step;
  // At least one choice, so that the clamp below never gets an upper bound under 0.
  count = std::max(value.Count, 1);
  current = std::clamp(value.Setting, 0, count - 1);
}

void PitChoice::Move(std::int32_t direction) {
  if (locked != 0 || direction == 0) return;
  const std::int32_t last = std::max(count, 1) - 1;
  // Only the sign of the direction counts.
  const std::int32_t next = current + (direction > 0 ? 1 : -1);
  if (next > last) {
    current = wraps != 0 ? 0 : last;
  } else if (next < 0) {
    current = wraps != 0 ? last : 0;
  } else {
    current = next;
  }
}

void PitChoice::SetText(const char* value) {
  // Leaves room for the terminator; null gives an empty text.
  const std::size_t length = value != nullptr ? std::min(std::strlen(value), kTextSize - 1) : 0;
  if (length > 0) std::memcpy(text.data(), value, length);
  text[length] = '\0';
}
