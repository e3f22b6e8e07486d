/*
 * Draws from two tables through one shared cursor, which wraps after 256 entries; a draw from
 * either advances both.
 */
#include "world/terrain/effectsrandom.h"

#include "foundation/base/random.h"

namespace {

std::uint32_t effectsCursor = 0;

}  // namespace

float EffectsUnit() { return randomSource.unit[effectsCursor++ & 0xFFu]; }

float EffectsSigned() { return randomSource.signedUnit[effectsCursor++ & 0xFFu]; }

void ResetEffectsRandom() { effectsCursor = 0; }
