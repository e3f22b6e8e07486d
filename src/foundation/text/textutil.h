#pragma once
#include <cstdarg>
#include <string>

// Small text helpers shared by many modules. Case folding is ASCII only,
// whatever the locale; every helper accepts null texts as described.

char AsciiToUpper(char c);
char AsciiToLower(char c);

// Case-insensitive strstr: first occurrence of needle in haystack; null if
// either is null or empty, or there is no match.
const char* StrIStr(const char* haystack, const char* needle);
char* StrIStr(char* haystack, const char* needle);

// True when the texts are equal without regard to case (null counts as "").
bool StrIEqual(const char* a, const char* b);
// True when text ends with ending without regard to case; a text shorter than
// ending never does (null counts as "").
bool StrIEndsWith(const char* text, const char* ending);

// Copies at most n characters of source (null counts as "") into destination
// and always terminates it; destination holds at least n + 1 characters. An
// n <= 0 stores "". Returns the number of characters copied; nothing is
// written to a null destination.
int StrCopyN(char* destination, const char* source, int n);

// snprintf limited to n characters, with a zero always stored at buffer[n]
// (so the buffer needs n + 1 bytes and callers pass its size minus one).
// Returns snprintf's result: the length of
// the whole formatted text, which is above n when it was cut. A null buffer or
// a negative n writes nothing and returns -1.
int FormatBounded(char* buffer, int n, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Appends the printf-formatted text to out, however long it is; a format
// error appends nothing.
void AppendFormatted(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormattedV(std::string& out, const char* format, std::va_list args);
