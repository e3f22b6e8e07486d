/*
 * Turns a list of data points into a smooth curve of cubic segments and evaluates it. Parse
 * gathers the numbers after the "DATA:" line, checks them and calls Build, which fits one segment
 * between each pair of neighbours, finds the highest value and divides all coefficients by it.
 * Evaluate then maps a slip to a point index, using the peak position and drop-off rate that Build
 * left, and picks the segment from the index's whole part.
 */
#include "vehicle/tyres/tireslipcurve.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "foundation/base/trace.h"
#include "foundation/math/linearsolver.h"
#include "foundation/text/configline.h"
#include "foundation/text/textreader.h"
#include "vehicle/definition/keyvalues.h"

namespace {

using Segment = std::array<double, 4>;

constexpr const char* kSeparators = " \t,";

double Cubic(const Segment& c, double x) { return ((c[0] * x + c[1]) * x + c[2]) * x + c[3]; }

// The cubic through (x0, y0) and (x0 + 1, y1) with slopes m0 and m1 there;
// the straight line through the two points when the system is singular.
Segment FitSegment(double x0, double y0, double y1, double m0, double m1) {
  // Segments are one index step wide whatever Step is; Step enters only through dropOffRate.
  const double x1 = x0 + 1.0;
  double rows[4][5] = {
      {x0 * x0 * x0, x0 * x0, x0, 1.0, y0},
      {3.0 * x0 * x0, 2.0 * x0, 1.0, 0.0, m0},
      {x1 * x1 * x1, x1 * x1, x1, 1.0, y1},
      {3.0 * x1 * x1, 2.0 * x1, 1.0, 0.0, m1},
  };
  double* pointers[4] = {rows[0], rows[1], rows[2], rows[3]};
  if (SolveLinearSystemPivoted(pointers, 4) == 0) return {rows[0][4], rows[1][4], rows[2][4], rows[3][4]};
  const double slope = y1 - y0;
  return {0.0, 0.0, slope, y0 - slope * x0};
}

// Reads a whole token as a finite double.
bool ReadToken(const char* begin, const char* end, double& out) {
  // from_chars does not accept a leading plus sign, so it is skipped here.
  if (begin < end && *begin == '+') ++begin;
  const auto [next, error] = std::from_chars(begin, end, out);
  // Requiring next to reach the end rejects tokens with trailing text, such as "1.5x".
  return error == std::errc() && next == end && std::isfinite(out);
}

}  // namespace

void TireSlipCurve::Parse(TextReader& reader, ConfigLine& line) {
  std::vector<double> points;
  bool inData = false;
  for (int kind = ReadNormalisedLine(reader, line); kind != -1 && kind != ConfigLine::kEmpty;
       kind = ReadNormalisedLine(reader, line)) {
    if (kind == ConfigLine::kComment) continue;
    if (!inData) {
      ReadText(line, "Name", name, kMaxName);
      ReadDoubles(line, "Step", std::span<double>(&Step, 1));
      ReadDoubles(line, "DropoffFunction", std::span<double>(&DropoffFunction, 1));
      // Points are read from the following line on; whatever else stands on the "DATA:" line is
      // not taken as data.
      inData = std::strstr(line.line, "DATA:") != nullptr;
      continue;
    }
    for (const char* at = line.line; *at != '\0';) {
      const std::size_t skip = std::strspn(at, kSeparators);
      const std::size_t length = std::strcspn(at + skip, kSeparators);
      const std::string token(at + skip, length);
      at += skip + length;
      // Separators at the end of a line leave an empty token, which is not an error.
      if (token.empty()) continue;
      double value = 0.0;
      if (ReadToken(token.data(), token.data() + token.size(), value)) {
        points.push_back(value);
      } else {
        TRACE(1, "Skipping unexpected data point \"%s\" in tire slip curve \"%s\"", token.c_str(), name.c_str());
      }
    }
  }

  segments.clear();
  // Written as a negation so that a NaN step is refused too.
  if (!(Step > 0.0)) {
    TRACE(1, "Tire slip curve step must be positive for curve \"%s\"", name.c_str());
  } else if (points.size() < kMinimumPoints) {
    TRACE(1, "Need at least %d data points found for tire slip curve \"%s\"", kMinimumPoints, name.c_str());
  } else if (points[0] != 0.0) {
    TRACE(1, "First data point must be zero in tire slip curve \"%s\"", name.c_str());
  } else {
    Build(points);
    if (!IsUsable()) TRACE(1, "Tire slip curve \"%s\" never rises above zero; it evaluates to 0", name.c_str());
  }
}

