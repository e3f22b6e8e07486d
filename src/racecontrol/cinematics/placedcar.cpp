/*
 * Looks cars up in DynMan's active list. An index here is a position in that list, not a slot id,
 * and a place below 1 gives -1 without a search.
 */
#include "racecontrol/cinematics/placedcar.h"

#include "foundation/base/link.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

std::int32_t ActiveCarCount() { return Linked<DynMan>().ActiveSlotCount(); }

Slot* ActiveCar(std::int32_t n) {
  return n >= 0 && n < ActiveCarCount() ? Linked<DynMan>().Active(n) : nullptr;
}

std::int32_t ActiveIndexInPlace(std::int32_t place) {
  if (place < 1) return -1;
  const std::int32_t count = ActiveCarCount();
  for (std::int32_t n = 0; n < count; ++n) {
    const Slot* car = ActiveCar(n);
    if (car != nullptr && car->Rules().place == place) return n;
  }
  return -1;
}
