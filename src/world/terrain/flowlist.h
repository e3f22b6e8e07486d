#pragma once
// FlowList: the active cars sorted by x + z of their world flow point, so
// that a particle finds the few cars near it with a binary search. Rebuilt
// every frame; holds at most one entry per race slot and never allocates
// after construction.
#include <array>
#include <cmath>
#include <cstdint>

#include "world/terrain/effectscars.h"

// The dome over each car that smoke and spray flow over: its centre lies
// offset below the flow point along the particle's normal.
struct FlowSphere {
  float offset = 3.1f;
  float radiusSquared = 16.0f;
  float reach = 7.1f;     // offset + radius: how far in x and in z a car can matter
  float keyReach = 10.040916f;  // reach x sqrt 2: the same on the x + z key
};

class FlowList {
 public:
  static constexpr std::int32_t kMaxCars = 104;

  struct Entry {
    std::int32_t slot = -1;
    Vector3 flowPoint;  // world
    EffectsCar car;
  };

  // The active cars (DynMan's list) that the cars link knows, sorted by key.
  void Build();
  // Index of the first car whose key exceeds value - halfWidth, and the
  // number of cars after it whose key is below value + halfWidth.
  void FindRange(float value, float halfWidth, std::int32_t& first, std::int32_t& count) const;
  // Calls visit(entry) for every car whose key lies within keyHalf of the
  // point's x + z and whose flow point lies within reach of it in x and in z.
  template <class Visit>
  void ForEachNear(const Vector3& point, float keyHalf, float reach, Visit&& visit) const {
    std::int32_t first = 0, count = 0;
    FindRange(point.x + point.z, keyHalf, first, count);
    for (std::int32_t n = first; n < first + count; ++n) {
      const Entry& entry = entries_[static_cast<std::size_t>(n)];
      if (IsNear(entry, point, reach)) visit(entry);
    }
  }
  static bool IsNear(const Entry& entry, const Vector3& point, float reach) {
    return std::fabs(entry.flowPoint.x - point.x) < reach && std::fabs(entry.flowPoint.z - point.z) < reach;
  }
  // The entry of a slot; null when the slot is not in the list.
  const Entry* FindSlot(std::int32_t slot) const;
  void Clear() { count_ = 0; }
  // Adds a car (Build does this for the active cars); ignored when full.
  void Add(std::int32_t slot, const EffectsCar& car);
  // Sorts the cars added since Clear.
  void Sort();

  std::int32_t Count() const { return count_; }
  const Entry& At(std::int32_t n) const { return entries_[static_cast<std::size_t>(n)]; }
  float Key(std::int32_t n) const { return keys_[static_cast<std::size_t>(n)]; }

 private:
  std::array<Entry, kMaxCars> entries_{};
  std::array<float, kMaxCars> keys_{};
  std::int32_t count_ = 0;
};
