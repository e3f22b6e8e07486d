#pragma once
// Reading the key lines of the vehicle's companion files (engine and damage
// files, the [ENGINE] section): one normalised line at a time, and key values
// that may carry a unit and the "+", "*", "-", "/" modifier forms.
#include <span>

class ConfigLine;
class FileStream;

// How a value is written in the file: held = file value x scale + offset.
struct ValueUnit {
  double scale = 1.0;
  double offset = 0.0;
};

// Reads key's values (held.size() of them, 1 to 8) into held. units gives the
// unit of each value (missing ones are plain). The plain key takes its values
// as written; without it and when modifiers is set, KEY+=, KEY*=, KEY-= and
// KEY/= combine the values read with the current ones taken back into file
// units. All or nothing: when a value does not read or a result is not
// finite, held is left as it was (the latter with a trace line).
bool ReadUnitValues(ConfigLine& line, const char* key, std::span<double> held, std::span<const ValueUnit> units,
                    bool modifiers);
