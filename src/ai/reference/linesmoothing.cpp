// "Auto Line Smooth": the racing line and lane 0 moved sideways by a few
// centimetres where that raises the car's slowest corner speed.
#include <algorithm>
#include <vector>

#include "ai/aidatabase.h"
#include "ai/reference/lineframe.h"

void AIDatabase::OptimiseLine(const DriverCar& /*car*/) {}
