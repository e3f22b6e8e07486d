/*
 * Reads numbers and single symbols from script text at a position the caller holds. The position
 * moves past what was read on success and stays put on failure, so a caller can try one form and
 * then another from the same place. ScriptInteger and ScriptFloat read a whole value this way and
 * give 0 when no number starts it.
 */
#include "audio/commentary/scriptnumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

void SkipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
}

}  // namespace

std::optional<double> ReadScriptNumber(std::string_view text, std::size_t& at) {
  // A position beyond the end is treated as the end. From 0, " -2.5, 7" gives -2.5 and leaves the
  // position at 5, on the comma.
  std::size_t p = std::min(at, text.size());
  SkipBlanks(text, p);
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
    negative = text[p] == '-';
    ++p;
  }
  // from_chars takes neither a plus nor a second sign.
  if (p >= text.size() || text[p] == '+' || text[p] == '-') return std::nullopt;
  double value = 0.0;
  const char* begin = text.data() + p;
  const char* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(begin, end, value, std::chars_format::general);
  // from_chars also accepts "inf" and "nan", which the last test turns away; a number too large
  // for a double is an error.
  if (error != std::errc() || next == begin || !std::isfinite(value)) return std::nullopt;
  at = static_cast<std::size_t>(next - text.data());
  return negative ? -value : value;
}

bool ReadScriptSymbol(std::string_view text, std::size_t& at, char c) {
  std::size_t p = std::min(at, text.size());
  SkipBlanks(text, p);
  if (p >= text.size() || text[p] != c) return false;
  at = p + 1;
  return true;
}

std::int32_t ScriptInteger(std::string_view text) {
  std::size_t at = 0;
  SkipBlanks(text, at);
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  // Whole digits only, as an integer key takes them; saturating.
  std::int64_t value = 0;
  // One above the largest value, so that -2147483648 can be reached; the clamp brings the positive
  // case down. Capping at each digit keeps the sum from overflowing.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = std::min(value * 10 + (text[at] - '0'), kLimit);
  }
  if (negative) value = -value;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

double ScriptFloat(std::string_view text) {
  std::size_t at = 0;
  return ReadScriptNumber(text, at).value_or(0.0);
}
