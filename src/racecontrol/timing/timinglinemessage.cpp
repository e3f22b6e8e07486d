/*
 * Packs a line crossing into a vehicle message and unpacks it again. Both directions use the same
 * byte offsets, so a change to one must be made in the other.
 */
#include "racecontrol/timing/timinglinemessage.h"

#include <cmath>

#include "foundation/messages/vehiclemessage.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/timing/slotmessage.h"

namespace {

constexpr std::int32_t kFinishDelivery = 3;
constexpr std::int32_t kSectorDelivery = 2;
constexpr std::uint16_t kLapMask = 0x3FFF;

}  // namespace

void WriteTimingLine(const TimingLine& line, std::int32_t slotId) {
  const bool longForm = line.withFlags;
  VehicleMessage& message =
      RaiseSlotMessage(VehicleRules::kRulesClass, VehicleRules::kTimingLineType,
                       longForm ? TimingLine::kLongLength : TimingLine::kShortLength, slotId,
                       line.line == 0 || longForm ? kFinishDelivery : kSectorDelivery);
  // A count outside 0..16383 is written as 16383, which the reader turns back into -1.
  const std::uint16_t laps =
      line.lapsCompleted < 0 || line.lapsCompleted > kLapMask ? kLapMask : static_cast<std::uint16_t>(line.lapsCompleted);
  message.WriteFloat(0, line.lineTime);
  message.WriteFloat(4, line.sessionTime);
  message.WriteU16(8, static_cast<std::uint16_t>(laps | ((line.line & 0x3) << 14)));
  message.WriteU8(10, line.fuel);
  if (longForm) {
    message.WriteU16(11, line.controlFlags);
    message.WriteU8(13, line.controlExtra);
  }
}

bool ReadTimingLine(const VehicleMessage& message, TimingLine& line, const char*& why) {
  const std::int32_t length = message.Length();
  if (length != TimingLine::kShortLength && length != TimingLine::kLongLength) {
    why = "wrong length";
    return false;
  }
  line.lineTime = message.ReadFloat(0);
  line.sessionTime = message.ReadFloat(4);
  // A NaN or infinite time would spoil every later comparison or sum made with it.
  if (!std::isfinite(line.lineTime) || !std::isfinite(line.sessionTime)) {
    why = "a time that is no number";
    return false;
  }
  const std::uint16_t word = message.ReadU16(8);
  line.line = word >> 14;
  // Two bits can also hold 3, which is no line.
  if (line.line > 2) {
    why = "line out of range";
    return false;
  }
  const std::int32_t laps = word & kLapMask;
  line.lapsCompleted = laps == TimingLine::kUnknownLaps ? -1 : laps;
  line.fuel = message.ReadU8(10);
  line.withFlags = length == TimingLine::kLongLength;
  if (line.withFlags) {
    line.controlFlags = message.ReadU16(11);
    line.controlExtra = message.ReadU8(13);
  }
  return true;
}
