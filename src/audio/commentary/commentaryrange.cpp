#include "audio/commentary/commentaryrange.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "audio/commentary/scriptnumber.h"

namespace {

bool IsNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
}

// Where the first run of number characters ends; npos when there is none.
std::size_t EndOfFirstNumber(std::string_view text) {
  bool seen = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsNumberCharacter(text[i])) {
      seen = true;
    } else if (seen) {
      return i;
    }
  }
  return seen ? text.size() : std::string_view::npos;
}

// One bound at `at`: an optional comparison ("<", "<=", ">", ">=", "=")
// and a number. `strict` is the symbol whose bound excludes the number;
// `other` the one that includes it. Nothing when no number follows.
std::optional<double> ReadBound(std::string_view text, std::size_t at, char strict, double away) {
  std::size_t p = at;
  if (ReadScriptSymbol(text, p, strict)) {
    std::size_t q = p;
    if (std::optional<double> n = ReadScriptNumber(text, q)) return std::nextafter(*n, away);
    if (ReadScriptSymbol(text, p, '=')) return ReadScriptNumber(text, p);
    return std::nullopt;
  }
  p = at;
  if (ReadScriptSymbol(text, p, '=')) return ReadScriptNumber(text, p);
  p = at;
  return ReadScriptNumber(text, p);
}

}  // namespace

std::optional<CommentaryRange> ReadCommentaryRange(std::string_view value) {
  const std::size_t stop = EndOfFirstNumber(value);
  if (stop == std::string_view::npos) return std::nullopt;
  CommentaryRange range;
  const std::size_t start = !value.empty() && value[0] == '(' ? 1 : 0;
  const std::optional<double> minimum = ReadBound(value, start, '>', std::numeric_limits<double>::infinity());
  range.minimumUnknown = !minimum.has_value();
  range.minimum = minimum.value_or(std::numeric_limits<double>::lowest());
  std::size_t at = stop;
  while (at < value.size() && (value[at] == ' ' || value[at] == '\t' || value[at] == ',')) ++at;
  range.maximum = ReadBound(value, at, '<', -std::numeric_limits<double>::infinity()).value_or(range.minimum);
  return range;
}
