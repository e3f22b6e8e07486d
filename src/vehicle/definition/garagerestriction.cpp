/*
 * Defines the shared restriction mask, which starts with nothing locked.
 */
#include "vehicle/definition/garagerestriction.h"

std::int32_t garageRestrictionMask = kAllSetupFree;
