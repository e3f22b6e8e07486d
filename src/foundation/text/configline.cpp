/*
 * Turns one text line into typed values. Normalise first cleans the line in place, and the getters
 * then look up a key in it. FindKey serves the numeric getters and GetStringPair with a value that
 * ends at a blank, while GetString takes the first pair with its blanks. Both leave line unchanged
 * and put their result in work, so several getters can be asked in turn, but a later call may
 * overwrite the text that value points to.
 */
#include "foundation/text/configline.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "foundation/text/string.h"
#include "foundation/text/textutil.h"

namespace {

constexpr int kMaxValues = 8;

// The zero byte is not a blank, so loops that skip blanks stop at the end of the text.
bool IsBlank(char c) { return c != '\0' && kConfigBlanks.find(c) != std::string_view::npos; }

// Reads one number at p (leading blanks and a "+" allowed, as scanf does) and
// moves p past it. False for no number, one out of range or a non-finite one.
template <typename T>
bool ParseNumber(const char*& p, T& out) {
  const char* at = p;
  while (IsBlank(*at)) ++at;
  // std::from_chars takes no leading "+", so it is skipped here. The test of the next character
  // keeps "+-5" from reading as -5.
  if (*at == '+' && at[1] != '-' && at[1] != '+') ++at;
  const char* end = at + std::strlen(at);
  T parsed{};
  const auto [next, error] = std::from_chars(at, end, parsed);
  // On failure neither p nor out has changed, so the caller's target keeps its value.
  if (error != std::errc() || next == at) return false;
  if constexpr (std::is_floating_point_v<T>) {
    // std::from_chars accepts "inf" and "nan" as floating-point numbers, so they are turned away
    // here.
    if (!std::isfinite(parsed)) return false;
  }
  out = parsed;
  p = next;
  return true;
}

// Reads up to count numbers in the form "(n1,n2,...,ncount)" (parenthesised)
// or a bare "n1" (count 1); returns how many were read before the text
// stopped matching the form.
template <typename T>
int ParseList(const char* p, T* values, int count, bool parenthesised) {
  // Reading stops once count numbers are in: "(1,2,3)" asked for two gives 1 and 2. For integers
  // "(2.5,3)" gives one number, 2, because "." stands where a comma must be.
  if (parenthesised) {
    if (*p != '(') return 0;
    ++p;
  }
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      if (*p != ',') return i;
      ++p;
    }
    if (!ParseNumber(p, values[i])) return i;
  }
  return count;
}

// The numbers of a value: the parenthesised form, and for one value the bare
// form when that fails.
template <typename T>
int ParseValues(const char* text, T* values, int count) {
  const int read = ParseList(text, values, count, true);
  // "5" reads as a single number, but asked for two values it gives 0, since a list needs its
  // parenthesis.
  if (read == 0 && count == 1) return ParseList(text, values, count, false);
  return read;
}

// How many values the caller wants: index of the last non-null target + 1.
template <typename Target>
int CountAsked(std::span<Target* const> targets) {
  // Targets p1, null, p3, null give 3: the null in the middle still takes up a place in the list.
  int count = static_cast<int>(targets.size());
  while (count > 0 && targets[static_cast<std::size_t>(count - 1)] == nullptr) --count;
  return count;
}

// The key text[0, length) equals name, without regard to case.
bool KeyEquals(const char* text, std::size_t length, const char* name) {
  // Comparing lengths first keeps name[i] inside name in the loop below.
  if (std::strlen(name) != length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (AsciiToLower(text[i]) != AsciiToLower(name[i])) return false;
  }
  return true;
}

void CopyUpper(std::span<char> out, const char* text) {
  if (out.empty()) return;
  // The size is reduced by one to leave room for the closing zero; the empty check above keeps
  // this from going below zero.
  const int copied = StrCopyN(out.data(), text, static_cast<int>(out.size() - 1));
  for (int i = 0; i < copied; ++i) out[static_cast<std::size_t>(i)] = AsciiToUpper(out[static_cast<std::size_t>(i)]);
}

}  // namespace

// Reads and writes the same buffer; write never gets ahead of read, because each character adds at
// most one. "Mass=( 1, 2 ) // x" becomes "MASS=(1,2)" and gives kContent.
int ConfigLine::Normalise() {
  line[kSize - 1] = '\0';
  const char* read = line;
  while (IsBlank(*read)) ++read;

  char* write = line;
  bool quoted = false;
  bool comment = false;
  int depth = 0;
  char previous = '\0';
  for (; *read != '\0'; previous = *read++) {
    const char c = *read;
    if (c == '"') quoted = !quoted;
    // Inside quotes everything is copied as it is, so "//", blanks and lower case survive there.
    // The closing quote has already switched quoted off and takes the normal path below.
    if (quoted) {
      *write++ = c;
      continue;
    }
    if (c == '\r' || c == '\n') continue;
    // previous is the character last read, not last written, so "/ /" is no comment even inside
    // parentheses, where the blank is dropped.
    if (c == '/' && previous == '/') {
      --write;  // the first slash, kept a character ago
      comment = true;
      break;
    }
    if (c == '(') ++depth;
    if (c == ')') --depth;
    // A ")" without its "(" makes depth -1, and blanks are dropped then too.
    if (depth != 0 && IsBlank(c)) continue;
    *write++ = AsciiToUpper(c);
  }
  while (write > line && IsBlank(write[-1])) --write;
  *write = '\0';

  const bool empty = write == line;
  // Tested before the block end, so "} // end" counts as content and not as kBlockEnd.
  if (comment) return empty ? kComment : kContent;
  if (empty) return kEmpty;
  if (write[-1] == '}') return kBlockEnd;
  for (const char* p = line; *p != '\0'; ++p) {
    if (!IsBlank(*p)) return kContent;
  }
  return kNoWord;
}

