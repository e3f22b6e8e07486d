/*
 * Flattens the two lines into one run of bytes, headed by the second line's car count, which tells
 * where that line ends and the first begins.
 */
#include "vehicle/lineorder/linemessages.h"

#include <algorithm>

namespace {

// The front car takes one byte and each other car two, so 3 cars give 5; the max keeps an empty
// line at 0 instead of -1.
std::int32_t PackedLength(const LineOrderList& line) { return std::max(2 * line.Used() - 1, 0); }

std::uint8_t CarByte(std::int32_t slotId) {
  return slotId < 0 ? linemessages::kNoCar : static_cast<std::uint8_t>(slotId & 0xFF);
}

std::size_t PackLine(const LineOrderList& line, std::uint8_t* out) {
  std::size_t at = 0;
  for (std::int32_t n = 0; n < line.Used(); ++n) {
    const LineOrderList::Entry& entry = line.entries[static_cast<std::size_t>(n)];
    out[at++] = CarByte(entry.slotId);
    if (n > 0) out[at++] = CarByte(entry.followed);
  }
  return at;
}

}  // namespace

bool PackLines(const LineOrderList& second, const LineOrderList& first, LinesPayload& out) {
  const std::int32_t length = PackedLength(second) + PackedLength(first) + 1;
  // With 104 cars in one line and none in the other, 207 + 0 + 1 = 208 bytes just fit.
  if (length > static_cast<std::int32_t>(linemessages::kMaxLinesLength)) return false;
  out.bytes.fill(0);
  out.bytes[0] = static_cast<std::uint8_t>(second.Used() & 0xFF);
  std::size_t at = 1;
  at += PackLine(second, out.bytes.data() + at);
  PackLine(first, out.bytes.data() + at);
  out.length = length;
  return true;
}
