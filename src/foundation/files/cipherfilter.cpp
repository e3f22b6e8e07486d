/*
 * Encodes and decodes bytes with a keystream word for each byte, computed from the key and a
 * running counter. Encode adds the word's low byte, permutes, then XORs its second byte; Decode
 * undoes this in reverse order. Both advance the same counter and write to the same buffer, so
 * decoding must start at the position where encoding started, after SetKey or Reset.
 */
#include "foundation/files/cipherfilter.h"

#include <algorithm>
#include <array>

namespace {

using ByteTable = std::array<std::uint8_t, 256>;

// The shared permutation of the byte values: a Fisher-Yates shuffle driven by
// a fixed linear congruential sequence, built at compile time.
constexpr ByteTable MakePermutation() {
  // Swaps keep every value present exactly once. Any change to the constants or the loop gives
  // another table, and bytes encoded with the old one no longer decode.
  ByteTable table{};
  for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i);
  std::uint32_t state = 0x5eed1e57u;
  for (int i = 255; i > 0; --i) {
    state = state * 1664525u + 1013904223u;
    // The high half of the state is used because the low bits of such a sequence repeat with short
    // periods.
    const int j = static_cast<int>((state >> 16) % static_cast<std::uint32_t>(i + 1));
    const std::uint8_t swap = table[i];
    table[i] = table[j];
    table[j] = swap;
  }
  return table;
}

// Valid only for a permutation, since a repeated value would leave gaps; the static_assert below
// guards this.
constexpr ByteTable Invert(const ByteTable& table) {
  ByteTable inverse{};
  for (int i = 0; i < 256; ++i) inverse[table[i]] = static_cast<std::uint8_t>(i);
  return inverse;
}

constexpr bool IsPermutation(const ByteTable& table) {
  std::array<bool, 256> seen{};
  for (std::uint8_t value : table) {
    if (seen[value]) return false;
    seen[value] = true;
  }
  return true;
}

constexpr ByteTable kPermutation = MakePermutation();
constexpr ByteTable kInverse = Invert(kPermutation);
static_assert(IsPermutation(kPermutation));

// A 32-bit integer mix with full avalanche.
constexpr std::uint32_t Mix(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

}  // namespace

CipherFilter::CipherFilter() : buffer_(kBufferSize + 1, '\0') {}

void CipherFilter::SetKey(int key) {
  key_ = key;
  counter_ = 0;
  buffer_.assign(kBufferSize + 1, '\0');
}

std::uint32_t CipherFilter::NextKeyWord() {
  // Depends on nothing but key and counter, so resetting the counter replays the same words.
  const std::uint32_t word = Mix(Mix(static_cast<std::uint32_t>(key_) ^ 0xa5c3e1f7u) + counter_ * 0x9e3779b9u);
  ++counter_;
  return word;
}

// The pointer belongs to the filter: the next Encode, Decode or SetKey overwrites the result, and
// growth can move the buffer.
char* CipherFilter::Output(int count) {
  const auto needed = static_cast<std::size_t>(std::max(count, 0)) + 1;
  if (buffer_.size() < needed) buffer_.resize(needed);
  buffer_[needed - 1] = '\0';
  return buffer_.data();
}

const char* CipherFilter::Encode(const char* bytes, int count) {
  if (bytes == nullptr) count = 0;
  char* out = Output(count);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t word = NextKeyWord();
    const auto plain = static_cast<std::uint8_t>(bytes[i]);
    // The sum wraps at 256. With a word of 0x0201, plain 255 becomes 0, and the output is entry 0
    // of the permutation XOR 2.
    const auto shifted = static_cast<std::uint8_t>(plain + word);
    out[i] = static_cast<char>(kPermutation[shifted] ^ static_cast<std::uint8_t>(word >> 8));
  }
  return out;
}

const char* CipherFilter::Decode(const char* bytes, int count, bool lineMode) {
  if (bytes == nullptr) count = 0;
  char* out = Output(count);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t word = NextKeyWord();
    const auto coded = static_cast<std::uint8_t>(bytes[i]);
    const auto shifted = kInverse[static_cast<std::uint8_t>(coded ^ static_cast<std::uint8_t>(word >> 8))];
    // For that same word, the inverse gives 0, and 0 - 1 wraps back to 255.
    const auto plain = static_cast<char>(static_cast<std::uint8_t>(shifted - word));
    // In line mode each decoded newline ends a C string, so the buffer reads as consecutive lines.
    out[i] = (lineMode && plain == '\n') ? '\0' : plain;
  }
  return out;
}
