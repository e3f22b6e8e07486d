#pragma once
// The engine's reversible scramble of a 16-byte file magic, used by the MAS
// archives and the mesh files: each byte is moved to another place, mixed
// with a key byte and rotated. ScrambleHeader16 is for the tools that write
// such files; UnscrambleHeader16 undoes it.
#include <cstdint>

void ScrambleHeader16(const std::uint8_t input[16], std::uint8_t output[16]);
void UnscrambleHeader16(const std::uint8_t input[16], std::uint8_t output[16]);
