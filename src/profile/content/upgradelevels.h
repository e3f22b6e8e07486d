#pragma once
// What the career shop does with an upgrade selection's owned levels, and
// how a selection is written to the career file: lines of
// "type=level, owned bits 0-31, owned bits 32-63", parsed back by
// UpgradeSelection::Read.
#include <cstdint>

class FileStream;
class UpgradeSelection;

// False for a level outside 0..UpgradeSelection::kMaxLevel, true for level
// 0, else whether the level's owned bit is set.
bool HasUpgradeLevel(const UpgradeSelection& selection, const char* type, std::int32_t level);

// Gives up an owned level: nothing for level 0 or a level not owned; else its
// owned bit is cleared, and when it was the installed level the highest owned
// level below it is installed instead.
void ClearUpgradeLevel(UpgradeSelection& selection, const char* type, std::int32_t level);

// One line per type in the selection's order; true when every line was written.
bool WriteUpgradeSelection(FileStream& stream, const UpgradeSelection& selection);
