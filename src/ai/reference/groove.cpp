// The groove: a strip on the track surface along the dry racing line and
// one along the wet line, laid as surface effects.
#include "ai/aidatabase.h"
#include "world/terrain/surfacestrips.h"

void AIDatabase::GrooveSection(Waypoint& w, StripSection& section, std::int32_t /*mode*/) {
  section = StripSection{};
  section.centre = w.position + w.perp * (w.lineLatDry + w.grooveLat);
}

void AIDatabase::BuildGroove(std::int32_t /*first*/, std::int32_t /*last*/) {}
