#pragma once
// The player's "Pitcrew Detail" setting (0..2): how much of the pit area and
// the grid is populated.
#include <cstdint>

std::int32_t PitcrewDetail();
