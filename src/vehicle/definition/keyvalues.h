#pragma once
// Reading the values of one key from a normalised line of a vehicle file
// (definition, setup and tyre files), all or nothing: a key whose values do
// not all read leaves every target as it was. Values that are not finite
// never read.
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <span>
#include <string>

class ConfigLine;
class FileStream;

// The next line of the stream, normalised into line; its kind
// (ConfigLine::kContent, ...), or -1 at the end of the file.
int ReadNormalisedLine(FileStream& stream, ConfigLine& line);

// True for the kinds a section reads keys from (content, and content that
// ends in "}" where a section takes such lines).
bool IsContentLine(int kind);

// The key's values (1 to 8 of them) when the key is on the line and its
// first out.size() values read as numbers.
bool ReadDoubles(ConfigLine& line, const char* key, std::span<double> out);
bool ReadFloats(ConfigLine& line, const char* key, std::span<float> out);
// 1 to 4 values.
bool ReadInts(ConfigLine& line, const char* key, std::span<std::int32_t> out);
// One integer stored as "is not zero".
bool ReadBool(ConfigLine& line, const char* key, bool& out);

// The text of the line's first pair when its key is key (quotes dropped),
// cut to maxLength characters.
bool ReadText(ConfigLine& line, const char* key, std::string& out, std::size_t maxLength);

// ReadUnitValues in plain units with modifiers: KEY+=, KEY*=, KEY-= and
// KEY/= give current + read, current * read, current - read and
// current / read.
bool ReadModifiedDoubles(ConfigLine& line, const char* key, std::span<double> inout);

// One value as the span the readers take.
inline std::span<double> One(double& value) { return std::span<double>(&value, 1); }

// A key with modifiers and the values it adjusts.
struct ModifiedKey {
  const char* key;
  std::span<double> values;
};
// ReadModifiedDoubles for each key of the list.
void ReadModifiedKeys(ConfigLine& line, std::initializer_list<ModifiedKey> keys);

// How a value is written in a file: held = file value x scale + offset.
struct ValueUnit {
  double scale = 1.0;
  double offset = 0.0;
};
// Speeds written in rpm and held in rad/s.
inline constexpr ValueUnit kRpmUnit{std::numbers::pi / 30.0, 0.0};

// Reads key's values (held.size() of them, 1 to 8) into held. units gives the
// unit of each value (missing ones are plain). The plain key takes its values
// as written; without it and when modifiers is set, KEY+=, KEY*=, KEY-= and
// KEY/= combine the values read with the current ones taken back into file
// units. All or nothing: when a value does not read or a result is not
// finite, held is left as it was (the latter with a trace line).
bool ReadUnitValues(ConfigLine& line, const char* key, std::span<double> held, std::span<const ValueUnit> units,
                    bool modifiers);

// The nearest integer (ties to even) of a finite value, limited to
// low..high before the conversion; a NaN gives low.
std::int32_t RoundClamped(double value, std::int32_t low, std::int32_t high);
