#pragma once
// TireSlipCurve: a tyre's force as a function of slip, given in a tyre file
// as values at evenly spaced slips and held as one cubic per data point in
// the point index x, scaled so that the curve's peak is 1.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ConfigLine;
class TextReader;

class TireSlipCurve {
 public:
  static constexpr std::size_t kMaxName = 63;
  static constexpr int kMinimumPoints = 3;

  // Reads one [SLIPCURVE] section from the line after its header up to and
  // including its blank line (or the end of the file). A curve that fails a
  // check, or never rises above 0, keeps no segments (traced).
  void Parse(TextReader& reader, ConfigLine& line);
  // Builds the segments from data points taken at slips 0, step, 2 step, ...
  void Build(const std::vector<double>& points);

  // The curve's value at slip s for a tyre whose peak lies at slip
  // peakSlip; 0 for a curve without segments and for a slip or peak slip
  // that gives no finite position.
  double Evaluate(double peakSlip, double slip) const;

  bool IsUsable() const { return !segments.empty(); }

  std::string name;
  double Step = 0.01;
  double dropOffRate = 0.0;
  double DropoffFunction = 1.0;
  double peakPosition = 0.0;  // in data-point steps
  // c3, c2, c1, c0 of c3 x^3 + c2 x^2 + c1 x + c0; the last one is constant.
  std::vector<std::array<double, 4>> segments;
};
