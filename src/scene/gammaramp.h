#pragma once
// The display gamma ramps of screen fades: 256 entries a channel, red, green
// then blue, each channel the same curve.
#include <array>
#include <cstdint>

using GammaRamp = std::array<std::uint16_t, 3 * 256>;

// Fills the ramp of a kind: 0 black, 1 a flat 60000, 2 the identity, 3-6
// 2, 4, 8 and 16 levels, 7-10 brighter curves. Another kind leaves the ramp
// as it is; false then.
bool BuildGammaRamp(int kind, GammaRamp& ramp);
