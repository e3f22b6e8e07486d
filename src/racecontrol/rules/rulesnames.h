#pragma once
// Texts of the retirement reasons and the penalty kinds.
#include <cstdint>

// 1 "Engine" ... 9 "Fuel"; 0 and every other value "DNF".
const char* FailureName(std::int32_t reason);
// The display name of a penalty kind (-1 for none); an unknown kind reads
// "Error".
const char* PenaltyName(std::int32_t kind);
