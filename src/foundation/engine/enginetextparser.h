#pragma once
// The tokenizer of the engine's own text files (scene, material and shader
// description files), read line by line from an EngineFileData.
//
// Each line is normalised: the line end, leading blanks and tabs, a "//"
// comment and trailing blanks go; keys (the text before each "=") become upper
// case while values keep theirs; blanks after a comma go and runs of blanks
// shrink to one. A line holds either one key with everything after its "=" as
// the value, or blank-separated key=value pairs. Keys are compared without
// regard to case.
#include <cstdint>
#include <initializer_list>
#include <string>

class EngineFileData;

class EngineTextParser {
 public:
  static constexpr int kLineSize = 1024;  // a line holds at most 1023 characters

  // Line kinds.
  static constexpr std::int32_t kContent = 0;
  static constexpr std::int32_t kBlockEnd = 1;  // the line ends with "}"
  static constexpr std::int32_t kComment = 2;   // nothing is left after the comment is cut
  static constexpr std::int32_t kEnd = 3;       // the end of the text

  EngineTextParser() = default;
  EngineTextParser(const EngineTextParser&) = delete;
  EngineTextParser& operator=(const EngineTextParser&) = delete;

  // Reads the file's data (not copied: it must outlive the reading) from its start.
  void Attach(const EngineFileData& file);

  // The next line into `line`, normalised; its kind, which is also `state`. A
  // last line without a line feed is returned like any other; a longer line
  // than `line` holds is cut.
  std::int32_t ReadLine();

  // When the text before the line's first separator ("=" for 0) is the name:
  // true, with the value after it (leading blanks and quote characters skipped,
  // up to the next quote character) in out (may be null).
  bool FindKey(const char* name, std::string* out, char separator = 0);
  // Splits the name's value at "(" and "," and stores the pieces, upper case
  // and cut at ")", in the outputs (a null output skips its piece). The number
  // of pieces (at most 8), 0 when the key is absent or has none.
  int GetValues(const char* name, std::initializer_list<std::string*> outs);
  // Pieces as GetValues: the first two into text1 and text2 (both needed; each
  // emptied first), the third as an integer into int1 (int2 then 0), the
  // fourth into int2, the fifth into text3 (emptied first); stops at the first
  // missing piece or null output. 1 when the key is present, else 0.
  int GetStrings(const char* name, std::string* text1, std::string* text2, int* int1, int* int2, std::string* text3);
  // For a pair value such as (3,A,B): the integer after the opening
  // parenthesis into value (when given), then the texts after it, split at ","
  // (upper case, cut at ")"). 1 + the number of texts (at most 8); 0 when absent.
  int GetIntAndStrings(const char* name, int* value, std::initializer_list<std::string*> texts);
  // Reads decimal integers (floats) of a pair value into the leading non-null
  // targets. With skipSeparators set, or more than one target, one character
  // is skipped before the first number and after each one, as in (1,2,3);
  // otherwise the bare value is read. A missing number reads as 0. 1 + the
  // number of values stored; 0 when the key is absent.
  int GetInts(const char* name, int* p1, int* p2 = nullptr, int* p3 = nullptr, int* p4 = nullptr);
  int GetFloats(const char* name, float* p1, float* p2 = nullptr, float* p3 = nullptr, float* p4 = nullptr);

  std::int32_t state = 0;
  std::int32_t position = 0;
  std::int32_t size = 0;
  char line[kLineSize] = {};
  // Scratch copy of the value found by the last key lookup.
  char work[kLineSize] = {};
  // The value found by the last key lookup (inside work), null before one.
  const char* token = nullptr;
  const char* text = nullptr;
  bool skipSeparators = true;

 private:
  // Normalises `line` and returns its kind.
  std::int32_t Normalise();
  // Finds the name's value and copies it into work. multiPairOnly: the line is
  // always taken as blank-separated pairs.
  bool LookUp(const char* name, bool multiPairOnly);
  template <typename T, typename Parse>
  int ReadNumbers(const char* name, T* const (&targets)[4], Parse parse);
};
