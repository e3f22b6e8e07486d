/*
 * Holds slot entries in an unordered vector searched by slot id, and builds new entries from plain
 * names. Put replaces an entry that has the same id, which keeps the ids unique. Remove fills the
 * gap with the last entry, so an index used with At may name another entry afterwards.
 */
#include "net/session/slotstable.h"

#include "profile/session/fixedtextfield.h"
#include "profile/session/playernodeinfo.h"

namespace {
constexpr std::uint8_t kDriverFlags = 3 << PlayerNodeInfo::kParticipationShift;
constexpr int kSlotCount = 104;
}  // namespace

std::string SlotEntry::DriverName() const { return GetFixedText(driverName); }
std::string SlotEntry::VehicleFile() const { return GetFixedText(vehicleFile); }
std::string SlotEntry::Livery() const { return GetFixedText(livery); }

// Identity, flags, helmet and slot id are not compared.
bool SlotEntry::SameCar(const SlotEntry& other) const {
  return upgradeCode == other.upgradeCode && DriverName() == other.DriverName() &&
         nationality == other.nationality && VehicleFile() == other.VehicleFile() && Livery() == other.Livery();
}

std::size_t SlotTable::AICount() const {
  std::size_t count = 0;
  for (const SlotEntry& entry : entries_) count += entry.stored == 0 ? 1 : 0;
  return count;
}

// The pointer refers into the vector, so it must not be kept across a later Put, Remove or Clear.
SlotEntry* SlotTable::Find(int slotId) {
  for (SlotEntry& entry : entries_) {
    if (entry.slotId == slotId) return &entry;
  }
  return nullptr;
}

const SlotEntry* SlotTable::Find(int slotId) const { return const_cast<SlotTable*>(this)->Find(slotId); }

bool SlotTable::Put(const SlotEntry& entry) {
  if (entry.slotId < 0 || entry.slotId >= kSlotCount) return false;
  if (SlotEntry* existing = Find(entry.slotId)) {
    *existing = entry;
    return true;
  }
  // Tested after the search, so a full table still accepts a replacement.
  if (entries_.size() >= kCapacity) return false;
  entries_.push_back(entry);
  return true;
}

bool SlotTable::Remove(int slotId) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].slotId != slotId) continue;
    entries_[i] = entries_.back();
    entries_.pop_back();
    return true;
  }
  return false;
}

std::string_view FileNamePart(std::string_view path) {
  const std::size_t cut = path.find_last_of("/\\");
  // A path that ends in a separator gives an empty name.
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

SlotEntry FillSlotEntry(int slotId, std::string_view vehicleFile, std::string_view livery,
                        std::string_view driverName, std::uint8_t nationality) {
  SlotEntry entry;
  entry.flags = kDriverFlags;
  SetFixedText(entry.driverName, driverName);
  entry.nationality = nationality;
  entry.identity = -1;
  SetFixedText(entry.vehicleFile, FileNamePart(vehicleFile));
  // The folder went first, now the extension: "cars/alpha.veh" became "alpha.veh" and ends as
  // "alpha". The text is copied out because the next SetFixedText writes into the same field.
  const std::string kept = GetFixedText(entry.vehicleFile);
  const std::size_t dot = kept.rfind('.');
  if (dot != std::string::npos) SetFixedText(entry.vehicleFile, std::string_view(kept).substr(0, dot));
  SetFixedText(entry.livery, livery);
  entry.slotId = static_cast<std::int8_t>(slotId);
  return entry;
}
