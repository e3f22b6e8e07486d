/*
 * Compares, folds and cuts text without keeping any state. The words and stems it returns are
 * views into the caller's text, which must outlive them.
 */
#include "profile/content/contenttext.h"

#include "foundation/files/pathhelpers.h"
#include "foundation/text/textutil.h"

int CompareIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // As unsigned values, bytes from 0x80 up sort after ASCII; a signed char would put them first.
    const auto ca = static_cast<unsigned char>(AsciiToLower(a[i]));
    const auto cb = static_cast<unsigned char>(AsciiToLower(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // With a shared beginning the shorter text comes first: "car" before "Car2".
  return a.size() < b.size() ? -1 : 1;
}

std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = AsciiToLower(c);
  return folded;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiToUpper(c);
  return upper;
}

std::vector<std::string_view> SplitWords(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> words;
  std::size_t start = text.find_first_not_of(separators);
  while (start != std::string_view::npos) {
    const std::size_t end = text.find_first_of(separators, start);
    // Runs of separators give no empty words: " a,,b" yields "a" and "b".
    words.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = text.find_first_not_of(separators, end);
  }
  return words;
}

std::string Bounded(std::string_view text, std::size_t maxLength) { return std::string(text.substr(0, maxLength)); }

std::string_view FileStem(std::string_view path) {
  std::string_view name = PathFileName(path);
  // Only the last dot cuts: "a.b.veh" gives "a.b", and ".veh" gives an empty stem.
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}
