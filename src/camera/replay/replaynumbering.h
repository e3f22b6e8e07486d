#pragma once
// Numbering of saved replays: "<name> <n><ext>" beside the others of the same
// name, n one above the largest there, and the lowest-numbered ones deleted so
// that at most `keep` remain. Nothing is deleted unless the new replay was
// renamed into its numbered name.
#include <cstdint>
#include <string>

// Renames the replay at path; returns the name it has afterwards (path itself
// when it has no extension or the rename failed).
std::string NumberReplayFile(const std::string& path, std::int32_t keep);
