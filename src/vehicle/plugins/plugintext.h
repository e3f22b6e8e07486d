#pragma once
// Texts into the plugin records' fixed fields: cut to the field less one,
// and at an embedded NUL, and always terminated.
#include <cstddef>
#include <cstring>
#include <string_view>

template <std::size_t N>
void CopyPluginText(char (&out)[N], std::string_view text) {
  static_assert(N > 0);
  const std::size_t length = std::min(text.find('\0'), std::min(text.size(), N - 1));
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}
