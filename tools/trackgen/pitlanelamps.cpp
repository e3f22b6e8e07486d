#include "pitlanelamps.h"

#include <cmath>
#include <cstdio>

std::string PitLaneLampBlocks(const TrackModel& model) {
  const PitLanePath& lane = model.PitLane();
  std::string text;
  if (!lane.present) return text;
  // The stretch where the lane has its full width, in path order.
  std::vector<const PitLanePath::Point*> full;
  for (const PitLanePath::Point& point : lane.path)
    if (point.width >= lane.width - 1e-6) full.push_back(&point);
  if (full.empty()) return text;
  double travelled = 0.0;
  double next = 0.0;
  int made = 0;
  for (std::size_t k = 0; k < full.size(); ++k) {
    if (k > 0) travelled += std::hypot(full[k]->centre.x - full[k - 1]->centre.x, full[k]->centre.z - full[k - 1]->centre.z);
    if (travelled + 1e-9 < next) continue;
    const TrackPoint& at = full[k]->centre;
    char block[256];
    std::snprintf(block, sizeof block,
                  "\nLIGHT=PITLAMP%02d\n{\n  TYPE=OMNI\n  POS=(%.2f, %.2f, %.2f)\n  COLOR=(255, 240, 215)\n"
                  "  RANGE=(0.0, %.1f)\n  INTENSITY=1.0\n  ACTIVE=TRUE\n}\n",
                  made++, at.x, at.y + kPitLampHeight, at.z, kPitLampRange);
    text += block;
    next = travelled + kPitLampSpacing;
  }
  return text;
}
