#pragma once
// The tokenizer of the engine's own text files (scene, material and shader
// description files), read line by line from an EngineFileData.
//
// Each line is normalised: the line end, leading blanks and tabs, a "//"
// comment and trailing blanks go; keys (the text before each "=") become upper
// case while values keep theirs; blanks after a comma go and runs of blanks
// shrink to one. A line holds either one key with everything after its "=" as
// the value, or blank-separated key=value pairs. Key matching ignores case.
#include <cstdint>
#include <initializer_list>
#include <string>

class EngineFileData;

class EngineTextParser {
 public:
  static constexpr int kLineSize = 1024;  // 1023 characters plus the zero

  // Line kinds.
  static constexpr std::int32_t kContent = 0;
  static constexpr std::int32_t kBlockEnd = 1;  // the line ends with "}"
  static constexpr std::int32_t kComment = 2;   // the line was only a comment
  static constexpr std::int32_t kEnd = 3;       // the end of the text

  EngineTextParser() = default;
  EngineTextParser(const EngineTextParser&) = delete;
  EngineTextParser& operator=(const EngineTextParser&) = delete;

  // Reads the file's data (not copied: it must outlive the reading) from its start.
  void Attach(const EngineFileData& file);

  // Reads and normalises the next line into `line` and returns its kind (kept
  // in `state` too). A final line lacking a line feed still counts; overlong
  // lines are truncated.
  std::int32_t ReadLine();

  // When the text before the line's first separator ("=" for 0) is the name:
  // true, with the value after it (leading blanks and quote characters skipped,
  // up to the next quote character) in out (may be null).
  bool FindKey(const char* name, std::string* out, char separator = 0);
  // Splits the name's value at "(" and "," and stores the pieces, upper case
  // and cut at ")", in the outputs (a null output skips its piece). Returns
  // how many pieces there were (8 at most); 0 for a missing key or no pieces.
  int GetValues(const char* name, std::initializer_list<std::string*> outs);
  // Splits like GetValues. Piece 1 -> text1, 2 -> text2 (both required and
  // cleared beforehand), 3 -> int1 as a number (setting int2 to 0), 4 -> int2,
  // 5 -> text3 (cleared beforehand). Stops early at a missing piece or a null
  // output. Returns 1 if the key exists, otherwise 0.
  int GetStrings(const char* name, std::string* text1, std::string* text2, int* int1, int* int2, std::string* text3);
  // For a pair value such as (3,A,B): the integer after the opening
  // parenthesis into value (when given), then the texts after it, split at ","
  // (upper case, cut at ")"). Returns texts found + 1 (up to 8 texts); 0
  // for a missing key.
  int GetIntAndStrings(const char* name, int* value, std::initializer_list<std::string*> texts);
  // Reads decimal integers (floats) of a pair value into the leading non-null
  // targets. For a list (skipSeparators, or two or more targets) one
  // character is stepped over before and after each number, e.g. (1,2,3);
  // a single target reads the bare value. Absent numbers give 0. 1 + the
  // number of values stored; 0 when the key is absent.
  int GetInts(const char* name, int* p1, int* p2 = nullptr, int* p3 = nullptr, int* p4 = nullptr);
  int GetFloats(const char* name, float* p1, float* p2 = nullptr, float* p3 = nullptr, float* p4 = nullptr);

  std::int32_t state = 0;
  std::int32_t position = 0;
  std::int32_t size = 0;
  char line[kLineSize] = {};
  // Working copy of the latest looked-up value.
  char work[kLineSize] = {};
  // Points into `work` at that value; null before any lookup.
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
