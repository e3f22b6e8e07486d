#pragma once
// VehicleFilterList: the pool menus, season and network session pick cars
// from. It holds the candidates (every listed vehicle or a subset),
// their class words, and the candidates that passed the last filter, ordered
// by description.
#include <cstdint>
#include <string>
#include <vector>

class VehicleEntry;
class PlayerFileItems;

class VehicleFilterList {
 public:
  // Flags of ApplyFilter.
  static constexpr int kExcludeNoAI = 1;       // appends "!NO_AI"; skips the career availability test
  static constexpr int kExcludeAIOnly = 2;     // appends "!AI_ONLY"
  static constexpr int kSkipAvailability = 4;  // skips the career availability test
  static constexpr int kExcludePaceCar = 64;   // appends "!PaceCar"

  // The candidates become the `count` vehicles of `vehicles`, or every
  // vehicle of the vehicle list when count is -1 or vehicles is null.
  // Rebuilds the class words, empties the filter and the order.
  void Build(std::int32_t count, VehicleEntry* const* vehicles);
  // Keeps the candidates whose class text passes the filter (with the words
  // the flags add), whose team equals `team` (case ignored) when one is
  // given, that the career owns when ownedOnly, and that the career lets the
  // player use unless flag 1 or 4 is set; ordered by description (case
  // ignored; equal descriptions later candidate first). Returns their number.
  std::int32_t ApplyFilter(const char* filter, int flags, const char* team, bool ownedOnly);
  // Marks the class words with their roles in filterText.
  void MarkClassWords();

  // Sets current when the position is valid; returns the number of positions.
  std::int32_t SetCurrent(std::int32_t position);
  // The vehicle at a position of the order; null when the position is not valid.
  VehicleEntry* GetVehicle(std::int32_t position) const;
  // Makes the position current; the vehicle's position in the vehicle list
  // (0 for a bad position or a vehicle missing from the list).
  std::int32_t SelectAt(std::int32_t position);
  // The candidate position stored at a valid position of the order.
  std::int32_t IndexAt(std::int32_t position) const { return order[static_cast<std::size_t>(position)]; }
  // True when a vehicle of that file (case ignored) passed the filter; it
  // becomes current. Otherwise the first one becomes current and, when there
  // is one, the vehicle list's `found` and the player file's vehicle ("Vehicle
  // File" and "Team", with "Player Livery" kept valid); false.
  bool SelectByFile(const char* vehicleFile, PlayerFileItems& settings);

  std::int32_t Count() const { return static_cast<std::int32_t>(order.size()); }

  std::string filterText;
  std::vector<VehicleEntry*> candidates;  // not owned
  std::vector<std::int32_t> marks;        // FilterRole of each class word
  std::vector<std::string> classWords;
  std::string allClassesFilter;  // "|" and each class word but NO_AI, AI_ONLY, PACECAR
  std::vector<std::int32_t> order;
  std::int32_t current = 0;
};

extern VehicleFilterList vehicleFilterList;
