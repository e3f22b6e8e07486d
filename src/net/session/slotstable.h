#pragma once
// SlotTable: the session's AI vehicles and the cars of departed drivers kept
// in the garage, one entry per slot, at most one entry per slot id.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SlotEntry {
  std::array<char, 24> driverName{};
  std::int16_t identity = -1;
  std::uint8_t nationality = 0;
  std::uint8_t flags = 0;
  std::uint32_t profileValue = 0;
  std::int8_t slotId = -1;
  std::array<char, 20> vehicleFile{};
  std::array<char, 24> livery{};
  std::array<char, 24> helmet{};
  std::array<std::uint8_t, 8> upgradeCode{};
  float lastSent = -1.0f;
  // 1: a departed driver's car kept in the garage; 0: an AI.
  std::uint8_t stored = 0;

  std::string DriverName() const;
  std::string VehicleFile() const;
  std::string Livery() const;
  // Same car, driver and look (what an identical AI entry leaves alone).
  bool SameCar(const SlotEntry& other) const;
};

class SlotTable {
 public:
  static constexpr std::size_t kCapacity = 104;

  std::size_t Count() const { return entries_.size(); }
  // Entries without the stored mark.
  std::size_t AICount() const;
  const SlotEntry& At(std::size_t index) const { return entries_[index]; }
  SlotEntry* Find(int slotId);
  const SlotEntry* Find(int slotId) const;
  // Adds or replaces the entry of its slot; false when the table is full or
  // the slot id is outside 0..103.
  bool Put(const SlotEntry& entry);
  // Removes the slot's entry (the last entry takes its place); false when it
  // had none.
  bool Remove(int slotId);
  void Clear() { entries_.clear(); }

 private:
  std::vector<SlotEntry> entries_;
};

// An entry filled as a driver's record: reset, participation 3, the names
// cut to their fields (the vehicle file without folder, cut at its last
// '.'), identity -1, upgrade code 0. The caller adds what the driver and
// vehicle lists know (nationality, upgrade code).
SlotEntry FillSlotEntry(int slotId, std::string_view vehicleFile, std::string_view livery,
                        std::string_view driverName, std::uint8_t nationality);

// The file name part of a path (after its last '/' or '\').
std::string_view FileNamePart(std::string_view path);
