#pragma once
// FrozenOrder: the running order taken when a caution is called with the
// order frozen, as a ring of cars with the total distance each had covered
// (laps x lap length + lap distance). A car that slows after the freeze is
// moved back behind the cars that pass it.
#include <array>
#include <cstdint>
#include <functional>

class FrozenOrder {
 public:
  static constexpr std::int32_t kCapacity = 104;
  struct Entry {
    std::int32_t slotId = -1;
    double distance = 0.0;
  };
  // A car's total distance now (laps x lap length + lap distance).
  using DistanceOf = std::function<double(std::int32_t slotId)>;

  void Clear() { count = 0; }
  // Appends a car; ignored once full.
  void Add(std::int32_t slotId, double distance);
  // Drops every car the predicate names; the rest keep their order.
  void RemoveIf(const std::function<bool(std::int32_t slotId)>& drop);
  // The car's index; -1 when it is not in the order.
  std::int32_t Find(std::int32_t slotId) const;
  // The slow car at index i falls back behind every car after it that has
  // gained a lap on it since the freeze. A lap length of 0 or less, or one
  // car alone, changes nothing.
  void FallBack(std::int32_t i, const DistanceOf& now, float lapLength);

  std::int32_t count = 0;
  std::array<Entry, kCapacity> entries{};
};
