#pragma once
// A text in a fixed-size field of a published record: at most size - 1
// characters and a NUL, the rest of the field zero. Reading one from a peer
// stops at the field's end even when the peer sent no NUL.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

template <std::size_t N>
void SetFixedText(std::array<char, N>& field, std::string_view text) {
  field.fill('\0');
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  for (std::size_t i = 0; i < n; ++i) field[i] = text[i];
}

template <std::size_t N>
std::string GetFixedText(const std::array<char, N>& field) {
  std::size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  return std::string(field.data(), n);
}
