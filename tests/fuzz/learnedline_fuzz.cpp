// Learned-line files: whatever one holds, reading it ends cleanly with
// either no arrays or two arrays of exactly the track's waypoint count, and
// a driver's values are all finite.
#include <cmath>
#include <cstdint>

#include "ai/learning/learnedlinefile.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A track's worth of waypoints: every other size is refused.
  constexpr std::int32_t kWaypoints = 2000;
  const std::string path = WriteFuzzInput(data, size, "KestrelRidge.ini");
  LearnedLine line;
  ReadLearnedLineFile(path, kWaypoints, line);
  Require(line.count <= kWaypoints, "no more entries than the track's waypoints");
  Require((line.lateral == nullptr) == (line.lateral2 == nullptr), "both arrays or neither");
  Require(line.lateral == nullptr || line.count == kWaypoints, "arrays only for this track's waypoints");
  for (std::int32_t n = 0; line.lateral != nullptr && n < line.count; ++n) {
    Require(std::isfinite(line.lateral[static_cast<std::size_t>(n)]), "finite lateral values");
    Require(std::isfinite(line.lateral2[static_cast<std::size_t>(n)]), "finite speed values");
  }
  return 0;
}
