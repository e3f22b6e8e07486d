#pragma once
// DialogPhraseType: one named type of the phrase table: its lines of
// alternatives in file order, and the phrase built for it last.
#include <string>
#include <vector>

#include "foundation/base/randgenerator.h"

class DialogPhraseType {
 public:
  explicit DialogPhraseType(std::string typeName) : name(std::move(typeName)) {}

  // Adds a line of alternatives: the text cut at every double quote, each
  // piece that ends at a quote one alternative (empty ones too), the text
  // after the last quote dropped. A line without quotes adds no alternative.
  void AddLine(const char* text);
  // One alternative of every line (rand's draw modulo the line's count),
  // joined; lines without alternatives add nothing.
  const std::string& BuildPhrase(RandGenerator& rand);

  std::string name;
  std::vector<std::vector<std::string>> lines;
  std::string phrase;
};
