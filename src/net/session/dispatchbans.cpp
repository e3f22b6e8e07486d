#include "net/session/dispatchbans.h"

namespace {
constexpr std::size_t kComparedCharacters = 16;

// Groups of `address` reached while its characters equal `banned`: each '.'
// passed and the end of the text count one.
int MatchingGroups(const std::string& banned, const std::string& address) {
  int groups = 0;
  for (std::size_t i = 0; i < kComparedCharacters; ++i) {
    const char a = i < address.size() ? address[i] : '\0';
    const char b = i < banned.size() ? banned[i] : '\0';
    if (a != b) break;
    if (a == '.' || a == '\0') ++groups;
    if (a == '\0') break;
  }
  return groups;
}
}  // namespace

int BanScore(const BanEntry& ban, const std::string& address, const std::string& name, std::int32_t identity) {
  int score = MatchingGroups(ban.address, address);
  if (ban.name == name) score += 2;
  if (ban.identity == identity) score += 2;
  return score;
}
