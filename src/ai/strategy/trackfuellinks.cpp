/*
 * Both values are read at each call, so the referenced database must outlive this object.
 */
#include "ai/strategy/trackfuellinks.h"

#include "ai/aidatabase.h"
#include "foundation/base/link.h"
#include "world/terrain/trackeffects.h"

double TrackFuelLinks::PlayerFuelMultiplier() { return Linked<SpecialFX>().playerFuelMult; }
double TrackFuelLinks::TrackFuelUse() { return database_.FuelUse; }
