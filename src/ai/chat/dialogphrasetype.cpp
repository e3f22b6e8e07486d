/*
 * Stores each line as a list of alternatives and joins one pick from each into phrase, which the
 * next build overwrites.
 */
#include "ai/chat/dialogphrasetype.h"

#include <string_view>

void DialogPhraseType::AddLine(const char* text) {
  std::vector<std::string> alternatives;
  std::string_view rest = text != nullptr ? std::string_view(text) : std::string_view{};
  for (std::size_t quote = rest.find('"'); quote != std::string_view::npos; quote = rest.find('"')) {
    alternatives.emplace_back(rest.substr(0, quote));
    rest.remove_prefix(quote + 1);
  }
  lines.push_back(std::move(alternatives));
}

const std::string& DialogPhraseType::BuildPhrase(RandGenerator& rand) {
  phrase.clear();
  for (const std::vector<std::string>& line : lines) {
    if (line.empty()) continue;
    // The cast comes before the modulo, so even a negative draw gives a valid index; 7 with three
    // alternatives picks index 1.
    phrase += line[static_cast<std::size_t>(rand.Next()) % line.size()];
  }
  return phrase;
}
