#pragma once
// Filter expressions over class words: which vehicles and tracks belong
// together.
//
// A filter is a list of words, each in one of three roles. The role starts as
// OR and changes before a word: "!" makes it NOT, "&" AND, "|" OR (the last
// such character between two words wins), and the words "OR:", "AND:" and
// "NOT:" set it too. A role stays in force for every following word until it
// changes. A class text passes when one OR word matches, or else when there
// are AND words and all of them match; and then only when no NOT word
// matches. A word matches when the class text has at least one word and the
// filter word is "*" or equals one of its words (case ignored).
#include <cstdint>
#include <string>
#include <vector>

// Roles of a filter word, as MarkFilterWords stores them.
enum FilterRole : std::int32_t { kFilterUnused = 0, kFilterOr = 1, kFilterAnd = 2, kFilterNot = 4 };

// At most this many words of each role and class words take part.
constexpr int kMaxFilterWords = 4095;

// Whether the class text (words between blanks, commas and tabs) passes the
// filter. Null texts count as "".
bool MatchFilter(const char* classText, const char* filterText);

// Resizes marks to words and sets each mark to the role that its word (case
// ignored) has in the filter; 0 for words the filter does not name.
void MarkFilterWords(const char* filterText, std::vector<std::int32_t>& marks, const std::vector<std::string>& words);
