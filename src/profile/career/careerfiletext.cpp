/*
 * Reads career file lines into a ConfigLine, picks numbers and texts out of them, and turns floats
 * and strings back into text for the file. The parsers report failure through their return value
 * and leave their output arguments as they were, so a caller can try one form after another on the
 * same line.
 */
#include "profile/career/careerfiletext.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "foundation/text/configline.h"
#include "foundation/text/numberformat.h"
#include "foundation/text/textreader.h"

int ReadCareerLine(TextReader& reader, ConfigLine& line) {
  if (reader.ReadLine(line.line, ConfigLine::kSize) == nullptr) return -1;
  return line.Normalise();
}

bool EndsCareerBlock(int kind) { return kind < 0 || kind == ConfigLine::kEmpty || kind == ConfigLine::kNoWord; }

bool ReadTextValue(ConfigLine& line, const char* key, std::string& out) {
  char text[ConfigLine::kSize];
  if (!line.GetString(key, std::span<char>(text))) return false;
  out = text;
  return true;
}

bool ParseNumberedKey(const char* line, const char* prefix, std::int32_t& number, const char*& value) {
  const std::size_t length = std::strlen(prefix);
  if (std::strncmp(line, prefix, length) != 0) return false;
  const char* digits = line + length;
  // Asking for a digit here turns away a sign or a blank, which strtoll inside LeadingInt would
  // accept.
  if (*digits < '0' || *digits > '9') return false;
  const std::optional<std::int32_t> read = LeadingInt(digits);
  if (!read) return false;
  // LeadingInt does not tell where it stopped, so the digits are walked again to find the '='.
  // With the prefix FINISHPOSITION, the line FINISHPOSITION07=3 gives number 7 and a value that
  // points at the 3 inside line itself, so it lives only as long as that buffer.
  const char* equals = digits;
  while (*equals >= '0' && *equals <= '9') ++equals;
  if (*equals != '=') return false;
  number = *read;
  value = equals + 1;
  return true;
}

std::optional<std::int32_t> NumberAfter(const char* text, const char* marker) {
  const char* at = std::strstr(text, marker);
  if (at == nullptr) return std::nullopt;
  at += std::strlen(marker);
  if (*at < '0' || *at > '9') return std::nullopt;
  return LeadingInt(at);
}

std::optional<float> LeadingFloat(const char* text) {
  // strtof sets errno on a range error but does not clear it on success, so an older error would
  // otherwise be taken for one of this call.
  errno = 0;
  char* end = nullptr;
  const float value = std::strtof(text, &end);
  // strtof also reads the words inf and nan as numbers; isfinite turns those away.
  if (end == text || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int32_t> LeadingInt(const char* text) {
  errno = 0;
  char* end = nullptr;
  // The wider type lets 3000000000 parse as it stands, to be refused by the range test instead of
  // being cut to 32 bits.
  const long long value = std::strtoll(text, &end, 10);
  if (end == text || errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string OneDecimalText(float value) {
  // From 2^24 on a float has no fraction, so the text is its whole number;
  // written here in full, since the display form cuts long texts.
  constexpr float kWholeFloats = 16777216.0f;
  if (std::fabs(value) < kWholeFloats) return FormatOneDecimal(value, false);
  char text[64];
  // The largest float has 39 digits, so the text fits with its sign and terminator.
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
  return text;
}

std::string FileSafeText(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  for (const char c : text) {
    if (c != '"' && c != '\r' && c != '\n') safe.push_back(c);
  }
  return safe;
}

std::string BareOrQuotedText(std::string_view text) {
  const std::string safe = FileSafeText(text);
  // FileSafeText has already taken out inner double quotes, so the pair added here is the only one
  // in the result.
  return safe.empty() || ConfigLine::ReadsBackBare(safe) ? safe : "\"" + safe + "\"";
}
