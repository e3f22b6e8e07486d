/*
 * Writes a control binding as a quoted pair of numbers and reads it back. Parse moves one pointer
 * through the text with two small helpers, each of which advances it only past what it accepted.
 */
#include "profile/playerfile/bindingoption.h"

#include <cstdio>
#include <string>

#include "foundation/base/trace.h"
#include "foundation/files/filestream.h"
#include "foundation/options/intoption.h"

namespace {

// One integer after optional blanks; advances text past it. False (text
// unchanged) when no digit follows.
bool TakeInteger(const char*& text, std::int32_t& out) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  // A sign alone is not a number, so a digit must follow it.
  const char* digits = (*p == '-' || *p == '+') ? p + 1 : p;
  if (*digits < '0' || *digits > '9') return false;
  out = ParseOptionInteger(p);
  while (*digits >= '0' && *digits <= '9') ++digits;
  text = digits;
  return true;
}

bool TakeChar(const char*& text, char c) {
  while (*text == ' ' || *text == '\t') ++text;
  if (*text != c) return false;
  ++text;
  return true;
}

}  // namespace

void BindingOption::Init(const char* key, ControlBinding declaredDefault) {
  defaultValue = declaredDefault;
  value = declaredDefault;
  Declare(key, nullptr, true);
}

bool BindingOption::Write(FileStream& stream) {
  char line[64];
  std::snprintf(line, sizeof line, "=\"(%d, %d)\"\n", value.kind, value.code);
  return stream.WriteText(name.Text()) && stream.WriteText(line);
}

bool BindingOption::Parse(const char* text) {
  // "(kind, code)": each number that is not there reads as 0.
  ControlBinding read{0, 0};
  const char* p0 = text != nullptr ? text : "";
  const char* p = p0;
  // The chain stops at the first missing piece: "(1 5)" has no comma and gives kind 1, code 0.
  // Nothing after the second number is examined, the closing parenthesis included.
  const bool both = TakeChar(p, '(') && TakeInteger(p, read.kind) && TakeChar(p, ',') && TakeInteger(p, read.code);
  value = read;
  if (!both)
    TRACE(1, "Binding \"%s\" read as \"%s\" is not two numbers: (%d, %d) is used", name.Text(), p0, read.kind,
          read.code);
  return both;
}
