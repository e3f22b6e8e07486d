#pragma once
// The session's cars as a presentation picks them: by place.
#include <cstdint>

class Slot;

// The index in the active list of the car in that place (1 = leader); -1
// when no active car holds it.
std::int32_t ActiveIndexInPlace(std::int32_t place);
// Active car n; null outside the list.
Slot* ActiveCar(std::int32_t n);
std::int32_t ActiveCarCount();
