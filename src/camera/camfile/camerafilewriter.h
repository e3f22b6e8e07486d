#pragma once
// CameraFileWriter: the text of a camera file being written, one formatted
// line at a time, and the safe save of that text.
#include <string>
#include <string_view>

class CameraFileWriter {
 public:
  // Appends `indent` blanks, then the formatted text.
  void Line(int indent, const char* format, ...) __attribute__((format(printf, 3, 4)));

  std::string text;
};

// Puts the text in the file through a temporary file renamed over it; with
// `overwrite` off the file's old text is kept ahead of it. False when
// nothing was written.
bool SaveCameraText(std::string_view path, std::string_view text, bool overwrite);
