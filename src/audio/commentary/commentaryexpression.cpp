/*
 * Turns the text of a script expression into one double. The three inputs are tried first, then
 * the two whole words, and what is left is read as a number. For an input with a function name
 * behind it, ReadArguments collects up to three numbers and Shaped applies them to the input.
 * Nothing is kept between calls.
 */
#include "audio/commentary/commentaryexpression.h"

#include <cmath>
#include <cstddef>
#include <optional>

#include "audio/commentary/scriptnumber.h"

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The word has to be given in upper case, since just the text is raised before comparing.
bool StartsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (Upper(text[i]) != word[i]) return false;
  }
  return true;
}

bool IsWord(std::string_view text, std::string_view word) {
  return text.size() == word.size() && StartsWithWord(text, word);
}

enum class Shape { kTruncate, kRound, kFloat };

// The arguments after a function's name: ", m , d , n", each optional from
// the first one missing on.
struct Arguments {
  double multiplier = 1.0;
  double divisor = 0.0;
  double modulus = 0.0;
};

Arguments ReadArguments(std::string_view text) {
  Arguments a;
  double* slots[] = {&a.multiplier, &a.divisor, &a.modulus};
  std::size_t at = 0;
  for (double* slot : slots) {
    if (!ReadScriptSymbol(text, at, ',')) break;
    const std::optional<double> n = ReadScriptNumber(text, at);
    if (!n.has_value()) break;
    *slot = *n;
  }
  return a;
}

// Multiplies, divides, then takes the remainder; a divisor or modulus of 0 skips its step. With v
// = 7.9 and ", 3, 2, 4", kTruncate gives 23, then 11, then 3, while kRound gives 24, 12 and 0.
double Shaped(double v, Shape shape, const Arguments& a) {
  if (shape == Shape::kFloat) {
    double r = a.multiplier * v;
    if (a.divisor != 0.0) r /= a.divisor;
    if (a.modulus != 0.0) r = std::fmod(r, a.modulus);
    return r;
  }
  // Whole numbers kept as doubles: integer division truncates, the
  // remainder takes the sign of the dividend; no value can overflow.
  const auto whole = [shape](double x) { return shape == Shape::kRound ? std::nearbyint(x) : std::trunc(x); };
  double r = whole(a.multiplier * v);
  const double divisor = whole(a.divisor);
  // The quotient is truncated for kRound too; rounding applies to the product and the arguments.
  if (divisor != 0.0) r = std::trunc(r / divisor);
  const double modulus = whole(a.modulus);
  if (modulus != 0.0) r = std::fmod(r, modulus);
  return r;
}

}  // namespace

double EvaluateCommentaryExpression(std::string_view x, const ExpressionInputs& inputs) {
  if (StartsWithWord(x, "INPUT") && x.size() > 5 && x[5] >= '1' && x[5] <= '3') {
    const double v = inputs.input[x[5] - '1'];
    const std::string_view rest = x.substr(6);
    struct Function {
      std::string_view name;
      Shape shape;
    };
    constexpr Function kFunctions[] = {
        {"INTFUNC", Shape::kTruncate}, {"ROUNDFUNC", Shape::kRound}, {"FLOATFUNC", Shape::kFloat}};
    for (const Function& f : kFunctions) {
      if (StartsWithWord(rest, f.name)) return Shaped(v, f.shape, ReadArguments(rest.substr(f.name.size())));
    }
    return v;
  }
  if (IsWord(x, "RANDOM")) return inputs.random ? inputs.random() : 0.0;
  if (IsWord(x, "SESSION")) return inputs.sessionType;
  std::size_t at = 0;
  // Text after the number is ignored, so "3abc" gives 3.
  return ReadScriptNumber(x, at).value_or(kUnknownCommentaryValue);
}
