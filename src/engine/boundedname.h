#pragma once
// Copies a text into a fixed-size name field, cut to fit and always
// terminated (null counts as "").
#include <cstddef>

#include "foundation/text/textutil.h"

template <std::size_t N>
void CopyBoundedName(char (&field)[N], const char* text) {
  StrCopyN(field, text, static_cast<int>(N) - 1);
}
