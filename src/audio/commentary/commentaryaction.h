#pragma once
// One action of a commentary event: a variable whose value its children
// test, a value range that runs its children when the value lies inside, a
// sound file to queue on the commentary stream, or another event to run.
#include <cstdint>
#include <string>
#include <vector>

struct CommentaryAction {
  enum Kind : std::int32_t { kVariable = 0, kValueRange = 1, kFile = 2, kPlayEvent = 3, kEmpty = 4 };

  Kind kind = kEmpty;
  // kVariable: the expression; kFile: the resolved file; kPlayEvent: the
  // event's name.
  std::string text;
  float volume = 1.0f;  // kFile
  double minimum = 0.0;  // kValueRange
  double maximum = 0.0;  // kValueRange
  std::vector<CommentaryAction> children;  // kVariable, kValueRange
};
