/*
 * Describes the sound slots in one constant table and keeps the distance values of the three
 * categories. FindSoundSlot turns a key from a sound file into an index, and the same index
 * addresses a set's entries and instances. The category values sit in a single array handed out by
 * reference, so a change made through SoundCategories is seen by later readers until
 * ResetSoundCategories puts the defaults back.
 */
#include "vehicle/sounds/soundslots.h"

namespace {

using C = SoundCategory;
constexpr bool kLoop = true;
constexpr bool kOnce = false;
// Carried by the two rain slots alone and handed unchanged to CreateInstance.
constexpr std::int32_t kRainFlags = 15;

// A row's position is its slot number, so the order must match the constants in soundslot:
// WIND_NOISE is row 14 and HORN row 57. Rows 23 and 51 have no key and get their files from the
// terrain.
constexpr std::array<SoundSlotInfo, soundslot::kCount> kSlots{{
    {"COAST_ENGINE_1", C::kEngine, kLoop, 0},  {"COAST_ENGINE_2", C::kEngine, kLoop, 0},
    {"COAST_ENGINE_3", C::kEngine, kLoop, 0},  {"COAST_ENGINE_4", C::kEngine, kLoop, 0},
    {"COAST_ENGINE_5", C::kEngine, kLoop, 0},  {"POWER_ENGINE_1", C::kEngine, kLoop, 0},
    {"POWER_ENGINE_2", C::kEngine, kLoop, 0},  {"POWER_ENGINE_3", C::kEngine, kLoop, 0},
    {"POWER_ENGINE_4", C::kEngine, kLoop, 0},  {"POWER_ENGINE_5", C::kEngine, kLoop, 0},
    {"COAST_TRANNY_1", C::kShift, kLoop, 0},   {"COAST_TRANNY_2", C::kShift, kLoop, 0},
    {"POWER_TRANNY_1", C::kShift, kLoop, 0},   {"POWER_TRANNY_2", C::kShift, kLoop, 0},
    {"WIND_NOISE", C::kOther, kLoop, 0},       {"BRAKES_LOW", C::kOther, kLoop, 0},
    {"BRAKES_HIGH", C::kOther, kLoop, 0},      {"ROADNOISE_DRY", C::kOther, kLoop, 0},
    {"ROADNOISE_WET", C::kOther, kLoop, 0},    {"ROADNOISE_GRASS", C::kOther, kLoop, 0},
    {"ROADNOISE_DIRT", C::kOther, kLoop, 0},   {"ROADNOISE_GRAVEL", C::kOther, kLoop, 0},
    {"ROADNOISE_RUMBLESTRIP", C::kOther, kLoop, 0}, {"", C::kOther, kLoop, 0},
    {"SHIFT_UP_1", C::kShift, kOnce, 0},       {"SHIFT_UP_2", C::kShift, kOnce, 0},
    {"SHIFT_UP_3", C::kShift, kOnce, 0},       {"SHIFT_DOWN_1", C::kShift, kOnce, 0},
    {"SHIFT_DOWN_2", C::kShift, kOnce, 0},     {"SHIFT_DOWN_3", C::kShift, kOnce, 0},
    {"BACKFIRE_1", C::kShift, kOnce, 0},       {"BACKFIRE_2", C::kShift, kOnce, 0},
    {"BACKFIRE_3", C::kShift, kOnce, 0},       {"TIRE_SCRUB", C::kOther, kLoop, 0},
    {"SKID_DRY", C::kOther, kLoop, 0},         {"SKID_WET", C::kOther, kLoop, 0},
    {"SKID_GRASS", C::kOther, kLoop, 0},       {"SKID_DIRT", C::kOther, kLoop, 0},
    {"SKID_GRAVEL", C::kOther, kLoop, 0},      {"SCRAPING", C::kOther, kLoop, 0},
    {"HIT_WALL_1", C::kOther, kOnce, 0},       {"HIT_WALL_2", C::kOther, kOnce, 0},
    {"HIT_WALL_3", C::kOther, kOnce, 0},       {"HIT_WALL_4", C::kOther, kOnce, 0},
    {"HIT_WALL_5", C::kOther, kOnce, 0},       {"HIT_OTHERCAR_1", C::kOther, kOnce, 0},
    {"HIT_OTHERCAR_2", C::kOther, kOnce, 0},   {"HIT_OTHERCAR_3", C::kOther, kOnce, 0},
    {"HIT_OTHERCAR_4", C::kOther, kOnce, 0},   {"HIT_OTHERCAR_5", C::kOther, kOnce, 0},
    {"HIT_CONE", C::kOther, kOnce, 0},         {"", C::kOther, kOnce, 0},
    {"ENGINE_STARTER", C::kShift, kLoop, 0},   {"ENGINE_STARTING", C::kShift, kOnce, 0},
    {"SPEED_LIMITER_TOGGLE", C::kShift, kOnce, 0}, {"LAUNCH_CONTROL_TOGGLE", C::kShift, kOnce, 0},
    {"ON_FIRE", C::kOther, kLoop, 0},          {"HORN", C::kEngine, kLoop, 0},
    {"TRACTION_CONTROL", C::kShift, kLoop, 0}, {"MIRROR", C::kOther, kLoop, 0},
    {"SEAT", C::kOther, kLoop, 0},             {"LIGHT_RAIN", C::kOther, kLoop, kRainFlags},
    {"HEAVY_RAIN", C::kOther, kLoop, kRainFlags},
}};

// Rows follow the order of SoundCategory: engine, shift, other. Each holds range, shape and
// ambient.
constexpr std::array<SoundCategoryValues, 3> kDefaultCategories{{{75.0f, 0.5f, 2.5f}, {70.0f, 0.5f, 2.5f},
                                                                 {20.0f, 0.5f, 2.5f}}};
std::array<SoundCategoryValues, 3> categories = kDefaultCategories;

}  // namespace

const std::array<SoundSlotInfo, soundslot::kCount>& SoundSlots() { return kSlots; }

std::int32_t FindSoundSlot(std::string_view key) {
  // An empty key would otherwise match row 23, the first one without a key.
  if (key.empty()) return -1;
  // "ENGINE_n" names the power layer n.
  constexpr std::string_view kEngineAlias = "ENGINE_";
  // The length test allows one character after the underscore, so "ENGINE_STARTER" goes on to the
  // table search. "ENGINE_3" gives 5 + 2 = 7, the same slot as "POWER_ENGINE_3".
  if (key.size() == kEngineAlias.size() + 1 && key.substr(0, kEngineAlias.size()) == kEngineAlias &&
      key.back() >= '1' && key.back() <= '5')
    return soundslot::kPowerLayers + (key.back() - '1');
  for (std::int32_t i = 0; i < soundslot::kCount; ++i)
    if (kSlots[static_cast<std::size_t>(i)].key == key) return i;
  return -1;
}

std::array<SoundCategoryValues, 3>& SoundCategories() { return categories; }
// Instances that already exist keep the attenuation they were created with; LoadFiles reads these
// values when it creates new ones.
void ResetSoundCategories() { categories = kDefaultCategories; }
