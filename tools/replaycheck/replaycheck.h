#pragma once
// The checks of replaycheck. Each gives a status (0: it holds, 1: it does not,
// 2: a file cannot be read or is not what it should be) and a message naming
// the first difference or the fault.
#include <string>

namespace replaycheck {

struct Outcome {
  int status = 2;
  std::string message;
};

// Two pose traces are the same, line for line and bit for bit.
Outcome CompareTraces(const std::string& first, const std::string& second);
// Every car sample the replay file (plain or compressed) holds has its
// sample line in the trace, with exactly the sample's pose.
Outcome CheckSamples(const std::string& trace, const std::string& replay);
// Every timed lap of the results file is the lap time the trace's timing
// read-out shows for the driver's car halfway through that lap (within the
// results file's rounding: kLapTolerance).
inline constexpr double kLapTolerance = 1e-3;
Outcome CheckTiming(const std::string& trace, const std::string& results);

}  // namespace replaycheck
