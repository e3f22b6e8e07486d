// The reactions to the five nearest cars: their geometry each step, which
// to ignore, squeezes from the side, free road, and the car ahead.
#include "ai/aidriver.h"

void AIDriver::ReactToNearCars() {}

void AIDriver::ReactToNearCar(std::int32_t /*index*/) {}