void ConfigLine::CopyToWork() {
  std::memcpy(work, line, sizeof work);
  work[kSize - 1] = '\0';
}

bool ConfigLine::ReadsBackBare(std::string_view text) {
  // An empty value is refused because GetString reports it as missing.
  if (text.empty() || IsBlank(text.back())) return false;
  if (text.find("//") != std::string_view::npos) return false;
  // One parenthesis anywhere rules out blanks in the whole text, even before it, so "A (B)" is
  // refused although Normalise would keep that blank.
  const bool parenthesised = text.find_first_of("()") != std::string_view::npos;
  for (const char c : text) {
    if (c == '"' || c == '\r' || c == '\n' || AsciiToUpper(c) != c) return false;
    if (parenthesised && IsBlank(c)) return false;
  }
  return true;
}

bool ConfigLine::IsKey(const char* text) const { return text != nullptr && StrIEqual(line, text); }

// The bound keeps the count inside the buffer even if the caller filled line without a closing
// zero.
std::size_t ConfigLine::LineLength() const { return strnlen(line, kSize - 1); }

// The line is read where it is; only the value found is copied into `work`,
// at its own place there.
bool ConfigLine::FindKey(const char* name) {
  value = nullptr;
  if (name == nullptr) return false;
  const std::size_t length = LineLength();
  std::size_t key = 0;
  // Each round takes one pair and moves on past its value. For B in "A=1 B=2", the first round
  // compares "A" and moves key to 4; the second finds "=" at 5 and the value at 6.
  for (;;) {
    const void* at = std::memchr(line + key, '=', length - key);
    if (at == nullptr) return false;
    const auto equals = static_cast<std::size_t>(static_cast<const char*>(at) - line);
    // The key is everything up to the "=", so in "A =1" it is "A" with a blank and does not match
    // "A".
    const bool found = KeyEquals(line + key, equals - key, name);
    std::size_t start = equals + 1;
    while (start < length && IsBlank(line[start])) ++start;
    std::size_t end = start;
    while (end < length && !IsBlank(line[end])) ++end;
    if (found) {
      if (end == start) return false;
      // The value sits at the same offset in work as in line, so it fits with its closing zero:
      // end is at most kSize - 1.
      std::memcpy(work + start, line + start, end - start);
      work[end] = '\0';
      value = work + start;
      return true;
    }
    key = end;
    while (key < length && IsBlank(line[key])) ++key;
  }
}

char* ConfigLine::FirstPairString(const char* name) {
  if (name == nullptr) return nullptr;
  const std::size_t length = LineLength();
  const void* at = std::memchr(line, '=', length);
  if (at == nullptr) return nullptr;
  const auto equals = static_cast<std::size_t>(static_cast<const char*>(at) - line);
  if (!KeyEquals(line, equals, name)) return nullptr;
  // The whole line is copied because this value may contain blanks and run to the line's end.
  CopyToWork();
  char* start = work + equals + 1;
  while (*start == '"') ++start;
  // NAME="Red Car" X=1 gives Red Car; without a quote the value would run on through later pairs.
  if (char* quote = std::strchr(start, '"')) *quote = '\0';
  if (*start == '\0') return nullptr;
  value = start;
  return start;
}

bool ConfigLine::GetString(const char* name, std::span<char> out) {
  const char* text = FirstPairString(name);
  if (text == nullptr) return false;
  // With an empty out the call only tells whether the key has a value.
  if (!out.empty()) StrCopyN(out.data(), text, static_cast<int>(out.size() - 1));
  return true;
}

bool ConfigLine::GetString(const char* name, String& out) {
  const char* text = FirstPairString(name);
  if (text == nullptr) return false;
  out.Set(text);
  return true;
}

template <typename T, typename Target>
bool ConfigLine::GetNumbers(const char* name, std::span<Target* const> targets) {
  const int count = CountAsked(targets);
  // Without a target there is nothing to read, so the result is false even if the key is present.
  if (count == 0 || !FindKey(name)) return false;
  // kMaxValues must be at least the largest number of targets a getter passes, which is eight in
  // the Long forms.
  T values[kMaxValues] = {};
  const int read = ParseValues(value, values, count);
  for (int i = 0; i < read; ++i) {
    // Null targets are skipped but their numbers were still read, so later targets get the right
    // ones.
    if (Target* target = targets[static_cast<std::size_t>(i)]) *target = static_cast<Target>(values[i]);
  }
  return read == count;
}

