#include "racecontrol/timing/timinglinestandin.h"

#include <cmath>

#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/sectors/lapsectors.h"

void CrossLinesBetween(VehicleRules& car, const LapSectors& sectors, float from, float fromTime, float to,
                       float toTime) {
  const float length = sectors.SectorEnd(0);
  if (!(length > 0.0f) || !std::isfinite(from) || !std::isfinite(to) || !std::isfinite(fromTime) ||
      !std::isfinite(toTime)) {
    return;
  }
  if (to < from - 0.5f * length) to += length;
  if (!(to > from)) return;
  struct LinePoint {
    int line;
    float at;
  };
  const LinePoint points[] = {{1, sectors.SectorEnd(1)}, {2, sectors.SectorEnd(2)}, {0, length},
                              {1, length + sectors.SectorEnd(1)}, {2, length + sectors.SectorEnd(2)}};
  for (const LinePoint& point : points) {
    if (from < point.at && point.at <= to) {
      const float t = fromTime + (point.at - from) / (to - from) * (toTime - fromTime);
      car.DetectLineCrossing(point.line, t);
    }
  }
}
