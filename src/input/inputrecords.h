#pragma once
// The input records that control bindings point to: per controller 16 axis
// halves (axis n's positive half at 2n, its negative half at 2n + 1), 32
// buttons and 16 hat directions (four per hat: up, right, down, left).
// BuildInputRecordTables gives every record its input code (controltable.h)
// once, when the input module enters.
#include <array>
#include <cstdint>

#include "profile/playerfile/controltable.h"

struct AxisInput {
  std::int32_t code = 254;  // none yet
  float value = 0.0f;       // the half's value; the negative half keeps its sign
};
static_assert(sizeof(AxisInput) == 8);

struct DigitalInput {
  std::int32_t code = 89;  // none yet
  std::int32_t unused = 0;
  std::uint8_t hold = 0;       // level input: state follows the input
  std::uint8_t latched = 0;    // edge input: the press was reported
  std::uint8_t state = 0;      // pressed for this frame
  std::uint8_t sampled = 0;    // pressed at the sampling thread's last sample
  std::int32_t direction = 0;  // hat records: 0, 9000, 18000 or 27000

  // One per-frame update: a hold input follows the level, any other is
  // true on exactly one update per press.
  void Update(bool pressed) {
    if (hold != 0) {
      state = pressed ? 1 : 0;
    } else if (!pressed) {
      latched = 0;
      state = 0;
    } else if (latched == 0) {
      state = 1;
      latched = 1;
    } else {
      state = 0;
    }
  }
};
static_assert(sizeof(DigitalInput) == 16);

struct ControllerRecords {
  std::array<AxisInput, kAxisHalfCount> axes;
  std::array<DigitalInput, kButtonCount> buttons;
  std::array<DigitalInput, kHatDirectionCount> hats;
};

using InputRecordTables = std::array<ControllerRecords, kControllerCount>;

// Writes the codes and hat directions into the tables.
inline void BuildInputRecordTables(InputRecordTables& tables) {
  for (int c = 0; c < kControllerCount; ++c) {
    ControllerRecords& records = tables[static_cast<std::size_t>(c)];
    for (int half = 0; half < kAxisHalfCount; ++half)
      records.axes[static_cast<std::size_t>(half)].code = AxisHalfCode(c, half);
    for (int b = 0; b < kButtonCount; ++b) records.buttons[static_cast<std::size_t>(b)].code = ButtonCode(c, b);
    for (int hat = 0; hat < kHatCount; ++hat)
      for (int d = 0; d < 4; ++d) {
        DigitalInput& record = records.hats[static_cast<std::size_t>(hat * 4 + d)];
        record.code = HatDirectionCode(c, hat, d);
        record.direction = d * 9000;
      }
  }
}
