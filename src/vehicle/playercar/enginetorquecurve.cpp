#include "vehicle/playercar/enginetorquecurve.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/roundtoeven.h"

double EngineTorqueCurve::Evaluate(double s, double th, double c) {
  lastClosed = lastRange = 0.0;
  if (table.empty() || !std::isfinite(s)) return 0.0;
  const double x = s / kSpacing;
  // The pair below x, kept inside the table so that the pair above exists
  // (beyond either end the nearest pairs extrapolate no further).
  const double last = static_cast<double>(table.size() - 1);
  const double whole = std::clamp(RoundToEven(x - 0.5), 0.0, std::max(last - 1.0, 0.0));
  const std::size_t i = static_cast<std::size_t>(whole);
  const std::size_t next = std::min(i + 1, table.size() - 1);
  const double t = std::clamp(x - whole, 0.0, 1.0);
  double a = table[i].closed + (table[next].closed - table[i].closed) * t;
  double b = table[i].range + (table[next].range - table[i].range) * t;
  if (b > -a) b = (1.0 + ramTorqueMult * c) * (a + b) * fullTorqueMult - a;
  b += x * (ramSpeedMult * c + speedTermBase);
  lastClosed = a;
  lastRange = b;
  return a + th * b;
}
