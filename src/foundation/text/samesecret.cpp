/*
 * Collects every byte difference into one value with OR, so the loop has no early exit at a
 * mismatch.
 */
#include "foundation/text/samesecret.h"

#include <cstddef>

bool SameSecret(std::string_view secret, std::string_view attempt) {
  // Unequal lengths start at 1, which no later OR can clear.
  unsigned difference = secret.size() == attempt.size() ? 0u : 1u;
  for (std::size_t i = 0; i < secret.size(); ++i)
    difference |= static_cast<unsigned char>(secret[i]) ^
                  static_cast<unsigned char>(i < attempt.size() ? attempt[i] : ~secret[i]);
  return difference == 0;
}
