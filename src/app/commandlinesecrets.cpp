/*
 * Masks and reads the game password in one command-line text. Masking copies the text piece by
 * piece and puts stars in place of each value. Reading is stricter: it takes the first switch in
 * one exact spelling.
 */
#include "app/commandlinesecrets.h"

#include <algorithm>

#include "foundation/text/textutil.h"

namespace {

constexpr std::string_view kPasswordSwitch = "+password";
constexpr std::size_t kMaxPasswordLength = 15;

// The first place at or after `from` where the switch occurs, any case.
std::size_t FindSwitch(std::string_view text, std::size_t from) {
  const auto equal = [](char a, char b) { return AsciiToLower(a) == AsciiToLower(b); };
  if (from > text.size()) return std::string_view::npos;
  const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), kPasswordSwitch.begin(),
                                 kPasswordSwitch.end(), equal);
  return found == text.end() ? std::string_view::npos : static_cast<std::size_t>(found - text.begin());
}

}  // namespace

std::string MaskSecretsInCommandLine(std::string_view text) {
  std::string masked;
  masked.reserve(text.size());
  std::size_t done = 0;
  // done marks how much of the text is already copied or masked; it grows with each round, so the
  // search ends.
  for (std::size_t at; (at = FindSwitch(text, done)) != std::string_view::npos;) {
    std::size_t value = at + kPasswordSwitch.size();
    while (value < text.size() && (text[value] == ' ' || text[value] == '\t' || text[value] == '=')) ++value;
    masked.append(text.substr(done, value - done));
    done = value;
    if (value == text.size()) break;
    if (text[value] == '"') {
      const std::size_t close = text.find('"', value + 1);
      // The stars are the same three whatever the value's length, even for an empty pair of
      // quotes.
      masked += "\"***";
      if (close == std::string_view::npos) {
        done = text.size();
        break;
      }
      masked += '"';
      done = close + 1;
    } else {
      const std::size_t end = std::min(text.find_first_of(" \t", value), text.size());
      if (end > value) masked += "***";
      done = end;
    }
  }
  masked.append(text.substr(std::min(done, text.size())));
  return masked;
}

std::optional<std::string> CommandLinePassword(std::string_view text) {
  const std::size_t at = text.find("+password \"");
  if (at == std::string_view::npos) return std::nullopt;
  // The 2 skips the blank and the opening quote. From +password "abc" +host the cut to 15
  // characters leaves abc" +host, and the next quote ends it at abc.
  std::string_view value = text.substr(at + kPasswordSwitch.size() + 2, kMaxPasswordLength);
  value = value.substr(0, value.find('"'));
  return std::string(value);
}
