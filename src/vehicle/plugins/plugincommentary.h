#pragma once
// The race commentary as plugins reach it: a named event with three values
// and flags. The commentary registers its implementation (an unknown name
// is its to report); the plain form is a program without commentary.
#include <cstdint>

class PluginCommentary {
 public:
  virtual ~PluginCommentary() = default;
  virtual void PlayEvent(const char* /*name*/, double /*value1*/, double /*value2*/, double /*value3*/,
                         std::uint8_t /*flags*/) {}
};
