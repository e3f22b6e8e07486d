#pragma once
// Arithmetic helpers for the career: money, experience and counters saturate
// at the int32 limits rather than overflow, and numbers taken from the mod's
// data tree are finite.
#include <cstdint>

class DataNode;

// The nearest integer (halves away from zero), held within the int32 range;
// 0 for a NaN.
std::int32_t RoundToInt32(double value);
// a + b held within the int32 range.
std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b);

// The node's value text read as atof does; fallback for a null node and for a
// value that is not a finite number.
double NodeNumber(const DataNode* node, double fallback);
