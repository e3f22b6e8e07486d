/*
 * Works on chat text without touching the network: it compares prefixes, builds the shown line,
 * looks for administration commands and splits a whisper into its target and message. Case folding
 * covers A to Z alone, so other bytes must match exactly.
 */
#include "net/session/chattext.h"

#include <algorithm>
#include <array>


namespace {

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

constexpr std::array<std::string_view, 11> kAdminCommands = {
    "/callvote kick", "/callvote ban", "/admin",      "/editgrid",    "/changelaps", "/setmass",
    "/addpenalty",    "/subpenalty",   "/throwyellow", "/racelength", "/unthrottle"};

}  // namespace

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Folded(text[i]) != Folded(prefix[i])) return false;
  }
  return true;
}

std::string FormatChatLine(const char* name, std::string_view text, std::size_t size) {
  if (text.empty() || size == 0) return {};
  std::string line = std::string(name != nullptr ? name : "") + ": ";
  line.append(text);
  // The size counts a terminating zero, so a size of 10 leaves 9 characters for name, separator
  // and text together.
  if (line.size() > size - 1) line.resize(size - 1);
  return line;
}

bool IsAdminCommand(std::string_view text) {
  for (std::string_view command : kAdminCommands) {
    if (text.find(command) != std::string_view::npos) return true;
  }
  return false;
}

int WhisperTarget(std::string_view line, const std::vector<std::string>& names, std::string& message) {
  std::string_view rest = line;
  // The numbers are the lengths of "/whisper" and "/w"; the minimum keeps a shorter line from
  // being cut past its end.
  rest.remove_prefix(std::min<std::size_t>(rest.size(), StartsWithNoCase(rest, "/whisper") ? 8 : 2));
  rest = SkipBlanks(rest);
  int chosen = -1;
  std::size_t best = 0;
  for (std::size_t n = 0; n < names.size(); ++n) {
    const std::string& name = names[n];
    std::size_t count = 0;
    while (count < rest.size() && count < name.size() && Folded(rest[count]) == Folded(name[count])) ++count;
    // A strict comparison keeps the earlier of two equal names. For "anna hi" with "Ann" and
    // "Anna" the counts are 3 and 4, so index 1 is chosen and "hi" remains.
    if (count > best) {
      best = count;
      chosen = static_cast<int>(n);
    }
  }
  if (chosen < 0) return -1;
  message = std::string(SkipBlanks(rest.substr(best)));
  return chosen;
}
