// A vehicle sound file may come from another player by file transfer: any
// bytes read to bounded file names and engine layers that sound at finite
// gains and pitches, never a crash or an overrun.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzzinput.h"
#include "vehicle/sounds/soundfilevalues.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SoundFileValues values;
  ReadSoundFile(WriteFuzzInput(data, size, "input.sfx"), values);
  constexpr float kSpeeds[] = {0.0f, 50.0f, 400.0f, 900.0f, 1e6f};
  for (EngineSoundSet& set : values.sets) {
    for (const SoundSlotEntry& entry : set.entries) {
      if (entry.file.size() > 255 || !std::isfinite(entry.gain)) __builtin_trap();
    }
    for (SoundLayerTable* table : {&set.coast, &set.power}) {
      table->Build({true, true, true, true, true});
      for (const float speed : kSpeeds) {
        for (const SoundLayerTable::Voice& voice : table->Play(speed, 1.0f)) {
          if (voice.playing && (std::isnan(voice.pitch) || std::isnan(voice.gain))) __builtin_trap();
        }
      }
    }
    for (const float value : {set.load.reciprocalWidth, set.coastTransmission.reciprocalWidth,
                              set.trannyReciprocalSpeed[0], set.trannyReciprocalTorque[3]}) {
      if (!std::isfinite(value)) __builtin_trap();
    }
  }
  if (!std::isfinite(values.reciprocalBrakePressure) || !std::isfinite(values.brakeFade.reciprocalWidth) ||
      !std::isfinite(values.initialRamp))
    __builtin_trap();
  return 0;
}
