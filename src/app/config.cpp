#include "app/config.h"

#include <cstring>

Config config;

void Config::ParseCommandLine(const char* text) {
  if (text == nullptr) return;
  const char* at = std::strstr(text, "config=");
  if (at == nullptr) return;
  at += std::strlen("config=");
  const char* end = at;
  while (*end != '\0' && *end != ' ') ++end;
  if (end != at) fileName.assign(at, end);
}

int Config::Load() { return 0; }
