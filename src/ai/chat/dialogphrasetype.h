#pragma once
// DialogPhraseType: one named type of the phrase table: its lines of
// alternatives in file order, and the phrase built for it last.
#include <string>
#include <vector>

#include "foundation/base/randgenerator.h"

class DialogPhraseType {
 public:
  explicit DialogPhraseType(std::string typeName) : name(std::move(typeName)) {}

  // Splits a line into its choices: every stretch of text closed by a double
  // quote is one choice (an empty stretch counts), whatever trails the final
  // quote is ignored, and a line with no quote at all gives no choice.
  void AddLine(const char* text);
  // One alternative of every line (rand's draw modulo the line's count),
  // joined; lines without alternatives add nothing.
  const std::string& BuildPhrase(RandGenerator& rand);

  std::string name;
  std::vector<std::vector<std::string>> lines;
  std::string phrase;
};
