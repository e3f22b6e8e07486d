/*
 * Builds start-order entries and compares them, turning times and entry orders into keys that sort
 * missing values last.
 */
#include "vehicle/startorder/startorderentry.h"

#include <cmath>
#include <limits>

// A time that is no number sorts as none (std::sort needs a strict order).
double TimeSortKey(double t) {
  if (std::isnan(t)) t = -1.0;
  // 0 becomes 1,000,000, -1 becomes 2,000,000 and -3 becomes 4,000,000, so real times below a
  // million seconds come first.
  return t > 0.0 ? t : (1.0 - t) * 1000000.0;
}

StartOrderEntry StartOrderEntry::FromSlot(std::int32_t slotId, const SessionHistory& history) {
  return {true, slotId, 0.0, history};
}

StartOrderEntry StartOrderEntry::FromRecord(std::int32_t index, const SessionHistory& history) {
  return {false, index, -1.0, history};
}

namespace {

std::int32_t SecondaryKey(const StartOrderEntry& entry) {
  // Two entries without an entry order tie here.
  return entry.history.entryOrder < 0 ? std::numeric_limits<std::int32_t>::max() : entry.history.entryOrder;
}

}  // namespace

bool StartOrderEntry::Before(const StartOrderEntry& a, const StartOrderEntry& b) {
  if (a.key != b.key) return a.key < b.key;
  return SecondaryKey(a) < SecondaryKey(b);
}
