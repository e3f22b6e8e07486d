#pragma once
// Numbers in the commentary script, read by us within the text's bounds:
// blanks skipped, an optional sign, decimal digits with an optional point
// and exponent. No locale, no hexadecimal, no infinities: a number too
// large for a double does not count as a number.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The number at `at` (after any blanks); `at` moves past it. Nothing read
// (and `at` unchanged) when there is none.
std::optional<double> ReadScriptNumber(std::string_view text, std::size_t& at);
// Blanks at `at` and then the character c; false (at unchanged) otherwise.
bool ReadScriptSymbol(std::string_view text, std::size_t& at, char c);
// A whole value as an integer key takes it: the leading number's whole part,
// clamped to the 32-bit range; 0 when it starts with no number.
std::int32_t ScriptInteger(std::string_view text);
// A whole value as a number key takes it: the leading number, 0 when none.
double ScriptFloat(std::string_view text);
