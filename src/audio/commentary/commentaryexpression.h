#pragma once
// The value of a "Variable" expression: "INPUT1" to "INPUT3" (optionally
// followed by INTFUNC, ROUNDFUNC or FLOATFUNC with a multiplier, divisor and
// modulus), "RANDOM", "SESSION" or a plain number. Case is ignored.
#include <cstdint>
#include <functional>
#include <string_view>

// What an expression can read besides its text.
struct ExpressionInputs {
  double input[3] = {0.0, 0.0, 0.0};
  std::int32_t sessionType = 0;
  // A uniform draw in 0..1 (asked only for "RANDOM").
  std::function<double()> random;
};

// Given for an expression that names nothing known; no real input equals it.
inline constexpr double kUnknownCommentaryValue = -3.71288e-237;

double EvaluateCommentaryExpression(std::string_view expression, const ExpressionInputs& inputs);
