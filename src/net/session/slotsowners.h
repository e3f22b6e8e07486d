#pragma once
// SlotOwners: which node owns each of the 104 vehicle slots. On the host the
// owners come only from its own assignments (joins, its own car, its AI),
// never from what a node publishes; each slot also remembers when it was
// last freed, so a joining driver gets the slot that has been free longest.
// On a client the table mirrors the owners as the host's records show them
// (AI slots belong to the host's node 0).
#include <array>
#include <cstdint>
#include <span>

class SlotOwners {
 public:
  using Owners = std::array<std::int32_t, 104>;
  using Stamps = std::array<std::uint32_t, 104>;
  static constexpr int kSlotCount = 104;
  static constexpr int kReservedSlot = 71;
  static constexpr int kFirstAISlot = 72;
  static constexpr int kLastHumanSlot = 70;
  static constexpr std::int32_t kFree = -1;
  static constexpr int kNone = 255;

  // Works on the given arrays (they outlive it).
  SlotOwners(Owners& owners, Stamps& stamps, std::uint32_t& counter)
      : owners_(owners), stamps_(stamps), counter_(counter) {}
  // Every slot free; stamps 0..103 in slot order.
  void Reset();

  std::int32_t Owner(int slot) const;
  // Slot owned by the node; kNone when it owns none.
  int SlotOf(std::int32_t node) const;
  void SetOwner(int slot, std::int32_t node);
  // Frees the slot: its stamp becomes the release counter, which counts up.
  // The stamp, or -1 when the slot had no owner.
  std::int64_t Release(int slot);
  // Frees every slot whose owner is not among the listed nodes (the
  // transport no longer has it); returns how many.
  int ReleaseUnlisted(std::span<const std::int32_t> listedNodes);

  // The slot a joining driver gets: the free human slot (0..70) freed
  // longest ago, else the free AI slot freed longest ago; with none free,
  // kNone while slot 71 has no owner and 71 when it has one.
  int AssignHumanSlot() const;
  // The free AI slot freed longest ago; kNone when none is free.
  int FreeAISlot() const;

  std::int64_t Stamp(int slot) const;

 private:
  int OldestFree(int first, int last) const;

  Owners& owners_;
  Stamps& stamps_;
  std::uint32_t& counter_;
};