void TireSlipCurve::Build(const std::vector<double>& y) {
  const std::size_t n = y.size();
  segments.clear();
  peakPosition = 0.0;
  dropOffRate = 0.0;
  if (n < kMinimumPoints) return;

  // Slopes per index step: one-sided at the start, central inside, flat at the end.
  std::vector<double> slope(n, 0.0);
  // With four or more points, the central slopes at points 1 and 2 are extended back to point 0.
  // For 0, 1, 4, 9 they are 2 and 4, giving (4 * 2 - 8) / 2 = 0. With three points the plain first
  // difference is used.
  slope[0] = n < 4 ? y[1] - y[0] : ((y[2] - y[0]) * 2.0 - (y[3] - y[1])) / 2.0;
  for (std::size_t j = 1; j + 1 < n; ++j) slope[j] = (y[j + 1] - y[j - 1]) / 2.0;

  segments.resize(n);
  for (std::size_t j = 0; j + 1 < n; ++j) {
    segments[j] = FitSegment(static_cast<double>(j), y[j], y[j + 1], slope[j], slope[j + 1]);
  }
  // The constant segment holds the last data value for positions at or beyond the last point.
  segments[n - 1] = {0.0, 0.0, 0.0, y[n - 1]};

  // The peak: each segment at its two ends and where its slope is zero inside.
  double best = 0.0;
  double bestAt = 0.0;
  auto consider = [&](const Segment& c, double x) {
    const double value = Cubic(c, x);
    if (value > best) {
      best = value;
      bestAt = x;
    }
  };
  for (std::size_t k = 0; k < n; ++k) {
    const Segment& c = segments[k];
    const double left = static_cast<double>(k);
    consider(c, left);
    if (c[0] != 0.0) {
      // 3 c3 x^2 + 2 c2 x + c1 = 0
      const double a = 3.0 * c[0];
      const double b = 2.0 * c[1];
      const double discriminant = b * b - 4.0 * a * c[2];
      if (discriminant >= 0.0) {
        const double root = std::sqrt(discriminant);
        for (const double x : {(-b - root) / (2.0 * a), (-b + root) / (2.0 * a)}) {
          // Only roots strictly inside the segment count: outside it this cubic is not the curve,
          // and the ends are considered separately.
          if (x > left && x < left + 1.0) consider(c, x);
        }
      }
    }
    consider(c, left + 1.0);
  }

  // Without a value above 0 there is nothing to scale by; clearing the segments makes IsUsable
  // false and avoids dividing by 0.
  if (!(best > 0.0)) {
    segments.clear();
    return;
  }
  for (Segment& c : segments) {
    for (double& coefficient : c) coefficient /= best;
  }
  peakPosition = bestAt;
  // Step * peakPosition is the slip at which the data itself peaks.
  dropOffRate = (1.0 - DropoffFunction) / (Step * peakPosition);
}

double TireSlipCurve::Evaluate(double peakSlip, double slip) const {
  if (segments.empty()) return 0.0;
  // Up to the peak, slip is stretched so that peakSlip lands on peakPosition: with a peak position
  // of 10 and a peakSlip of 0.1, slip 0.05 gives x = 5. Beyond it, a DropoffFunction of 1 keeps
  // the same stretch (slip 0.2 gives 20), while 0 advances one data point per Step of extra slip.
  const double x = slip <= peakSlip
                       ? slip * peakPosition / peakSlip
                       : peakPosition * ((DropoffFunction / peakSlip + dropOffRate) * (slip - peakSlip) + 1.0);
  // Catches, for example, 0 / 0 from a zero slip and zero peakSlip, and must precede the
  // conversion to an index.
  if (!std::isfinite(x)) return 0.0;
  const std::size_t last = segments.size() - 1;
  // Positions below 0, like those from the last point on, use the constant last segment.
  const std::size_t entry = x >= 0.0 && x < static_cast<double>(last) ? static_cast<std::size_t>(x) : last;
  return Cubic(segments[entry], x);
}
