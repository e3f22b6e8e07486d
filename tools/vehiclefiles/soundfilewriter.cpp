// The sample sound files. The sound files they name lie in the vehicle
// sound folder: the shared ones under "Common", each car's under its own name.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "vehiclefiletables.h"
#include "vehiclefilewriter.h"

namespace {

// The attribute lets the compiler check the arguments against the format, as it does for printf.
std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* format, ...) {
  // Longer text is cut to 255 characters; the newline is added afterwards, so even a cut line
  // still ends properly.
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return std::string(buffer) + "\n";
}

// Both sets name the same file; the inside one a little quieter.
std::string SlotPair(const char* key, const std::string& file, double insideGain) {
  // Only the inside line carries a gain. WIND_NOISE at 0.8 gives "VS_INSIDE_WIND_NOISE=0.80,
  // COMMON\WIND.WAV" and "VS_OUTSIDE_WIND_NOISE=COMMON\WIND.WAV".
  return Line("VS_INSIDE_%s=%.2f, %s", key, insideGain, file.c_str()) +
         Line("VS_OUTSIDE_%s=%s", key, file.c_str());
}

}  // namespace

std::string DefaultSoundFileText() {
  std::string text = "// Sounds every car shares unless its own sound file names others.\n";
  struct Shared {
    const char* key;
    const char* file;
  };
  // Keys stand without the VS_INSIDE_ or VS_OUTSIDE_ prefix, which SlotPair adds; file names stand
  // without the COMMON folder, which the loop adds.
  constexpr Shared kShared[] = {
      {"WIND_NOISE", "WIND.WAV"},         {"BRAKES_LOW", "BRAKESLOW.WAV"},
      {"BRAKES_HIGH", "BRAKESHIGH.WAV"},  {"ROADNOISE_DRY", "ROADDRY.WAV"},
      {"ROADNOISE_WET", "ROADWET.WAV"},   {"ROADNOISE_GRASS", "ROADGRASS.WAV"},
      {"ROADNOISE_DIRT", "ROADDIRT.WAV"}, {"ROADNOISE_GRAVEL", "ROADGRAVEL.WAV"},
      {"ROADNOISE_RUMBLESTRIP", "RUMBLE.WAV"}, {"TIRE_SCRUB", "SCRUB.WAV"},
      {"SKID_DRY", "SKIDDRY.WAV"},        {"SKID_WET", "SKIDWET.WAV"},
      {"SKID_GRASS", "SKIDGRASS.WAV"},    {"SKID_DIRT", "SKIDDIRT.WAV"},
      {"SKID_GRAVEL", "SKIDGRAVEL.WAV"},  {"SCRAPING", "SCRAPE.WAV"},
      {"HIT_WALL_1", "WALL1.WAV"},        {"HIT_WALL_2", "WALL2.WAV"},
      {"HIT_WALL_3", "WALL3.WAV"},        {"HIT_WALL_4", "WALL4.WAV"},
      {"HIT_WALL_5", "WALL5.WAV"},        {"HIT_OTHERCAR_1", "CAR1.WAV"},
      {"HIT_OTHERCAR_2", "CAR2.WAV"},     {"HIT_OTHERCAR_3", "CAR3.WAV"},
      {"HIT_OTHERCAR_4", "CAR4.WAV"},     {"HIT_OTHERCAR_5", "CAR5.WAV"},
      {"HIT_CONE", "CONE.WAV"},           {"ENGINE_STARTER", "STARTER.WAV"},
      {"ENGINE_STARTING", "STARTING.WAV"}, {"SPEED_LIMITER_TOGGLE", "LIMITER.WAV"},
      {"LAUNCH_CONTROL_TOGGLE", "LAUNCH.WAV"}, {"ON_FIRE", "FIRE.WAV"},
      {"HORN", "HORN.WAV"},               {"TRACTION_CONTROL", "TRACTION.WAV"},
      {"MIRROR", "MIRROR.WAV"},           {"SEAT", "SEAT.WAV"},
      {"LIGHT_RAIN", "RAINLIGHT.WAV"},    {"HEAVY_RAIN", "RAINHEAVY.WAV"},
  };
  for (const Shared& shared : kShared) text += SlotPair(shared.key, std::string("COMMON\\") + shared.file, 0.8);
  return text;
}

