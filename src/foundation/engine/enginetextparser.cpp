/*
 * Cuts an attached text into normalised lines and answers key lookups on the current one. Attach
 * sets the cursor; ReadLine copies one line into the buffer, moves on and classifies it. The
 * getters search that buffer, so they must run before the next ReadLine. LookUp puts a found value
 * into work, where the getters split or parse it, and the next successful lookup overwrites it.
 * FindKey reads the line directly and leaves work alone.
 */
#include "foundation/engine/enginetextparser.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "foundation/engine/enginefiledata.h"
#include "foundation/engine/enginetext.h"
#include "foundation/text/textutil.h"

namespace {

constexpr int kMaxPieces = 8;

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool KeyIs(std::string_view key, const char* name) {
  return StrIEqual(std::string(TrimBlanks(key)).c_str(), name);
}

// The pieces of text between any of the delimiters (empty pieces skipped), at
// most kMaxPieces, each in upper case and cut at its first ")".
std::vector<std::string> SplitPieces(std::string_view text, std::string_view delimiters) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // With "(," as delimiters, "(3,abc),x" gives "3", "ABC" and "X". Blanks around a piece stay in
  // it.
  while (start < text.size() && static_cast<int>(pieces.size()) < kMaxPieces) {
    start = text.find_first_not_of(delimiters, start);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find_first_of(delimiters, start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(start, end - start);
    // Cut after the empty pieces were skipped, so a lone ")" still counts as a piece: "(a,)" gives
    // "A" and an empty text.
    piece = piece.substr(0, piece.find(')'));
    pieces.push_back(UpperCaseAscii(piece));
    start = end;
  }
  return pieces;
}

// Stores the pieces in the outputs in order (a null output skips its piece).
void StorePieces(const std::vector<std::string>& pieces, std::initializer_list<std::string*> outs) {
  auto out = outs.begin();
  for (std::size_t i = 0; i < pieces.size() && out != outs.end(); ++i, ++out) {
    if (*out != nullptr) **out = pieces[i];
  }
}

// A decimal integer at text (leading blanks and a sign allowed; none reads as
// 0), held within the int range; text moves past it.
int ParseInt(const char*& text) {
  char* end = nullptr;
  // Overflow saturates at the long long limits and the clamp then brings it into int, so
  // 99999999999 reads as 2147483647. Without digits, end is the starting point and text stays
  // where it was.
  const long long value = std::strtoll(text, &end, 10);
  text = end;
  return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float ParseFloat(const char*& text) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  text = end;
  // Tested before the clamp, whose comparisons are all false for a NaN and would let it through.
  if (value != value) return 0.0f;  // "nan" is no number the engine can use
  // An overflowing text such as "1e999" arrives as infinity and leaves as the largest finite
  // float.
  return static_cast<float>(std::clamp<double>(value, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max()));
}

// Upper-cases the keys of a content line: everything up to each "=". Values
// keep their case: the one value of a line with a single "=" is all of the
// rest; otherwise a value is the blank-delimited (or quoted) token after the
// "=" and its leading blanks.
void UpperCaseKeys(std::string& text) {
  // "name=Big Rock" changes to "NAME=Big Rock", while in "a=Big b=Rock" both keys are raised and
  // both values stay.
  const bool singleKey = std::count(text.begin(), text.end(), '=') == 1;
  std::size_t i = 0;
  while (i < text.size()) {
    for (; i < text.size() && text[i] != '='; ++i) text[i] = AsciiToUpper(text[i]);
    if (i >= text.size() || singleKey) return;
    ++i;
    while (i < text.size() && text[i] == ' ') ++i;
    // Blanks and "=" inside quotes belong to the value; after an unclosed quote the rest of the
    // line is left alone.
    if (i < text.size() && text[i] == '"') {
      i = text.find('"', i + 1);
      if (i == std::string::npos) return;
      ++i;
    }
    while (i < text.size() && text[i] != ' ') ++i;
  }
}

}  // namespace

void EngineTextParser::Attach(const EngineFileData& file) {
  text = file.Text();
  size = file.size;
  position = 0;
  state = 0;
}

