#pragma once
// ConfigLine: one line of the program's own text files, of the form
// KEY=value (several such pairs may share a line, separated by blanks).
//
// The caller reads a line into `line` (TextReader::ReadLine(line, kSize)),
// calls Normalise, skips the line unless it is content (kContent), and asks
// the getters for every key the file may hold. Key matching ignores case; no
// blank may sit between a key and its "=". A missing key leaves the targets
// untouched, so pre-set defaults survive. Numeric values are one number or a
// list in parentheses like (1.5,2.0,0.3). Targets may be null at the end; the
// last non-null one sets how many values are wanted. A getter returns true
// only if it read them all, but stores whatever it read before failing.
// Non-finite numbers ("nan", "inf") and numbers out of range never read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The characters the program's text files take as blanks: trimmed from the
// ends of an unquoted value when it is read.
inline constexpr std::string_view kConfigBlanks = " \t\v\f\r\n";

class String;

class ConfigLine {
 public:
  static constexpr int kSize = 768;

  // Kinds returned by Normalise.
  static constexpr int kContent = 0;   // text is left (also before a comment)
  static constexpr int kEmpty = 1;     // nothing is left
  static constexpr int kBlockEnd = 2;  // ends with "}" and held no comment
  static constexpr int kComment = 3;   // only a comment
  static constexpr int kNoWord = 4;    // no word can be read

  // In place on `line`: cuts "//" comments, drops line ends, removes blanks
  // inside parentheses and upper-cases everything outside double quotes;
  // leading and trailing blanks go. Returns the line's kind.
  int Normalise();

  // True when text written as a bare value ("KEY=text") reads back through
  // Normalise and GetString as it is: nothing that reading upper-cases,
  // trims, drops or cuts (lower-case letters, a blank at the end, blanks
  // within parentheses, a comment start, double quotes, line ends).
  static bool ReadsBackBare(std::string_view text);

  // True when the whole line equals text.
  bool IsKey(const char* text) const;
  // Finds the pair whose key is name and points `value` at its value (the
  // blank-delimited text after the "="); false when there is none or it is
  // empty.
  bool FindKey(const char* name);

  // Only the first pair on the line counts. The value runs from after "=" to
  // the next double quote, with leading quotes skipped, so "quoted text"
  // gives what is inside. Returns false for another key or an empty value.
  // The text is cut to fit out (its last byte is kept for the zero).
  bool GetString(const char* name, std::span<char> out);
  bool GetString(const char* name, String& out);

  bool GetInts(const char* name, std::int32_t* p1, std::int32_t* p2 = nullptr, std::int32_t* p3 = nullptr,
               std::int32_t* p4 = nullptr);
  // Integers stored as "is not zero".
  bool GetBools(const char* name, bool* b1, bool* b2 = nullptr, bool* b3 = nullptr, bool* b4 = nullptr);
  bool GetFloats(const char* name, float* p1, float* p2 = nullptr, float* p3 = nullptr, float* p4 = nullptr);
  bool GetFloatsLong(const char* name, float* p1, float* p2 = nullptr, float* p3 = nullptr, float* p4 = nullptr,
                     float* p5 = nullptr, float* p6 = nullptr, float* p7 = nullptr, float* p8 = nullptr);
  bool GetDoubles(const char* name, double* p1, double* p2 = nullptr, double* p3 = nullptr, double* p4 = nullptr);
  bool GetDoublesLong(const char* name, double* p1, double* p2 = nullptr, double* p3 = nullptr, double* p4 = nullptr,
                      double* p5 = nullptr, double* p6 = nullptr, double* p7 = nullptr, double* p8 = nullptr);
  // As GetDoubles for a line that begins with name; where the key is name
  // followed by "+", "*", "-" or "/" (MASS+=10), the values read adjust the
  // targets' current values (a null target counts as 0) instead of replacing
  // them, and the result is true once that key is found, even when fewer
  // values parse than targets are given (those targets stay as they were).
  // A division by zero leaves its target unchanged and gives false, so that
  // no infinite value reaches the caller.
  bool GetDoublesModified(const char* name, double* p1, double* p2 = nullptr, double* p3 = nullptr,
                          double* p4 = nullptr);
  // Splits the value at "," and stores its first and second parts, upper
  // case, in the targets that are given (an empty span is none). True
  // whenever the key was found.
  bool GetStringPair(const char* name, std::span<char> out1, std::span<char> out2);

  // Working copy of the line, tokenised in place by the getters.
  char work[kSize] = {};
  // Points into `work` at the value of the latest matched key; null until then.
  char* value = nullptr;
  // The text line: filled by the caller, normalised in place.
  char line[kSize] = {};

 private:
  // Finds name's value, reads numbers of type T from it and stores them in
  // the non-null targets; true when as many as targets asked for were read.
  template <typename T, typename Target>
  bool GetNumbers(const char* name, std::span<Target* const> targets);
  // The text of `line` copied into `work`.
  void CopyToWork();
  // The length of the text in `line` (its last byte always ends it).
  std::size_t LineLength() const;
  // GetString's text inside `work`; null when there is none.
  char* FirstPairString(const char* name);
};

// A modifier key's arithmetic (MASS+=10): current combined with the value
// read by '+', '*', '-' or (any other operation) '/'.
double CombineModified(char operation, double current, double read);
