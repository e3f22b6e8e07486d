/*
 * Decides whether class words satisfy a filter expression, and which role each known word has in
 * it. Both jobs share one walker that splits the filter and hands over each word with the role
 * then in force. For example, "GT3 & EU !OLD" gives GT3 as OR, EU as AND and OLD as NOT, so the
 * class text "EU" passes through its AND word alone.
 */
#include "profile/content/matchfilter.h"

#include <string_view>

#include "profile/content/contenttext.h"

namespace {

constexpr std::string_view kFilterSeparators = " ,\t|&!";
constexpr std::string_view kClassSeparators = " ,\t";

// Walks the filter's words with their roles: visit(word, role) for every word
// that is not a role word.
template <typename Visit>
void ForEachFilterWord(std::string_view filter, Visit visit) {
  FilterRole role = kFilterOr;
  std::size_t at = 0;
  while (at < filter.size()) {
    // The characters before the word set the role; the last one wins.
    for (; at < filter.size() && kFilterSeparators.find(filter[at]) != std::string_view::npos; ++at) {
      if (filter[at] == '!') role = kFilterNot;
      if (filter[at] == '&') role = kFilterAnd;
      if (filter[at] == '|') role = kFilterOr;
    }
    if (at >= filter.size()) break;
    // The last word has no separator after it, so npos is brought down to the text's length.
    const std::size_t end = std::min(filter.find_first_of(kFilterSeparators, at), filter.size());
    const std::string_view word = filter.substr(at, end - at);
    at = end;
    // The colon is no separator: "NOT: OLD" sets a role, while "NOT:OLD" is one ordinary word.
    if (CompareIgnoringCase(word, "OR:") == 0) {
      role = kFilterOr;
    } else if (CompareIgnoringCase(word, "AND:") == 0) {
      role = kFilterAnd;
    } else if (CompareIgnoringCase(word, "NOT:") == 0) {
      role = kFilterNot;
    } else {
      visit(word, role);
    }
  }
}

}  // namespace

bool MatchFilter(const char* classText, const char* filterText) {
  std::vector<std::string_view> classWords = SplitWords(classText != nullptr ? classText : "", kClassSeparators);
  if (classWords.size() > static_cast<std::size_t>(kMaxFilterWords)) classWords.resize(kMaxFilterWords);

  auto matches = [&classWords](std::string_view word) {
    // Without class words even "*" fails.
    if (classWords.empty()) return false;
    if (word == "*") return true;
    for (std::string_view classWord : classWords) {
      if (CompareIgnoringCase(word, classWord) == 0) return true;
    }
    return false;
  };

  int orCount = 0, andCount = 0, notCount = 0;
  bool orMatched = false, allAndMatched = true, notMatched = false;
  ForEachFilterWord(filterText != nullptr ? filterText : "", [&](std::string_view word, FilterRole role) {
    switch (role) {
      case kFilterOr:
        if (orCount++ < kMaxFilterWords && !orMatched) orMatched = matches(word);
        break;
      case kFilterAnd:
        if (andCount++ < kMaxFilterWords && allAndMatched) allAndMatched = matches(word);
        break;
      default:
        if (notCount++ < kMaxFilterWords && !notMatched) notMatched = matches(word);
        break;
    }
  });
  // The count is needed because allAndMatched starts true; a filter that is empty or has only NOT
  // words therefore passes nothing.
  const bool passed = orMatched || (andCount > 0 && allAndMatched);
  return passed && !notMatched;
}

void MarkFilterWords(const char* filterText, std::vector<std::int32_t>& marks, const std::vector<std::string>& words) {
  marks.assign(words.size(), kFilterUnused);
  ForEachFilterWord(filterText != nullptr ? filterText : "", [&](std::string_view word, FilterRole role) {
    for (std::size_t i = 0; i < words.size(); ++i) {
      // A later mention overwrites an earlier one, so "A !A" leaves A marked kFilterNot.
      if (CompareIgnoringCase(word, words[i]) == 0) marks[i] = role;
    }
  });
}