std::int32_t EngineTextParser::ReadLine() {
  // Also covers a parser that was never attached. At the end the position stays put, so further
  // calls keep returning kEnd.
  if (text == nullptr || position < 0 || position >= size) {
    line[0] = '\0';
    state = kEnd;
    return state;
  }
  const std::string_view rest(text + position, static_cast<std::size_t>(size - position));
  const std::size_t lineFeed = rest.find('\n');
  std::string_view raw = rest.substr(0, lineFeed);
  // Moves by the uncut length, so the tail of an overlong line is dropped and not read as the next
  // line.
  position += static_cast<std::int32_t>(lineFeed == std::string_view::npos ? rest.size() : lineFeed + 1);
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  raw = raw.substr(0, kLineSize - 1);
  raw.copy(line, raw.size());
  line[raw.size()] = '\0';
  state = Normalise();
  return state;
}

std::int32_t EngineTextParser::Normalise() {
  std::string_view view(line);
  while (!view.empty() && (view.front() == ' ' || view.front() == '\t')) view.remove_prefix(1);
  // The first "//" ends the line, even within quotes; without one, find gives npos and the view
  // stays whole.
  view = view.substr(0, view.find("//"));
  while (!view.empty() && view.back() == ' ') view.remove_suffix(1);
  std::string normal(view);

  std::int32_t kind = kContent;
  if (normal.empty()) {
    // Blank lines are reported as comments too.
    kind = kComment;
  } else if (normal.back() == ' ' || normal.back() == '}') {
    // Such a line skips the upper-casing and blank squeezing below, so its text keeps its case.
    kind = kBlockEnd;
  } else {
    UpperCaseKeys(normal);
    std::string squeezed;
    for (char c : normal) {
      // Looks at the last character kept, so "(1,  2)" becomes "(1,2)" and two blanks become one.
      // The empty test guards back().
      if (c == ' ' && !squeezed.empty() && (squeezed.back() == ',' || squeezed.back() == ' ')) continue;
      squeezed += c;
    }
    normal = std::move(squeezed);
  }
  // Normalising never lengthens the text, so it fits back into the buffer it came from.
  std::memcpy(line, normal.c_str(), normal.size() + 1);
  return kind;
}

bool EngineTextParser::LookUp(const char* name, bool multiPairOnly) {
  if (name == nullptr) return false;
  const std::string_view content(line);
  std::string_view value;
  bool found = false;
  // With "NAME=Big Rock" this form yields "Big Rock"; taken as pairs, the same line yields just
  // "Big".
  if (!multiPairOnly && std::count(content.begin(), content.end(), '=') == 1) {
    const std::size_t equals = content.find('=');
    found = KeyIs(content.substr(0, equals), name);
    value = TrimBlanks(content.substr(equals + 1));
  } else {
    std::size_t i = 0;
    while (!found && i < content.size()) {
      const std::size_t equals = content.find('=', i);
      if (equals == std::string_view::npos) break;
      const std::string_view key = content.substr(i, equals - i);
      std::size_t start = content.find_first_not_of(' ', equals + 1);
      if (start == std::string_view::npos) start = content.size();
      std::size_t end = start;
      // A quoted value runs to its closing quote, blanks included, and keeps its quotes in work.
      if (end < content.size() && content[end] == '"') {
        end = content.find('"', end + 1);
        end = end == std::string_view::npos ? content.size() : end + 1;
      }
      // For the last pair find gives npos, the largest size, so the minimum picks the end of the
      // line.
      end = std::min(content.find(' ', end), content.size());
      value = content.substr(start, end - start);
      found = KeyIs(key, name);
      i = end;
    }
  }
  // A miss leaves work and token at the previous value.
  if (!found) return false;
  // The value is part of line and work is equally large, so the text and its zero fit.
  value.copy(work, value.size());
  work[value.size()] = '\0';
  token = work;
  return true;
}

