/*
 * Provides text search and comparison that fold only the ASCII letters, whatever the C locale,
 * plus bounded copying and printf-style formatting. The limits passed to StrCopyN and
 * FormatBounded leave out the final zero, so their buffers need n + 1 bytes.
 */
#include "foundation/text/textutil.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

char AsciiToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

char AsciiToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

const char* StrIStr(const char* haystack, const char* needle) {
  if (haystack == nullptr || needle == nullptr || *needle == '\0') return nullptr;
  for (const char* start = haystack; *start != '\0'; ++start) {
    const char* h = start;
    const char* n = needle;
    while (*n != '\0' && *h != '\0' && AsciiToLower(*h) == AsciiToLower(*n)) {
      ++h;
      ++n;
    }
    // Tested before the haystack's end, since both pointers stand on a zero when the match closes
    // the haystack, as "lo" does in "Hello".
    if (*n == '\0') return start;
    if (*h == '\0') return nullptr;  // the rest of the haystack is too short
  }
  return nullptr;
}

char* StrIStr(char* haystack, const char* needle) {
  // The static_cast selects the const overload; without it this function would call itself.
  return const_cast<char*>(StrIStr(static_cast<const char*>(haystack), needle));
}

bool StrIEqual(const char* a, const char* b) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  for (; *a != '\0' && AsciiToLower(*a) == AsciiToLower(*b); ++a, ++b) {
  }
  // The loop stops at the first difference or at the end of a, so equality here means both texts
  // ended together.
  return AsciiToLower(*a) == AsciiToLower(*b);
}

bool StrIEndsWith(const char* text, const char* ending) {
  if (text == nullptr) text = "";
  if (ending == nullptr) ending = "";
  const std::size_t textLength = std::strlen(text);
  const std::size_t endingLength = std::strlen(ending);
  // The length test comes first, as the offset would wrap for an ending longer than the text.
  return textLength >= endingLength && StrIEqual(text + (textLength - endingLength), ending);
}

int StrCopyN(char* destination, const char* source, int n) {
  if (destination == nullptr) return 0;
  if (source == nullptr) source = "";
  int copied = 0;
  for (; copied < n && source[copied] != '\0'; ++copied) destination[copied] = source[copied];
  // Written even when n is 0 or negative, so destination needs at least one byte.
  destination[copied] = '\0';
  return copied;
}

int FormatBounded(char* buffer, int n, const char* format, ...) {
  if (buffer == nullptr || n < 0) return -1;
  if (format == nullptr) {
    buffer[0] = '\0';
    return 0;
  }
  std::va_list args;
  va_start(args, format);
  // The result is the full length, not the stored one: 123456 with "%d" and n = 4 returns 6 and
  // leaves "1234", so a result above n means the text was cut.
  const int result = std::vsnprintf(buffer, static_cast<std::size_t>(n) + 1, format, args);
  va_end(args);
  buffer[n] = '\0';
  return result;
}

void AppendFormatted(std::string& out, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  AppendFormattedV(out, format, args);
  va_end(args);
}

void AppendFormattedV(std::string& out, const char* format, std::va_list args) {
  if (format == nullptr) return;
  // The measuring pass uses up its argument list, so it works on a copy and args stays fresh for
  // the second pass.
  std::va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return;
  const std::size_t start = out.size();
  // The extra byte takes vsnprintf's zero and is dropped again below: "ab" plus "123" grows to 6,
  // then shrinks to 5. Arguments must not point into out, because this resize may move its text.
  out.resize(start + static_cast<std::size_t>(length) + 1);
  std::vsnprintf(out.data() + start, static_cast<std::size_t>(length) + 1, format, args);
  out.resize(start + static_cast<std::size_t>(length));
}
