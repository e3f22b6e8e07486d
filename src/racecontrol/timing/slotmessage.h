#pragma once
// Raises a vehicle message about one car on the local events: the header of
// (class, type, length) for that slot in this session, timed at this session
// time and stamped for the network; the caller fills the payload.
#include <cstdint>

struct VehicleMessage;

VehicleMessage& RaiseSlotMessage(std::int32_t messageClass, std::int32_t type, std::int32_t length,
                                 std::int32_t slotId, std::int32_t delivery);
