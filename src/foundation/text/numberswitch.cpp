/*
 * Finds a switch by plain substring search, parses the word behind it with from_chars and words
 * the refusal when the number is bad or out of range.
 */
#include "foundation/text/numberswitch.h"

#include <charconv>

std::string SwitchRefusal(std::string_view name, std::string_view value, std::string_view takes) {
  std::string refusal = "Command line: \"";
  refusal.append(name).append(value).append("\" refused: ").append(name).append(" takes ").append(takes);
  return refusal;
}

NumberSwitch ReadNumberSwitch(std::string_view commandLine, std::string_view name, std::int64_t minimum,
                              std::int64_t maximum) {
  NumberSwitch result;
  // The first match counts: "seed=1 seed=2" reads 1.
  const std::size_t at = commandLine.find(name);
  if (at == std::string_view::npos) return result;
  std::string_view word = commandLine.substr(at + name.size());
  word = word.substr(0, word.find_first_of(" \t\r\n"));

  std::int64_t number = 0;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, number);
  // from_chars stops quietly at the first foreign character, so "12abc" yields 12 and only stop ==
  // end rejects it; a number too large for 64 bits arrives as an error.
  if (!word.empty() && error == std::errc() && stop == end && number >= minimum && number <= maximum) {
    result.value = number;
    return result;
  }
  std::string takes = "a whole number from ";
  takes.append(std::to_string(minimum)).append(" to ").append(std::to_string(maximum));
  result.refusal = SwitchRefusal(name, word, takes);
  return result;
}
