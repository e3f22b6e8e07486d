/*
 * Reads and writes whole-number settings, with a hand-written parser that saturates instead of
 * overflowing.
 */
#include "foundation/options/intoption.h"

#include <algorithm>
#include <cstdint>
#include <limits>

std::int32_t ParseOptionInteger(const char* text) {
  if (text == nullptr) return 0;
  const char* at = text;
  while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r' || *at == '\v' || *at == '\f') ++at;
  const bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  // One more than the largest value, so that -2147483648 can still be reached; the final clamp
  // lowers a positive 2147483648 to 2147483647.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  // Capping after each digit keeps the 64-bit product small however many digits follow.
  for (; *at >= '0' && *at <= '9'; ++at) magnitude = std::min(magnitude * 10 + (*at - '0'), kLimit);
  const std::int64_t number = negative ? -magnitude : magnitude;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(number, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

std::optional<std::int32_t> IntOption::FromText(const char* text) const { return ParseOptionInteger(text); }

std::string IntOption::ToText(std::int32_t v) const { return std::to_string(v); }