bool ConfigLine::GetInts(const char* name, std::int32_t* p1, std::int32_t* p2, std::int32_t* p3, std::int32_t* p4) {
  std::int32_t* const targets[] = {p1, p2, p3, p4};
  return GetNumbers<std::int32_t, std::int32_t>(name, std::span<std::int32_t* const>(targets));
}

bool ConfigLine::GetBools(const char* name, bool* b1, bool* b2, bool* b3, bool* b4) {
  bool* const targets[] = {b1, b2, b3, b4};
  // Values are parsed as integers, so 2 gives true, while a word such as TRUE does not read.
  return GetNumbers<std::int32_t, bool>(name, std::span<bool* const>(targets));
}

bool ConfigLine::GetFloats(const char* name, float* p1, float* p2, float* p3, float* p4) {
  float* const targets[] = {p1, p2, p3, p4};
  return GetNumbers<float, float>(name, std::span<float* const>(targets));
}

bool ConfigLine::GetFloatsLong(const char* name, float* p1, float* p2, float* p3, float* p4, float* p5, float* p6,
                               float* p7, float* p8) {
  float* const targets[] = {p1, p2, p3, p4, p5, p6, p7, p8};
  return GetNumbers<float, float>(name, std::span<float* const>(targets));
}

bool ConfigLine::GetDoubles(const char* name, double* p1, double* p2, double* p3, double* p4) {
  double* const targets[] = {p1, p2, p3, p4};
  return GetNumbers<double, double>(name, std::span<double* const>(targets));
}

bool ConfigLine::GetDoublesLong(const char* name, double* p1, double* p2, double* p3, double* p4, double* p5,
                                double* p6, double* p7, double* p8) {
  double* const targets[] = {p1, p2, p3, p4, p5, p6, p7, p8};
  return GetNumbers<double, double>(name, std::span<double* const>(targets));
}

bool ConfigLine::GetDoublesModified(const char* name, double* p1, double* p2, double* p3, double* p4) {
  if (name == nullptr) return false;
  const std::size_t nameLength = std::strlen(name);
  // key below must hold the name, one operator and the closing zero, so the name may take at most
  // kSize - 2 characters.
  if (nameLength > static_cast<std::size_t>(kSize - 2)) return false;
  char start[kSize];
  StrCopyN(start, line, static_cast<int>(nameLength));
  if (!StrIEqual(start, name)) return false;
  // A plain key is tried first and replaces the values; operators are looked for only without it.
  if (FindKey(name)) return GetDoubles(name, p1, p2, p3, p4);

  double* const targets[] = {p1, p2, p3, p4};
  const int count = CountAsked(std::span<double* const>(targets));
  if (count == 0) return false;
  char key[kSize];
  StrCopyN(key, name, kSize - 2);
  for (const char operation : {'+', '*', '-', '/'}) {
    key[nameLength] = operation;
    key[nameLength + 1] = '\0';
    // The operator is part of the key text: in "MASS+=10" the text before "=" is "MASS+". With a
    // target of 50 this gives 60.
    if (!FindKey(key)) continue;
    // The values that parsed adjust their targets; a target whose value is
    // missing stays as it was. Found is true, however many parsed.
    double read[4] = {};
    const int got = ParseValues(value, read, count);
    bool applied = true;
    for (int i = 0; i < got; ++i) {
      double* target = targets[i];
      if (target == nullptr) continue;
      const double result = CombineModified(operation, *target, read[i]);
      // Each target is checked on its own, so one bad result does not undo or stop the others.
      if (std::isfinite(result)) {
        *target = result;
      } else {
        applied = false;  // a division by zero, or a result out of range
      }
    }
    return applied;
  }
  return false;
}

bool ConfigLine::GetStringPair(const char* name, std::span<char> out1, std::span<char> out2) {
  // The parts are cut inside work, so line stays whole for later getters.
  if (!FindKey(name)) return false;
  // The value's non-empty parts between commas, as strtok cuts them.
  char* part = value;
  // Empty parts are skipped: "A,,B" gives A and B. If there is no second part, out2 keeps its
  // content.
  for (std::span<char> out : {out1, out2}) {
    while (*part == ',') ++part;
    if (*part == '\0') break;
    char* end = std::strchr(part, ',');
    if (end != nullptr) *end = '\0';
    // Upper-casing is still needed after Normalise, which leaves quoted text in its own case.
    CopyUpper(out, part);
    part = end != nullptr ? end + 1 : part + std::strlen(part);
  }
  return true;
}

double CombineModified(char operation, double current, double read) {
  switch (operation) {
    case '+':
      return current + read;
    case '*':
      return current * read;
    case '-':
      return current - read;
    default:
      // Zero is not tested here; GetDoublesModified drops the non-finite result.
      return current / read;
  }
}
