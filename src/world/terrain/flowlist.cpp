/*
 * Gathers the active cars each time Build runs, and keeps their keys in an array apart from the
 * entries so that a search reads only keys. Add appends unsorted, so Sort must run before
 * FindRange; the two arrays share indices and must move together.
 */
#include "world/terrain/flowlist.h"

#include <algorithm>

#include "app/services/vehicles.h"
#include "foundation/base/link.h"

void FlowList::Add(std::int32_t slot, const EffectsCar& car) {
  if (count_ >= kMaxCars) return;
  Entry& entry = entries_[static_cast<std::size_t>(count_)];
  entry.slot = slot;
  entry.car = car;
  car.orientation.TransformPoint(car.position, car.flowPoint, entry.flowPoint);
  // The key uses the flow point after it is turned into world space, not the car's position.
  keys_[static_cast<std::size_t>(count_)] = entry.flowPoint.x + entry.flowPoint.z;
  ++count_;
}

void FlowList::Sort() {
  // Insertion sort: the order changes little from frame to frame, and it
  // keeps cars of equal keys in slot order.
  for (std::int32_t i = 1; i < count_; ++i) {
    const float key = keys_[static_cast<std::size_t>(i)];
    const Entry entry = entries_[static_cast<std::size_t>(i)];
    std::int32_t j = i - 1;
    while (j >= 0 && keys_[static_cast<std::size_t>(j)] > key) {
      keys_[static_cast<std::size_t>(j + 1)] = keys_[static_cast<std::size_t>(j)];
      entries_[static_cast<std::size_t>(j + 1)] = entries_[static_cast<std::size_t>(j)];
      --j;
    }
    keys_[static_cast<std::size_t>(j + 1)] = key;
    entries_[static_cast<std::size_t>(j + 1)] = entry;
  }
}

void FlowList::Build() {
  Clear();
  const DynManService& dynMan = Linked<DynManService>();
  EffectsCars& cars = Linked<EffectsCars>();
  const std::int32_t active = dynMan.ActiveSlotCount();
  for (std::int32_t n = 0; n < active; ++n) {
    const std::int32_t slot = dynMan.ActiveSlot(n);
    EffectsCar car;
    if (cars.Car(slot, car)) Add(slot, car);
  }
  Sort();
}

void FlowList::FindRange(float value, float halfWidth, std::int32_t& first, std::int32_t& count) const {
  const auto begin = keys_.begin();
  // Stops at count_, since keys beyond it may be left from an earlier build.
  const auto end = begin + count_;
  // Both ends are exclusive: for keys 1, 4, 6, 9 with value 5 and halfWidth 4, first is 1 and
  // count is 2.
  const auto low = std::upper_bound(begin, end, value - halfWidth);
  auto high = low;
  while (high != end && *high < value + halfWidth) ++high;
  first = static_cast<std::int32_t>(low - begin);
  count = static_cast<std::int32_t>(high - low);
}

const FlowList::Entry* FlowList::FindSlot(std::int32_t slot) const {
  // A plain scan, because the entries are ordered by key and not by slot.
  for (std::int32_t n = 0; n < count_; ++n) {
    if (entries_[static_cast<std::size_t>(n)].slot == slot) return &entries_[static_cast<std::size_t>(n)];
  }
  return nullptr;
}