// Builds the text in two parts: first the slots that name the sound files, then the blend
// settings. The layers are walked once in each part, so a layer's place in the table ties its wave
// files to its engine speeds.
std::string SoundFileText(const CarParams& car) {
  const CarSoundParams& sounds = car.sounds;
  const std::string folder = sounds.soundFolder + "\\";
  std::string text = "// " + car.title + ": engine, transmission and shift sounds.\n";
  for (std::size_t i = 0; i < sounds.layers.size(); ++i) {
    // Slots and wave files count from 1, while the EngRPM lines below count from 0: the second
    // layer plays COAST2.WAV and POWER2.WAV but is written as EngRPM=(1,...).
    const int n = static_cast<int>(i) + 1;
    // The temporary key string lives until the whole statement ends, so its c_str() stays valid
    // throughout the SlotPair call.
    text += SlotPair(("COAST_ENGINE_" + std::to_string(n)).c_str(), folder + "COAST" + std::to_string(n) + ".WAV", 0.7);
    text += SlotPair(("POWER_ENGINE_" + std::to_string(n)).c_str(), folder + "POWER" + std::to_string(n) + ".WAV", 0.7);
  }
  // All four transmission slots share one recording; coast and power differ only in their slot
  // names.
  for (const char* key : {"COAST_TRANNY_1", "COAST_TRANNY_2", "POWER_TRANNY_1", "POWER_TRANNY_2"})
    text += SlotPair(key, folder + "TRANNY.WAV", 0.6);
  // Three numbered variants of each shift and backfire sound, so the car's folder needs files 1 to
  // 3 of each.
  for (int n = 1; n <= 3; ++n) {
    text += SlotPair(("SHIFT_UP_" + std::to_string(n)).c_str(), folder + "UPSHIFT" + std::to_string(n) + ".WAV", 0.9);
    text += SlotPair(("SHIFT_DOWN_" + std::to_string(n)).c_str(), folder + "DOWNSHIFT" + std::to_string(n) + ".WAV", 0.9);
    text += SlotPair(("BACKFIRE_" + std::to_string(n)).c_str(), folder + "BACKFIRE" + std::to_string(n) + ".WAV", 0.9);
  }
  text += "\n";
  for (std::size_t i = 0; i < sounds.layers.size(); ++i) {
    const Triple& layer = sounds.layers[i];
    // Speeds are written as whole numbers: {3200, 6200, 4800} as layer 1 becomes
    // "EngRPM=(1,3200,6200,4800)".
    text += Line("EngRPM=(%d,%.0f,%.0f,%.0f)", static_cast<int>(i), layer[0], layer[1], layer[2]);
  }
  text += Line("EngineLoadBlendInside=(-0.1,0.1)");
  text += Line("EngineLoadBlendOutside=(-0.1,0.1)");
  // One pair of speeds from the table serves coast and power, inside and outside, giving four
  // lines.
  for (const char* side : {"Inside", "Outside"}) {
    text += Line("TrannyCoastBlendRPM%s=(%.0f,%.0f)", side, sounds.trannyBlendRpm[0], sounds.trannyBlendRpm[1]);
    text += Line("TrannyPowerBlendRPM%s=(%.0f,%.0f)", side, sounds.trannyBlendRpm[0], sounds.trannyBlendRpm[1]);
  }
  // From here on the values are the same for each car and do not come from its parameters.
  text += Line("TrannyInitialRampRPM=1200");
  text += Line("BrakeRampSpeed=3");
  text += Line("BrakeBlendSpeeds=(18,21)");
  text += Line("BrakeFadeSpeeds=(36,42)");
  text += Line("BrakePressure=8");
  return text;
}
