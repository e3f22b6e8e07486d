/*
 * Answers the car-state interpolation's questions about a slot from its live vehicle and pit
 * record, resetting the output first and leaving it untouched for an unknown slot.
 */
#include "vehicle/slots/slotcarstateworld.h"

#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

bool SlotCarStateWorld::GetSlot(int slotId, CarStateSlot& out) {
  const Slot* slot = field_.GetSlot(slotId);
  if (slot == nullptr) return false;
  out = CarStateSlot{};
  out.controlKind = slot->ControlKind();
  out.vehicleTime = static_cast<float>(slot->vehicle.lastUpdateTime);
  for (std::size_t w = 0; w < out.wheelRadius.size(); ++w) out.wheelRadius[w] = slot->vehicle.wheels[w].radius;
  out.flagC = slot->pit.inPitLane;
  return true;
}
