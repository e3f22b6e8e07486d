#pragma once
// The range of a "Value" entry: "(>= 3, < 7)", "2, 5", "4", "(> 0, <= 1)".
// A value v is in it when minimum <= v <= maximum; strict bounds become the
// neighbouring representable doubles.
#include <optional>
#include <string_view>

struct CommentaryRange {
  double minimum = 0.0;
  double maximum = 0.0;
  // No bound could be read at the start: the minimum is the lowest double.
  bool minimumUnknown = false;

  bool Contains(double v) const { return minimum <= v && v <= maximum; }
};

// Nothing when the text holds no number character at all.
std::optional<CommentaryRange> ReadCommentaryRange(std::string_view value);
