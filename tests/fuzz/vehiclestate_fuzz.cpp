// Vehicle states arrive from other machines: any record applied to a remote
// car must leave the car's body finite and never crash or overrun.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "foundation/messages/vehiclemessage.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static DynMan* dynMan = [] {
    auto* manager = new DynMan;
    manager->Enter();
    manager->GetSlot(11)->vehicle.SetHoldState(2, false);
    manager->GetSlot(12)->vehicle.SetHoldState(3, false);
    return manager;
  }();
  // The first byte picks the remote or the replay car and the time; the rest
  // is the stored record.
  std::uint8_t bytes[VehicleMessage::kRecordSize] = {};
  if (size == 0) return 0;
  std::memcpy(bytes, data + 1, std::min(size - 1, sizeof bytes));
  VehicleMessage message;
  message.Deserialise(std::span<const std::uint8_t, VehicleMessage::kRecordSize>(bytes, sizeof bytes));
  Slot& slot = *dynMan->GetSlot((data[0] & 1) != 0 ? 11 : 12);
  slot.ApplyStateMessage(message, static_cast<double>(data[0]) * 0.5);
  const Vehicle& car = slot.vehicle;
  if (!IsFinite(car.position) || !IsFinite(car.angles) || !IsFinite(car.worldVelocity) || !std::isfinite(car.engineSpeed))
    std::abort();
  return 0;
}
