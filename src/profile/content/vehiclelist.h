#pragma once
// VehicleList: all vehicles the loaded mod permits, one VehicleEntry for each
// vehicle file under the configured vehicles folder, sorted by category. A
// second index sorted by file name speeds up lookups, and `found` remembers
// the result of the latest one.
//
// Invariants after a scan: file names are unique ignoring case, and so are
// their file-name parts (after the last separator), none longer than
// kMaxContentFileName characters; listIndex equals the entry's position; and
// in a non-empty list `found` is a valid position.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "profile/content/vehicleentry.h"

class VehicleList {
 public:
  static constexpr std::size_t kMaxFindByNameLength = 27;

  VehicleList() = default;
  VehicleList(const VehicleList&) = delete;
  VehicleList& operator=(const VehicleList&) = delete;
  ~VehicleList() = default;

  // Rebuilds the list from the vehicles folder, keeping (without reading
  // them again) the entries whose files are still there. Returns the count.
  // Vehicle slots are re-pointed through ContentServices::RemapVehicleSlots.
  std::int32_t Scan();
  // Deletes every entry; the filtered vehicle list is emptied with them.
  void Clear();

  // Moves `found` to the vehicle whose file name, or else whose file-name
  // part, equals the name (case ignored). True when one did; otherwise, and
  // for a null name, `found` stays.
  bool Find(const char* name);
  // The entry at `found`; null when the list is empty.
  VehicleEntry* Found() const;
  // Takes at most kMaxFindByNameLength characters of the name, appends ".veh"
  // unless it holds it, and moves `found` to the vehicle with that file-name
  // part. On a miss it asks the file transfer for the name, resets `found`
  // to 0 and returns false.
  bool FindByName(const char* name);
  // Keeps the player livery valid for the vehicle at `found`: unchanged when
  // one of its skins has that file; else the skin named as the vehicle's
  // default livery, else its first skin, else "". True when it changed.
  bool SelectPlayerLivery(std::string& livery) const;
  // Orders the entries by category (case ignored) as a selection sort does:
  // entries of equal categories may change their order.
  void SortByCategory();

  std::int32_t Count() const { return static_cast<std::int32_t>(entries.size()); }
  VehicleEntry* Entry(std::int32_t position) const;
  // The remap of the last scan: for each position before it, the position of
  // the same vehicle after it, -1 when it is gone.
  const std::vector<std::int32_t>& LastRemap() const { return lastRemap_; }

  std::int32_t found = 0;
  std::vector<std::unique_ptr<VehicleEntry>> entries;  // category order
  std::vector<VehicleEntry*> byName;                   // by file name, case ignored

 private:
  // byName, listIndex and the file-name-part index, from entries.
  void RebuildIndexes();

  std::unordered_map<std::string, std::int32_t> byFilePart_;  // folded file-name part -> position
  std::vector<std::int32_t> lastRemap_;
};

extern VehicleList vehicleList;

// The vehicle of that file (full name or file-name part, case ignored), which
// also becomes the list's `found`; null for a null name or one not listed.
VehicleEntry* FindVehicleByFile(const char* name);
