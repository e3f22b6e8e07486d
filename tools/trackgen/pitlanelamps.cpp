#include "pitlanelamps.h"

#include <cmath>
#include <cstdio>

std::vector<TrackPoint> PitLampPositions(const TrackModel& model) {
  const PitLanePath& lane = model.PitLane();
  std::vector<TrackPoint> lamps;
  if (!lane.present) return lamps;
  // The stretch where the lane has its full width, in path order.
  std::vector<const PitLanePath::Point*> full;
  for (const PitLanePath::Point& point : lane.path)
    if (point.width >= lane.width - 1e-6) full.push_back(&point);
  double travelled = 0.0;
  double next = 0.0;
  for (std::size_t k = 0; k < full.size(); ++k) {
    if (k > 0) travelled += std::hypot(full[k]->centre.x - full[k - 1]->centre.x, full[k]->centre.z - full[k - 1]->centre.z);
    if (travelled + 1e-9 < next) continue;
    lamps.push_back(full[k]->centre);
    next = travelled + kPitLampSpacing;
  }
  return lamps;
}

std::string PitLaneLampBlocks(const TrackModel& model) {
  std::string text;
  int made = 0;
  for (const TrackPoint& at : PitLampPositions(model)) {
    char block[256];
    std::snprintf(block, sizeof block,
                  "\nLIGHT=PITLAMP%02d\n{\n  TYPE=OMNI\n  POS=(%.2f, %.2f, %.2f)\n  COLOR=(255, 240, 215)\n"
                  "  RANGE=(0.0, %.1f)\n  INTENSITY=1.0\n  ACTIVE=TRUE\n}\n",
                  made++, at.x, at.y + kPitLampHeight, at.z, kPitLampRange);
    text += block;
  }
  return text;
}

std::string PitLampPoolBlock(int lamp, const TrackPoint& at) {
  // Seen from 6 m above the lamp, a 2 m projector lights about 5 m round the
  // foot of the lamp; it is drawn up to 150 m away.
  char block[320];
  std::snprintf(block, sizeof block,
                "  PROJECTOR=PITLAMP%02dPOOL\n  {\n    POS=(%.2f, %.2f, %.2f)\n    DIR=(0.0, -1.0, 0.0)\n"
                "    RADIUS=2.0\n    OFFSET=6.0\n    LODOUT=150.0\n    TEXMAP=light_pool.dds\n"
                "    FILTER=OMNILIGHT\n    BLEND=(ONE, ONE)\n    ACTIVE=TRUE\n  }\n",
                lamp, at.x, at.y + kPitLampHeight, at.z);
  return block;
}
