#pragma once
// Who drove a lap: while a car is driven on this machine its lap's control
// flags gain the bit of its driver, the computer's (bit 0) or the local
// player's (bit 1), so that a lap the two shared shows both.
#include <cstdint>

class VehicleRules;

inline constexpr std::uint16_t kAIControlBit = 0x0001;
inline constexpr std::uint16_t kPlayerControlBit = 0x0002;

// Notes the car's driver of this moment in its lap's control flags; a car
// driven from another machine is left to its owner's messages.
void NoteLapControl(VehicleRules& car);
