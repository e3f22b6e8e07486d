#pragma once
// Number texts for the displays. Each function writes its answer into a
// buffer of its own that stays valid until its next call.
#include <cstdint>

// n with its thousands separated by ",": 1234567 gives "1,234,567"; numbers
// below 1000, negative ones included, get no separator (-5000 gives "-5000").
const char* FormatThousands(std::int32_t n);

// The value with one decimal ("%.1f"), the decimal dropped when it is ".0";
// with group, the whole part is grouped by thousands as FormatThousands does,
// after its minus sign: -2345.6 gives "-2,345.6", 12.0 gives "12". A value
// that rounds to zero never shows a minus sign. Texts longer than 37
// characters are cut.
const char* FormatOneDecimal(double value, bool group);

// qsort comparator for floats, ascending (1, -1 or 0).
int CompareFloatsAscending(const void* a, const void* b);
