#pragma once
// An instance name made of a printf format with one number ("GridSign%02d").
#include <cstdint>
#include <cstdio>
#include <string>

inline std::string NumberedName(const char* format, std::int32_t n) {
  char name[32];
  std::snprintf(name, sizeof name, format, n);
  return name;
}
