#pragma once
// The career odometer: a car's distance driven in a session is rounded and
// held to 0..20,000,000 m, and the sum stops at the largest unsigned 32-bit
// value instead of wrapping.
#include <cstdint>

inline constexpr std::uint32_t kMaxSessionDistance = 20000000u;

std::uint32_t SessionDistance(float metres);
std::uint32_t AddToOdometer(std::uint32_t odometer, float metres);
