#pragma once
// Per-circuit tuning of loose objects. A season race may hold keys whose
// names match the beginning of an object's instance name; each value is a
// bracketed list of up to seven numbers: mass, the three inertias, then
// spring, damper and friction.
#include <array>
#include <cstdint>
#include <string_view>

class DataNode;
class LooseBody;

// Reads up to seven numbers of a value that begins with "("; the rest stay
// 0. Returns how many were read: reading stops at the first one that is not
// a finite number.
std::int32_t ReadLooseProperties(std::string_view text, std::array<double, 7>& values);

// Looks up the race node's keys by the instance's name: first the key
// spelled like its first three letters, then four, and so on up to the
// whole name (case does not matter), so a longer, more exact key overrides
// a shorter one. A key whose values cannot be read is traced and skipped.
void ApplyLooseProperties(const DataNode* race, const char* instanceName, LooseBody& body);
