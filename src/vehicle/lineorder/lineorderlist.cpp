/*
 * Keeps one line as an array whose first Used() entries are its cars, front to back. Lookups by
 * slot id scan from the front, so the first match decides when an id occurs twice.
 */
#include "vehicle/lineorder/lineorderlist.h"

#include <algorithm>

void LineOrderList::Clear() {
  entries.fill(Entry{});
  count = 0;
}

std::int32_t LineOrderList::Used() const { return std::clamp(count, 0, kCapacity); }

std::int32_t LineOrderList::GetSlotId(std::int32_t n) const {
  if (n < 0 || n >= Used()) return kNone;
  return entries[static_cast<std::size_t>(n)].slotId;
}

LineOrderList::Entry& LineOrderList::GetEntry(std::int32_t n) {
  if (n < 0 || n >= Used()) return entries[0];
  return entries[static_cast<std::size_t>(n)];
}

std::int32_t LineOrderList::FindIndex(std::int32_t slotId) const {
  for (std::int32_t n = 0; n < Used(); ++n)
    if (entries[static_cast<std::size_t>(n)].slotId == slotId) return n;
  // kNone is -2, so callers test for a result below 0, not for -1.
  return kNone;
}

std::int32_t LineOrderList::GetFollowed(std::int32_t slotId) const {
  const std::int32_t n = FindIndex(slotId);
  return n < 0 ? kNone : entries[static_cast<std::size_t>(n)].followed;
}

bool LineOrderList::Remove(std::int32_t slotId) {
  const std::int32_t n = FindIndex(slotId);
  if (n < 0) return false;
  const std::int32_t used = Used();
  const auto first = entries.begin() + n;
  const auto end = entries.begin() + used;
  // Removing position 1 of 4 moves entries 2 and 3 to 1 and 2, each keeping its followed id
  // unchanged, and entry 3 is then cleared.
  std::move(first + 1, end, first);
  entries[static_cast<std::size_t>(used - 1)] = Entry{};
  count = used - 1;
  return true;
}
