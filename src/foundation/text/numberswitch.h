#pragma once
// Numeric switches of the command line ("trace=2", "seed=17"). Every module
// that takes a number off the command line reads it here, so that each one
// refuses a value that is no whole number, or one outside its range, in the
// same words.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct NumberSwitch {
  // The number, when the switch is given with a good value.
  std::optional<std::int64_t> value;
  // When the switch is given with a bad value: the line the user is told,
  // naming the switch, the value and the range it takes.
  std::string refusal;
};

// The line that refuses a switch's value: "Command line: "seed=abc"
// refused: seed= takes " and what it takes ("a whole number from 0 to 9").
std::string SwitchRefusal(std::string_view name, std::string_view value, std::string_view takes);

// Finds `name` (the switch with its "=", e.g. "seed="; case counts) anywhere
// in the command line and reads the word behind it, up to the next blank:
// decimal digits, with a minus in front for a negative number, inside
// [minimum, maximum]. No such switch: neither a value nor a refusal.
NumberSwitch ReadNumberSwitch(std::string_view commandLine, std::string_view name, std::int64_t minimum,
                              std::int64_t maximum);