bool EngineTextParser::FindKey(const char* name, std::string* out, char separator) {
  if (name == nullptr) return false;
  const std::string_view content(line);
  const std::size_t at = content.find(separator != 0 ? separator : '=');
  if (at == std::string_view::npos || !KeyIs(content.substr(0, at), name)) return false;
  std::string_view value = content.substr(at + 1);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.front() == '"') value.remove_prefix(1);
  // NAME="Big Rock" gives Big Rock; without a closing quote the whole remainder is taken.
  if (out != nullptr) *out = std::string(value.substr(0, value.find('"')));
  return true;
}

int EngineTextParser::GetValues(const char* name, std::initializer_list<std::string*> outs) {
  if (!LookUp(name, false)) return 0;
  const std::vector<std::string> pieces = SplitPieces(work, "(,");
  StorePieces(pieces, outs);
  // Counts pieces that had no output as well, so the result can exceed the number of outputs.
  return static_cast<int>(pieces.size());
}

int EngineTextParser::GetStrings(const char* name, std::string* text1, std::string* text2, int* int1, int* int2,
                                 std::string* text3) {
  if (!LookUp(name, false)) return 0;
  if (text1 == nullptr || text2 == nullptr) return 1;
  const std::vector<std::string> pieces = SplitPieces(work, "(,");
  // Cleared up front so that an early return leaves no text of an earlier line behind.
  text1->clear();
  text2->clear();
  if (text3 != nullptr) text3->clear();
  const std::size_t count = pieces.size();
  if (count < 1) return 1;
  *text1 = pieces[0];
  if (count < 2) return 1;
  *text2 = pieces[1];
  if (count < 3 || int1 == nullptr) return 1;
  const char* number = pieces[2].c_str();
  *int1 = ParseInt(number);
  // "(A,B,5)" therefore gives 5 and 0, while with fewer than three pieces both numbers keep the
  // caller's values.
  if (int2 != nullptr) *int2 = 0;
  if (count < 4 || int2 == nullptr) return 1;
  number = pieces[3].c_str();
  *int2 = ParseInt(number);
  if (count < 5 || text3 == nullptr) return 1;
  *text3 = pieces[4];
  return 1;
}

int EngineTextParser::GetIntAndStrings(const char* name, int* value, std::initializer_list<std::string*> texts) {
  // As a pair, the value ends at its first blank; lists survive this because ReadLine has removed
  // the blanks after commas.
  if (!LookUp(name, true)) return 0;
  const char* rest = work;
  if (*rest != '\0') ++rest;  // the opening parenthesis
  if (value != nullptr) {
    *value = ParseInt(rest);
    if (*rest != '\0') ++rest;
  }
  // For "(3,A,B)" the rest is now "A,B)", which gives two texts and the result 3. Without a value
  // output, "3" would be the first text.
  const std::vector<std::string> pieces = SplitPieces(rest, ",");
  StorePieces(pieces, texts);
  return 1 + static_cast<int>(pieces.size());
}

template <typename T, typename Parse>
int EngineTextParser::ReadNumbers(const char* name, T* const (&targets)[4], Parse parse) {
  // The first null target ends the list, even if later ones are given.
  int wanted = 0;
  while (wanted < 4 && targets[wanted] != nullptr) ++wanted;
  if (!LookUp(name, true)) return 0;
  // With skipSeparators on, a single number must be written "(5)" too, as its first character is
  // stepped over; a bare "5" needs the switch off.
  const bool skip = skipSeparators || wanted > 1;
  const char* cursor = work;
  if (skip && *cursor != '\0') ++cursor;
  // Given "(1,2)" and three targets, the cursor reaches the closing zero after the 2 and stays
  // there, so the third target gets 0 and the result is still 4.
  for (int i = 0; i < wanted; ++i) {
    *targets[i] = parse(cursor);
    if (skip && *cursor != '\0') ++cursor;
  }
  return 1 + wanted;
}

int EngineTextParser::GetInts(const char* name, int* p1, int* p2, int* p3, int* p4) {
  int* const targets[4] = {p1, p2, p3, p4};
  return ReadNumbers(name, targets, ParseInt);
}

int EngineTextParser::GetFloats(const char* name, float* p1, float* p2, float* p3, float* p4) {
  float* const targets[4] = {p1, p2, p3, p4};
  return ReadNumbers(name, targets, ParseFloat);
}
