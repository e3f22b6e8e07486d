/*
 * Translates each unit label for the chosen system; force is filled first because springRate and
 * damperRate are built from it.
 */
#include "vehicle/definition/setupunits.h"

#include "foundation/text/texttable.h"

namespace {

std::string Translated(const char* key) { return textTable.Translate(key); }

}  // namespace

void SetupUnits::Refresh(int units) {
  // Any number other than 1 gives metric labels.
  const bool imperial = units == 1;
  angle = Translated("deg");
  pressure = Translated(imperial ? "psi" : "kPa");
  length = Translated(imperial ? "in" : "cm");
  force = Translated(imperial ? "lbs" : "N");
  springRate = force + "/" + Translated(imperial ? "in" : "mm");
  damperRate = force + "/" + Translated(imperial ? "in" : "m") + "/" + Translated("s");
  volume = Translated(imperial ? "gal" : "L");
}
