#pragma once
// The locked-compounds record: a car's front and rear locked tyre compounds
// in one byte (front * 16 + rear; 15 stands for none), so that the other
// machines hold the same tyre rule for the car.
#include <array>
#include <cstdint>

#include "racecontrol/receipt/racemessages.h"

class TireBrand;
class VehicleRules;
struct VehicleMessage;

inline constexpr RaceMessageKind kLockedCompoundsKind{5, 43, 1};

// Queues the record of the car's locked compounds (positions 0 and 2) on the
// local events. A compound that a nibble cannot hold goes as none.
void PostLockedCompounds(std::int32_t slotId, const std::array<std::int32_t, 4>& locked);
// Whether each nibble of the byte names a compound of the brand or is 15
// (a car without a brand takes only 15).
bool LockedCompoundsValid(std::uint8_t value, const TireBrand* brand);
// The record's byte into the car's locked compounds: the high nibble into
// positions 0 and 1, the low one into 2 and 3. The caller checked it.
void ApplyLockedCompoundsMessage(const VehicleMessage& message, VehicleRules& rules);
