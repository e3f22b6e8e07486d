#pragma once
// Value readers shared by the terrain data file's keys.
#include <optional>
#include <string>

class ConfigLine;

// The text of key's value on the line, cut at its first comma, upper case;
// false when the line has no such key (or its value is empty).
bool TextValue(ConfigLine& line, const char* key, std::string& out);
// The number at the start of text by the standard conversion (0 when none
// is there); none when it is not finite or beyond the float range, so no
// infinity or NaN gets into a material.
std::optional<double> ConvertNumber(const char* text);
