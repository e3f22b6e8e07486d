/*
 * Both draws advance one shared cursor, so a SoundPick also changes what the next SoundUnit
 * returns.
 */
#include "audio/module/soundrandom.h"

#include "foundation/base/random.h"

namespace {

std::uint32_t soundCursor = 0;

}  // namespace

float SoundUnit() { return randomSource.unit[soundCursor++ & 0xFFu]; }

std::int32_t SoundPick(std::int32_t count) {
  if (count < 1) return 0;
  // An entry of 0.5 becomes 16384, which with a count of 3 picks 1.
  const auto raw = static_cast<std::int32_t>(SoundUnit() * 32767.0f + 0.5f);
  return raw % count;
}

void ResetSoundRandom() { soundCursor = 0; }
