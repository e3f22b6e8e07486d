/*
 * Finds both real roots of a quadratic from its discriminant.
 */
#include "ai/passing/quadratic.h"

#include <cmath>

bool SolveQuadratic(float a, float b, float c, float* root1, float* root2) {
  if (a == 0.0f) return false;
  const float d = b * b - 4.0f * a * c;
  // Negated so that a NaN discriminant is refused too.
  if (!(d > 0.0f)) return false;
  const float s = std::sqrt(d);
  if (root1 != nullptr) *root1 = (s - b) / (2.0f * a);
  if (root2 != nullptr) *root2 = (-b - s) / (2.0f * a);
  return true;
}
