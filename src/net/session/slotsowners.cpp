/*
 * Tracks who owns a slot and when it was last freed, in arrays and a counter that the caller owns.
 * AssignHumanSlot and FreeAISlot only propose a slot; it stays free until SetOwner claims it.
 * Release moves a slot to the back of the queue by giving it the next stamp.
 */
#include "net/session/slotsowners.h"

#include <algorithm>

namespace {
bool InRange(int slot) { return slot >= 0 && slot < SlotOwners::kSlotCount; }
}  // namespace

void SlotOwners::Reset() {
  owners_.fill(kFree);
  for (int slot = 0; slot < kSlotCount; ++slot) stamps_[static_cast<std::size_t>(slot)] = static_cast<std::uint32_t>(slot);
  // Starts above the initial stamps, so a freed slot ranks behind the unused ones: slot 0 freed
  // first gets 104, and slot 1 goes out before it.
  counter_ = kSlotCount;
}

std::int32_t SlotOwners::Owner(int slot) const {
  return InRange(slot) ? owners_[static_cast<std::size_t>(slot)] : kFree;
}

int SlotOwners::SlotOf(std::int32_t node) const {
  // Without this test kFree would match the first free slot and pass it off as owned.
  if (node == kFree) return kNone;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (owners_[static_cast<std::size_t>(slot)] == node) return slot;
  }
  return kNone;
}

// Leaves the stamp alone, so a slot set to kFree here rather than by Release keeps its old place
// in the order.
void SlotOwners::SetOwner(int slot, std::int32_t node) {
  if (InRange(slot)) owners_[static_cast<std::size_t>(slot)] = node;
}

std::int64_t SlotOwners::Release(int slot) {
  if (!InRange(slot) || owners_[static_cast<std::size_t>(slot)] == kFree) return -1;
  owners_[static_cast<std::size_t>(slot)] = kFree;
  stamps_[static_cast<std::size_t>(slot)] = counter_++;
  return stamps_[static_cast<std::size_t>(slot)];
}

int SlotOwners::ReleaseUnlisted(std::span<const std::int32_t> listedNodes) {
  int released = 0;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const std::int32_t owner = owners_[static_cast<std::size_t>(slot)];
    if (owner == kFree || std::find(listedNodes.begin(), listedNodes.end(), owner) != listedNodes.end()) continue;
    Release(slot);
    ++released;
  }
  return released;
}

int SlotOwners::OldestFree(int first, int last) const {
  int best = kNone;
  for (int slot = first; slot <= last; ++slot) {
    if (owners_[static_cast<std::size_t>(slot)] != kFree) continue;
    if (best == kNone || stamps_[static_cast<std::size_t>(slot)] < stamps_[static_cast<std::size_t>(best)]) best = slot;
  }
  return best;
}

int SlotOwners::AssignHumanSlot() const {
  const int human = OldestFree(0, kLastHumanSlot);
  if (human != kNone) return human;
  const int ai = FreeAISlot();
  if (ai != kNone) return ai;
  return owners_[kReservedSlot] == kFree ? kNone : kReservedSlot;
}

int SlotOwners::FreeAISlot() const { return OldestFree(kFirstAISlot, kSlotCount - 1); }

std::int64_t SlotOwners::Stamp(int slot) const { return InRange(slot) ? stamps_[static_cast<std::size_t>(slot)] : -1; }
