#pragma once
// The track's timing gates: see-through panels across the track (and the
// pit lane's two ends) that only tell who passed. Collision never treats
// them as scenery. The index of a name in the list below is what other
// modules store, so the list keeps its order; names match in any case.
#include <array>
#include <cstdint>

inline constexpr std::array<const char*, 5> kTimingGateNames{"XPITIN", "XPITOUT", "XFINISH", "XSECTOR1", "XSECTOR2"};

// The gate an instance name stands for (its index in kTimingGateNames), or
// -1. A name filling all 32 bytes has no zero at the end and is read safely.
std::int32_t TimingGateIndex(const char (&name)[32]);
