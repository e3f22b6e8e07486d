#pragma once
// OpponentList: the computer-driven opponents chosen for a session or a
// season (GenerateOpponents, opponentgenerator.h): per opponent its vehicle's
// position in the vehicle list and its driver's rating, lowest rating first
// once generated.
#include <cstdint>

#include "foundation/containers/itemlist.h"

class VehicleEntry;

struct OpponentEntry {
  std::int32_t vehicleIndex = -1;  // position in the vehicle list; -1 before it is set
  float rating = 0.0f;             // driver ability, the ordering key
};

class OpponentList {
 public:
  void Clear() { entries.Clear(); }
  void Add(std::int32_t vehicleIndex, float rating);
  // By rating, lowest first (merge sort; of two equal ratings the later entry
  // may come first).
  void SortByRating();

  std::int32_t Count() const { return entries.Count(); }
  // Vehicle for entry n; null for a bad n or a vehicle index that the list
  // does not hold.
  VehicleEntry* GetVehicle(std::int32_t n) const;
  // The vehicle-list index of entry n; 0 when n is out of range.
  std::int32_t GetVehicleIndex(std::int32_t n) const;
  // The rating of entry n; 0 when n is out of range.
  float GetRating(std::int32_t n) const;

  ItemList<OpponentEntry> entries;
};

extern OpponentList opponentList;
