#pragma once
// Hexadecimal numbers written at the end of a text.

// The value of the hexadecimal digits (0-9, A-F, a-f) at the end of the text,
// read from its last character backwards up to the first other character;
// 0 for a null or empty text or one ending in another character. At most
// the last eight digits count, so the value always fits 32 bits.
int ParseHexText(const char* text);
