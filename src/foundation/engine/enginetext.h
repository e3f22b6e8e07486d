#pragma once
// The engine core's small text helpers.
#include <string>
#include <string_view>

// strncpy that always terminates: copies up to n characters into a
// destination of n + 1 bytes.
void StrCopyBounded(char* destination, const char* source, int n);

// At most limit characters of text (null counts as "").
std::string BoundedText(const char* text, std::size_t limit);

// The text with its letters in upper case (ASCII).
std::string UpperCaseAscii(std::string_view text);
