#pragma once
// Text helpers shared by the content lists: case-folded comparison (ASCII),
// word splitting, bounded copies into the lists' text fields and the list
// order that keeps equal entries last-first.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Longest vehicle or scene file name (with extension) that gets listed;
// longer ones are left out.
constexpr std::size_t kMaxContentFileName = 23;

// Separators of class words: blank, comma, tab and line ends.
constexpr std::string_view kWordSeparators = " ,\t\r\n";

// <0, 0, >0 like strcmp, letters folded to lower case.
int CompareIgnoringCase(std::string_view a, std::string_view b);
inline bool LessIgnoringCase(std::string_view a, std::string_view b) { return CompareIgnoringCase(a, b) < 0; }
// The text folded to lower case: a key for hashed look-ups that ignore case.
std::string FoldCase(std::string_view text);
std::string UpperCase(std::string_view text);

// The words of text between any of the separators, in order.
std::vector<std::string_view> SplitWords(std::string_view text, std::string_view separators = kWordSeparators);

// At most maxLength characters of text: the bounded form of a fixed text field.
std::string Bounded(std::string_view text, std::size_t maxLength);

// The path's file name without its extension (PathFileName, cut at its last '.').
std::string_view FileStem(std::string_view path);

// Sorts so that entries that compare equal come out in reverse of their
// order before the sort: the order the program's list sort gives them.
template <typename T, typename Less>
void SortEqualLaterFirst(std::vector<T>& items, Less less) {
  std::reverse(items.begin(), items.end());
  std::stable_sort(items.begin(), items.end(), less);
}
