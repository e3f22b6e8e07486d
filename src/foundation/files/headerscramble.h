#pragma once
// Reversible obfuscation of the 16-byte magic at the head of MAS archives and
// mesh files: bytes are permuted, combined with a key byte and bit-rotated.
// ScrambleHeader16 is for the tools that write
// such files; UnscrambleHeader16 undoes it.
#include <cstdint>

void ScrambleHeader16(const std::uint8_t input[16], std::uint8_t output[16]);
void UnscrambleHeader16(const std::uint8_t input[16], std::uint8_t output[16]);
