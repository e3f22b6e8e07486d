/*
 * Each sound is built in memory from sines, harmonics and noise, then shaped by filters, decays,
 * fades or tremolo and scaled to a chosen peak. CarSound picks a recipe by word and passes its
 * seed to the noisy ones, while the program's own sounds use fixed seeds, so the same arguments
 * repeat the same signal. Sounds meant to loop use whole numbers of cycles or go through MakeLoop.
 * The order of steps matters: whatever is mixed in after a filter or tremolo is not touched by it.
 */
#include "recipes.h"

#include <cmath>

namespace soundgen {

namespace {

// An integral number of cycles in a loop of `seconds`, so the loop joins.
double LoopHertz(double hertz, double seconds) { return std::max(1.0, std::round(hertz * seconds)) / seconds; }

Signal Engine(double hertz, bool power, std::uint32_t seed) {
  constexpr double kSeconds = 1.0;
  Signal s = Silence(kEffectRate, kSeconds + 0.1);
  Noise noise(seed);
  const double base = LoopHertz(hertz, kSeconds);
  AddHarmonics(s, base, power ? 14 : 8, 0.5f, power ? 0.8f : 1.4f);
  AddHarmonics(s, base * 0.5, 3, 0.2f, 1.0f);
  // The noise has its own signal so that the low-pass leaves the harmonics alone. Its corner
  // follows the pitch: a base of 80 Hz gives 320 Hz.
  Signal rough = Silence(kEffectRate, kSeconds + 0.1);
  AddNoise(rough, noise, power ? 0.35f : 0.15f);
  LowPass(rough, base * 4.0);
  MixIn(s, rough, 0.0, 1.0f);
  MakeLoop(s, 0.1);
  Normalise(s, power ? 0.9f : 0.6f);
  return s;
}

// Filtered noise made to loop: a colour between two corners and a level.
Signal NoiseLoop(double seconds, double lowCorner, double highCorner, float peak, std::uint32_t seed) {
  // The extra 0.2 s matches the MakeLoop call below. A corner of zero or less leaves its filter
  // out.
  Signal s = Silence(kEffectRate, seconds + 0.2);
  Noise noise(seed);
  AddNoise(s, noise, 1.0f);
  if (highCorner > 0.0) LowPass(s, highCorner);
  if (lowCorner > 0.0) HighPass(s, lowCorner);
  MakeLoop(s, 0.2);
  Normalise(s, peak);
  return s;
}

// The noise is held to a peak of 0.2 so it stays under the tone, and the final scaling sets the
// level of the mix. The pitch is rounded here to whole cycles, so callers need not do it.
Signal Squeal(double hertz, std::uint32_t seed) {
  Signal s = NoiseLoop(1.0, 600.0, 4000.0, 0.2f, seed);
  Signal tone = Silence(kEffectRate, 1.0);
  AddHarmonics(tone, LoopHertz(hertz, 1.0), 4, 0.5f, 1.2f);
  Tremolo(tone, 6.0, 0.4f);
  MixIn(s, tone, 0.0, 1.0f);
  Normalise(s, 0.7f);
  return s;
}

// Strength drives length, brightness, pitch and level together. Strength 3 gives 0.7 s, a 2600 Hz
// corner, an 85 Hz thump and a peak of 0.77.
Signal Impact(float strength, std::uint32_t seed) {
  const double seconds = 0.25 + 0.15 * strength;
  Signal s = Silence(kEffectRate, seconds);
  Noise noise(seed);
  AddNoise(s, noise, 1.0f);
  LowPass(s, 800.0 + 600.0 * strength);
  AddSine(s, 55.0 + 10.0 * strength, 0.8f);
  Decay(s, 0.05 + 0.04 * strength);
  Normalise(s, 0.5f + 0.09f * strength);
  return s;
}

Signal Beep(double hertz, double seconds, float peak) {
  Signal s = Silence(kEffectRate, seconds);
  AddHarmonics(s, hertz, 3, 0.6f, 1.5f);
  Fade(s, 0.005, 0.03);
  Normalise(s, peak);
  return s;
}

Signal Burst(double seconds, double corner, double decay, std::uint32_t seed) {
  Signal s = Silence(kEffectRate, seconds);
  Noise noise(seed);
  AddNoise(s, noise, 1.0f);
  LowPass(s, corner);
  Decay(s, decay);
  Normalise(s, 0.8f);
  return s;
}

Signal TwoToneHorn(double low, double high, double seconds) {
  Signal s = Silence(kEffectRate, seconds);
  AddHarmonics(s, low, 6, 0.5f, 1.0f);
  AddHarmonics(s, high, 6, 0.4f, 1.0f);
  Fade(s, 0.02, 0.08);
  Normalise(s, 0.8f);
  return s;
}

}  // namespace

Signal CarSound(const std::string& word, int number, double engineHertz, std::uint32_t seed) {
  const float n = static_cast<float>(number);
  // Without a reference frequency the layers are spread by number: layer 1 at 120 Hz, layer 2 at
  // 180 Hz.
  const double layerHertz = engineHertz > 0.0 ? engineHertz : 60.0 + 60.0 * number;
  if (word == "COAST") return Engine(layerHertz, false, seed);
  if (word == "POWER") return Engine(layerHertz, true, seed);
  if (word == "TRANNY") return Squeal(LoopHertz(700.0, 1.0), seed);
  if (word == "UPSHIFT" || word == "DOWNSHIFT") {
    Signal s = Burst(0.15, 1500.0, 0.03, seed);
    AddSine(s, word == "UPSHIFT" ? 180.0 : 140.0, 0.3f, 0.0, 0.08);
    Normalise(s, 0.7f);
    return s;
  }
  if (word == "BACKFIRE") return Burst(0.2, 500.0 + 150.0 * n, 0.04, seed);
  if (word == "WIND") return NoiseLoop(2.0, 100.0, 1200.0, 0.6f, seed);
  if (word == "BRAKESLOW") return Squeal(1800.0, seed);
  if (word == "BRAKESHIGH") return Squeal(2600.0, seed);
  if (word == "ROADDRY") return NoiseLoop(1.0, 40.0, 400.0, 0.6f, seed);
  if (word == "ROADWET") return NoiseLoop(1.0, 1500.0, 8000.0, 0.5f, seed);
  if (word == "ROADGRASS") return NoiseLoop(1.0, 200.0, 2500.0, 0.5f, seed);
  if (word == "ROADDIRT") return NoiseLoop(1.0, 80.0, 900.0, 0.6f, seed);
  if (word == "ROADGRAVEL") {
    Signal s = NoiseLoop(1.0, 300.0, 6000.0, 0.6f, seed);
    Tremolo(s, 23.0, 0.8f);
    return s;
  }
  if (word == "RUMBLE") {
    // The 40 Hz tone and the 16 Hz tremolo both complete whole cycles in one second, so the ends
    // meet without MakeLoop. A new rate here should stay a whole number.
    Signal s = Silence(kEffectRate, 1.0);
    AddHarmonics(s, 40.0, 6, 0.6f, 0.7f);
    Tremolo(s, 16.0, 1.0f);
    Normalise(s, 0.7f);
    return s;
  }
  if (word == "SCRUB") return Squeal(LoopHertz(850.0, 1.0), seed);
  // A prefix test, so every SKID word other than SKIDDRY gets the lower 500 Hz squeal.
  if (word.rfind("SKID", 0) == 0) return Squeal(LoopHertz(word == "SKIDDRY" ? 1100.0 : 500.0, 1.0), seed);
  if (word == "SCRAPE") return NoiseLoop(1.0, 2000.0, 9000.0, 0.6f, seed);
  if (word == "WALL") return Impact(n, seed);
  // Softer than a wall hit of the same number: CAR3 has strength 1.8, WALL3 has 3.
  if (word == "CAR") return Impact(0.6f * n, seed);
  if (word == "CONE") return Impact(0.3f, seed);
  if (word == "STARTER") {
    Signal s = Silence(kEffectRate, 1.0);
    AddHarmonics(s, 30.0, 12, 0.5f, 0.9f);
    Tremolo(s, 8.0, 0.7f);
    Normalise(s, 0.6f);
    return s;
  }
  if (word == "STARTING") {
    Signal s = Engine(layerHertz, true, seed);
    Fade(s, 0.4, 0.05);
    return s;
  }
  if (word == "LIMITER" || word == "LAUNCH" || word == "TRACTION") return Beep(word == "LIMITER" ? 1200.0 : 900.0, 0.12, 0.5f);
  if (word == "MIRROR" || word == "SEAT") return Burst(0.08, 3000.0, 0.01, seed);
  if (word == "FIRE") {
    Signal s = NoiseLoop(1.0, 100.0, 2500.0, 0.6f, seed);
    Tremolo(s, 11.0, 0.6f);
    return s;
  }
  if (word == "HORN") return TwoToneHorn(410.0, 520.0, 0.6);
  if (word == "RAINLIGHT") return Rain(false);
  if (word == "RAINHEAVY") return Rain(true);
  return Beep(440.0, 0.2, 0.4f);
}

// A higher number is longer, brighter and slower to die away: 5 lasts 5 s with a 380 Hz corner.
// The crack draws from the same noise generator after the rumble, so it is not a copy of the
// rumble's start.
Signal Thunder(int number) {
  const double seconds = 2.5 + 0.5 * number;
  Signal s = Silence(kEffectRate, seconds);
  Noise noise(1000u + static_cast<std::uint32_t>(number));
  AddNoise(s, noise, 1.0f);
  LowPass(s, 180.0 + 40.0 * number);
  Signal crack = Silence(kEffectRate, 0.4);
  AddNoise(crack, noise, 1.0f);
  HighPass(crack, 800.0);
  Decay(crack, 0.08);
  Decay(s, 0.6 + 0.2 * number);
  // The rumble is scaled before the crack joins it, so the crack's share does not depend on how
  // much the filter and decay took away.
  Normalise(s, 0.6f);
  MixIn(s, crack, 0.05 * number, 0.4f);
  Fade(s, 0.01, 0.3);
  Normalise(s, 0.9f);
  return s;
}

Signal Rain(bool heavy) {
  Signal s = NoiseLoop(3.0, heavy ? 300.0 : 1500.0, heavy ? 6000.0 : 9000.0, heavy ? 0.7f : 0.4f, heavy ? 21u : 20u);
  // Drops: short clicks at fixed places of the loop.
  Noise where(heavy ? 23u : 22u);
  Signal drop = Silence(kEffectRate, 0.01);
  AddSine(drop, 2600.0, 0.5f);
  Decay(drop, 0.002);
  // A draw of -1 places a drop at 0 s and a draw of 1 at 2.8 s, which leaves room for the 10 ms
  // drop before the 3 s end.
  for (int i = 0; i < (heavy ? 60 : 25); ++i) MixIn(s, drop, 1.4 + 1.4 * where.Next(), 0.6f);
  return s;
}

Signal Crowd() {
  Signal s = NoiseLoop(4.0, 250.0, 1800.0, 0.5f, 30u);
  // The murmur swells and ebbs; voices come through as a few wavering tones.
  Tremolo(s, 0.5, 0.3f);
  for (int k = 0; k < 6; ++k) {
    Signal voice = Silence(kEffectRate, 4.0);
    AddHarmonics(voice, LoopHertz(150.0 + 37.0 * k, 4.0), 5, 0.08f, 1.0f);
    // Voice k wavers k + 1 times in the 4 s loop, so the voices drift against each other yet all
    // return to their start at the join.
    Tremolo(voice, 0.25 * (k + 1), 0.9f);
    MixIn(s, voice, 0.0, 1.0f);
  }
  Normalise(s, 0.6f);
  return s;
}

Signal AirHorn(int number) {
  const double low = 300.0 + 40.0 * number;
  // The ratio 1.26 is about a major third: horn 1 sounds 340 and 428.4 Hz for 1.1 s.
  Signal s = TwoToneHorn(low, low * 1.26, 0.9 + 0.2 * number);
  Tremolo(s, 5.0, 0.15f);
  return s;
}

Signal Announcer() {
  // A voice-like buzz through a formant, cut into syllables: a public
  // address heard from afar, with no words to make out.
  Signal s = Silence(kEffectRate, 4.0);
  AddHarmonics(s, LoopHertz(120.0, 4.0), 20, 0.4f, 0.9f);
  // The two filters leave a band from 300 to 1200 Hz of a buzz whose harmonics reach 2400 Hz.
  LowPass(s, 1200.0);
  HighPass(s, 300.0);
  Tremolo(s, 3.0, 0.9f);
  Tremolo(s, 0.5, 0.6f);
  Normalise(s, 0.6f);
  return s;
}

Signal Phrase(const std::string& text, std::uint32_t seed) {
  // Fifty characters last 3.2 s and an empty text still gives 0.2 s. The seed picks a pitch from
  // 110 to 149 Hz, so phrases differ.
  const double seconds = 0.2 + 0.06 * static_cast<double>(text.size());
  Signal s = Silence(kEffectRate, seconds);
  AddHarmonics(s, 110.0 + static_cast<double>(seed % 40u), 16, 0.4f, 0.9f);
  LowPass(s, 1500.0);
  HighPass(s, 250.0);
  Tremolo(s, 5.0, 0.7f);
  Fade(s, 0.02, 0.05);
  Normalise(s, 0.6f);
  return s;
}

// Two tones 2 Hz apart beat against each other, which gives the horn a slow throb.
Signal PitHorn() { return TwoToneHorn(350.0, 352.0, 1.0); }

// The notes array must hold at least count values. Each note rings 0.3 s into the next one's time,
// and the same 0.3 s at the end holds the last tail: four notes of 0.12 s make 0.78 s.
Signal Chime(const double* notes, int count, double noteSeconds) {
  Signal s = Silence(kEffectRate, noteSeconds * count + 0.3);
  for (int i = 0; i < count; ++i) {
    Signal note = Silence(kEffectRate, noteSeconds + 0.3);
    AddHarmonics(note, notes[i], 4, 0.5f, 2.0f);
    Decay(note, 0.15);
    MixIn(s, note, noteSeconds * i, 1.0f);
  }
  Normalise(s, 0.7f);
  return s;
}

Signal Click() { return Burst(0.03, 5000.0, 0.004, 40u); }

Signal CoinDrop() {
  Signal s = Silence(kEffectRate, 0.8);
  for (int bounce = 0; bounce < 4; ++bounce) {
    Signal ding = Silence(kEffectRate, 0.3);
    AddSine(ding, 2800.0, 0.5f);
    AddSine(ding, 4150.0, 0.3f);
    Decay(ding, 0.06);
    // Each gap and each level is 0.6 of the one before. The geometric sum puts the bounces at 0,
    // 0.3, 0.48 and 0.588 s.
    MixIn(s, ding, 0.3 * (1.0 - std::pow(0.6, bounce)) / 0.4, std::pow(0.6f, static_cast<float>(bounce)));
  }
  Normalise(s, 0.7f);
  return s;
}

Signal Shutter() {
  Signal s = Burst(0.12, 4000.0, 0.01, 41u);
  Signal second = Burst(0.05, 3000.0, 0.008, 42u);
  MixIn(s, second, 0.06, 0.8f);
  Normalise(s, 0.7f);
  return s;
}

Signal Helicopter() {
  Signal s = NoiseLoop(2.0, 40.0, 300.0, 0.7f, 50u);
  Tremolo(s, 12.0, 0.9f);
  // The turbine joins after the tremolo, so it whines steadily through the chopping of the blades.
  Signal turbine = Silence(kEffectRate, 2.0);
  AddSine(turbine, LoopHertz(3200.0, 2.0), 0.08f);
  MixIn(s, turbine, 0.0, 1.0f);
  Normalise(s, 0.8f);
  return s;
}

Signal StartLight(bool green) { return Beep(green ? 880.0 : 440.0, green ? 0.6 : 0.3, 0.8f); }

Signal PitWork() {
  Signal s = Silence(kEffectRate, 8.0);
  Noise noise(60u);
  AddHarmonics(s, 100.0, 4, 0.05f, 1.0f);  // a compressor humming
  AddNoise(s, noise, 0.03f);
  for (int burst = 0; burst < 5; ++burst) {
    Signal wrench = Silence(kEffectRate, 0.6);
    AddHarmonics(wrench, 180.0 + 15.0 * burst, 10, 0.4f, 0.8f);
    Tremolo(wrench, 45.0, 0.9f);
    Fade(wrench, 0.02, 0.1);
    // Bursts start at 0.7, 2.2, 3.7, 5.2 and 6.7 s; the last ends at 7.3 s, inside the 8 s signal.
    MixIn(s, wrench, 0.7 + 1.5 * burst, 0.7f);
  }
  Normalise(s, 0.7f);
  return s;
}

// The number indexes the root table directly, so it must be 1 or 2. The channel changes gains
// alone, so both channels have equal length and timing, as a stereo file needs.
Signal Music(int number, int channel) {
  // Four bars of four chords, a bass line and a plucked melody, repeated.
  constexpr double kRoots[2][4] = {{110.0, 87.31, 130.81, 98.0}, {146.83, 116.54, 174.61, 130.81}};
  constexpr int kMelody[16] = {0, 4, 7, 12, 7, 4, 0, 7, 5, 9, 12, 9, 7, 11, 14, 11};
  const double beat = number == 1 ? 0.5 : 0.4;
  const double bar = 4 * beat;
  const int bars = 8;
  Signal s = Silence(kMusicRate, bar * bars + 1.0);
  for (int b = 0; b < bars; ++b) {
    const double root = kRoots[number - 1][b % 4];
    Signal chord = Silence(kMusicRate, bar);
    // The ratios form a major triad one octave above the root.
    for (double ratio : {1.0, 1.26, 1.5}) AddHarmonics(chord, root * 2.0 * ratio, 3, 0.08f, 1.5f);
    Fade(chord, 0.05, 0.2);
    MixIn(s, chord, bar * b, channel == 0 ? 1.0f : 0.7f);
    for (int q = 0; q < 4; ++q) {
      Signal bass = Silence(kMusicRate, beat);
      AddHarmonics(bass, root * 0.5, 4, 0.25f, 1.0f);
      Decay(bass, beat * 0.5);
      MixIn(s, bass, bar * b + beat * q, 1.0f);
      Signal pluck = Silence(kMusicRate, beat);
      const int step = kMelody[(b * 4 + q) % 16];
      // Melody steps are semitones above two octaves over the root: with a root of 110 Hz, step 0
      // is 440 Hz and step 12 is 880 Hz.
      AddHarmonics(pluck, root * 4.0 * std::pow(2.0, step / 12.0), 3, 0.15f, 2.0f);
      Decay(pluck, beat * 0.3);
      MixIn(s, pluck, bar * b + beat * q, channel == 1 ? 1.0f : 0.6f);
    }
  }
  Fade(s, 0.05, 1.0);
  Normalise(s, 0.8f);
  return s;
}

}  // namespace soundgen
