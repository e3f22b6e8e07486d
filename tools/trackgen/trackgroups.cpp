#include "trackgroups.h"

#include <cmath>
#include <cstdio>

#include "trackfiles.h"

namespace {

std::string GroupName(std::size_t k) {
  char name[32];
  std::snprintf(name, sizeof name, "SEGMENT%02zu", k);
  return name;
}

double Distance(const TrackPoint& a, const TrackPoint& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

}  // namespace

std::string TrackGroupBlocks(const std::vector<TrackStretch>& stretches) {
  if (stretches.empty()) return {};
  // Any point of a stretch lies within about a stretch's length of its
  // centre: a stretch whose centre is nearer than the far clip and two
  // stretches may show some of itself to an eye in the other.
  constexpr double kInSight = kViewFarClip + 2.0 * kInstanceLength;
  const std::size_t count = stretches.size();
  std::string text = "\nGROUPMETHOD=LINKSINGLE\n";
  for (std::size_t k = 0; k < count; ++k) {
    text += "\nGROUP=" + GroupName(k) + "\n{\n";
    for (const std::string& instance : stretches[k].instances) text += "  INSTANCE=" + instance + "\n";
    for (std::size_t other = 0; other < count; ++other)
      if (other != k && Distance(stretches[k].centre, stretches[other].centre) <= kInSight)
        text += "  LINK=" + GroupName(other) + "\n";
    if (count > 1) {
      text += "  ADJACENT=" + GroupName((k + count - 1) % count) + "\n";
      if (count > 2) text += "  ADJACENT=" + GroupName((k + 1) % count) + "\n";
    }
    text += "}\n";
  }
  return text;
}
