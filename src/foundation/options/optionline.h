#pragma once
// OptionLine: one line of an option file as OptionItem::ReadFrom and
// OptionList::Read see it.
//
// Lines starting with "//" and lines with nothing before their first line end
// are skipped. Otherwise the key runs up to the first "=" after any "=" signs
// the line starts with; with no such "=", the whole line is the key, and a
// line of nothing but "=" has none. A zero byte ends the line. Lines longer than kMaxLength
// characters are skipped whole: they count as content without a key, so no
// piece of one is ever taken for another line.
#include <cstddef>
#include <string>
#include <string_view>

class FileStream;

class OptionLine {
 public:
  enum Kind { kEnd, kIgnored, kContent };
  static constexpr std::size_t kMaxLength = 65536;

  // Reads the next line from the stream's current position.
  Kind Read(FileStream& stream);

  bool HasKey() const { return hasKey_; }
  std::string_view Key() const { return std::string_view(text_).substr(0, keyLength_); }
  // The text after the key's "=" (possibly empty); null when there is none.
  const char* Rest() const { return hasRest_ ? text_.c_str() + keyLength_ + 1 : nullptr; }

 private:
  // Reads the stream up to the end of the line into text_; false at the end
  // of the stream. Sets tooLong_ for a line that did not fit.
  bool ReadText(FileStream& stream);
  void FindKey();

  std::string text_;
  std::size_t keyLength_ = 0;
  bool hasKey_ = false;
  bool hasRest_ = false;
  bool tooLong_ = false;
};

// The ASCII lower-case form of an option key, for comparisons that ignore case.
std::string FoldOptionKey(std::string_view key);
