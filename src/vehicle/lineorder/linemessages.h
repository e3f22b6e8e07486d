#pragma once
// The line order's vehicle messages, all of class 3:
// - the lines (type 24, slot 255, delivery 2), which the machine that runs
//   the session sends to the others: byte 0 the second line's car count,
//   then the second line and then the first, each car as its slot id byte
//   followed, from the line's second car on, by the byte of the slot id it
//   follows (255: none);
// - a client's notice that its own car left the lines (type 30, the car's
//   slot, forced delivery, no payload).
#include <array>
#include <cstddef>
#include <cstdint>

#include "foundation/messages/vehiclemessage.h"
#include "vehicle/lineorder/lineorderlist.h"

namespace linemessages {

inline constexpr int kClass = 3;
inline constexpr int kLinesType = 24;
inline constexpr int kLinesDelivery = 2;
inline constexpr int kLeaveType = 30;
inline constexpr int kLeaveDelivery = VehicleMessage::kForced;
// The longest lines payload: the whole field in one line, plus the count.
inline constexpr std::size_t kMaxLinesLength = 2 * LineOrderList::kCapacity;
inline constexpr std::uint8_t kNoCar = 255;

}  // namespace linemessages

static_assert(linemessages::kMaxLinesLength == 208);
static_assert(linemessages::kMaxLinesLength <= VehicleMessage::kPayloadSize);

struct LinesPayload {
  std::array<std::uint8_t, linemessages::kMaxLinesLength> bytes{};
  std::int32_t length = 0;
};

// The payload of the two lines; false (nothing packed) when they hold more
// cars than fit, which only a line with a car in it twice can.
bool PackLines(const LineOrderList& second, const LineOrderList& first, LinesPayload& out);
