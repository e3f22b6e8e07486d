#pragma once
// CameraFileReader: the lines of a camera file, normalised the way the
// program's text files are (upper case outside quotes, no comments, no
// blanks inside parentheses). Files are outside input: a line longer than
// a ConfigLine holds is cut there (the rest of it is dropped, never read as
// a line of its own), and a file larger than kMaxFileBytes is not read.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class ConfigLine;

class CameraFileReader {
 public:
  static constexpr std::size_t kMaxFileBytes = 4u << 20;

  explicit CameraFileReader(std::string text) : text_(std::move(text)) {}
  // Reads the whole file through the engine's file stream; nothing when it
  // cannot be opened or is too large.
  static std::optional<CameraFileReader> Open(std::string_view path);

  // The next line that is not empty after normalising; false at the end.
  bool NextLine(ConfigLine& line);
  // True when the line closes a block (its last character is "}").
  static bool ClosesBlock(const ConfigLine& line);
  // The whole text as read.
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  std::size_t at_ = 0;
};
