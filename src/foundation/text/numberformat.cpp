/*
 * Turns integers and doubles into display text by letting the standard library print the digits
 * and then inserting the separators, and supplies a float order for qsort. Both formatters finish
 * in CopyBounded, which cuts the result to a static buffer, so a caller that needs two results of
 * one formatter at once must copy the first.
 */
#include "foundation/text/numberformat.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kThousandsBuffer = 80;
constexpr std::size_t kOneDecimalBuffer = 40;
constexpr std::size_t kMaxOneDecimalText = 37;

// The digits grouped by thousands from the right: "1234567" gives "1,234,567".
std::string GroupDigits(std::string_view digits) {
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Counts the digits still to come: in "1234567" a comma goes before i = 1 and i = 4, where 6
    // and 3 digits remain.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

void CopyBounded(char* buffer, std::size_t capacity, std::string_view text) {
  // One byte is kept for the zero, so capacity must be at least 1.
  const std::size_t length = text.size() < capacity ? text.size() : capacity - 1;
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

}  // namespace

const char* FormatThousands(std::int32_t n) {
  static char buffer[kThousandsBuffer];
  const std::string digits = std::to_string(n);
  CopyBounded(buffer, sizeof buffer, n >= 1000 ? GroupDigits(digits) : digits);
  return buffer;
}

const char* FormatOneDecimal(double value, bool group) {
  static char buffer[kOneDecimalBuffer];
  char formatted[512];
  std::snprintf(formatted, sizeof formatted, "%.1f", value);
  std::string_view text(formatted, std::strlen(formatted) < kMaxOneDecimalText ? std::strlen(formatted)
                                                                                 : kMaxOneDecimalText);
  // -0.04 prints as "-0.0"; without its sign it becomes "0" below.
  if (text == "-0.0") text.remove_prefix(1);

  const std::size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  const std::string_view decimal = dot == std::string_view::npos ? std::string_view() : text.substr(dot);
  std::string result;
  if (group) {
    // GroupDigits counts every character, so a sign left in place would turn "-234" into "-,234".
    if (whole.starts_with('-')) {
      result = "-";
      whole.remove_prefix(1);
    }
    result += GroupDigits(whole);
  } else {
    result = whole;
  }
  if (decimal != ".0") result += decimal;
  CopyBounded(buffer, sizeof buffer, result);
  return buffer;
}

int CompareFloatsAscending(const void* a, const void* b) {
  const float x = *static_cast<const float*>(a);
  const float y = *static_cast<const float*>(b);
  // Compared rather than subtracted: 0.5 against 0.2 must give 1, while their difference as an int
  // would be 0.
  if (x > y) return 1;
  if (x < y) return -1;
  return 0;
}
