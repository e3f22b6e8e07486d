#pragma once
// The track's property keys for loose objects: children of the season race
// named after the start of an instance's name, valued
// "(mass, inertia x, inertia y, inertia z, spring, damper, friction)".
#include <array>
#include <cstdint>
#include <string_view>

class DataNode;
class LooseBody;

// Reads up to seven numbers of a value that begins with "("; the rest stay
// 0. Returns how many were read: reading stops at the first one that is not
// a finite number.
std::int32_t ReadLooseProperties(std::string_view text, std::array<double, 7>& values);

// Applies every key of the race node whose name equals the first n
// characters of the instance's name (n from 3 to the whole name, ignoring
// case), shorter keys first. A key without readable values is traced.
void ApplyLooseProperties(const DataNode* race, const char* instanceName, LooseBody& body);
