#pragma once
// Texts of the retirement reasons and the penalty kinds.
#include <cstdint>

// 1 "Engine" ... 9 "Fuel"; 0 and every other value "DNF".
const char* FailureName(std::int32_t reason);
// -1 "None", 0 "Stop/Go", 1 "Drive Thru", 2 "Longest Line", else "Error".
const char* PenaltyName(std::int32_t kind);
