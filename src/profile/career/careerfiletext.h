#pragma once
// The line and value forms of the career file (".cch"): lines are read one
// at a time into a ConfigLine and normalised (keys in upper case outside
// double quotes); texts are written between double quotes, points with one
// decimal.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class ConfigLine;
class TextReader;

// Reads and normalises the next line; its ConfigLine kind, or -1 at the end
// of the file.
int ReadCareerLine(TextReader& reader, ConfigLine& line);
// True for what ends a block: the end of the file, an empty line or one
// without a word. (Comment lines are skipped, never an end.)
bool EndsCareerBlock(int kind);

// The text value of the line's first pair when its key is `key` ("Key=\"text\""
// or Key=text, cut at a double quote). Returns false, leaving out untouched,
// for another key or an empty value.
bool ReadTextValue(ConfigLine& line, const char* key, std::string& out);
// For a normalised line "<prefix><number>=<value>" (FINISHPOSITION07=3): the
// number and the value text. False when the line does not have that form or
// the number is not a decimal int32.
bool ParseNumberedKey(const char* line, const char* prefix, std::int32_t& number, const char*& value);
// The decimal number right after `marker` in text ("[OPPONENT07]" → 7).
std::optional<std::int32_t> NumberAfter(const char* text, const char* marker);
// The number at the start of text (leading blanks skipped): a finite float /
// an int32; nothing when none reads or it is out of range.
std::optional<float> LeadingFloat(const char* text);
std::optional<std::int32_t> LeadingInt(const char* text);

// One decimal, a trailing ".0" dropped: 10 → "10", 7.5 → "7.5".
std::string OneDecimalText(float value);
// The text without the characters a quoted value of one line cannot hold
// (double quotes and line ends).
std::string FileSafeText(std::string_view text);
// FileSafeText as a value written bare where it reads back unchanged that
// way, else between double quotes.
std::string BareOrQuotedText(std::string_view text);
