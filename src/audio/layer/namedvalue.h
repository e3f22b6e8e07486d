#pragma once
// A sound descriptor: a file name with the volume it plays at.
#include <string>

struct NamedValue {
  std::string name;
  float value = 1.0f;
};
