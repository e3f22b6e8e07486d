#pragma once
// The 63 sound slots every car carries, in each of its two sets (heard from
// inside the car and from outside): the key a sound file names a slot by,
// the slot's distance category and whether its sound loops.
#include <array>
#include <cstdint>
#include <string_view>

enum class SoundCategory : std::uint8_t { kEngine = 0, kShift = 1, kOther = 2 };

struct SoundSlotInfo {
  std::string_view key;  // empty: no key, filled from the terrain's names
  SoundCategory category;
  bool looping;
  std::int32_t flags;
};

namespace soundslot {
inline constexpr std::int32_t kCount = 63;
inline constexpr std::int32_t kCoastLayers = 0;   // 0-4
inline constexpr std::int32_t kPowerLayers = 5;   // 5-9
inline constexpr std::int32_t kCoastTranny = 10;  // 10, 11
inline constexpr std::int32_t kPowerTranny = 12;  // 12, 13
inline constexpr std::int32_t kWind = 14;
inline constexpr std::int32_t kBrakesLow = 15;
inline constexpr std::int32_t kBrakesHigh = 16;
inline constexpr std::int32_t kSurfaceRoad = 23;
inline constexpr std::int32_t kShiftUp = 24;    // 24-26
inline constexpr std::int32_t kShiftDown = 27;  // 27-29
inline constexpr std::int32_t kBackfire = 30;   // 30-32
inline constexpr std::int32_t kTyreScrub = 33;
inline constexpr std::int32_t kSkidDry = 34;
inline constexpr std::int32_t kScraping = 39;
inline constexpr std::int32_t kSurfaceCollision = 51;
inline constexpr std::int32_t kStarter = 52;
inline constexpr std::int32_t kEngineStarting = 53;
inline constexpr std::int32_t kSpeedLimiterToggle = 54;
inline constexpr std::int32_t kLaunchControlToggle = 55;
inline constexpr std::int32_t kOnFire = 56;
inline constexpr std::int32_t kHorn = 57;
inline constexpr std::int32_t kTractionControl = 58;
inline constexpr std::int32_t kMirror = 59;
inline constexpr std::int32_t kSeat = 60;
// The first slot the per-frame queue plays (engine layers are played apart).
inline constexpr std::int32_t kFirstQueued = 10;
}  // namespace soundslot

const std::array<SoundSlotInfo, soundslot::kCount>& SoundSlots();
// The slot a sound-file key names ("HORN", "ENGINE_3", ...), -1 for none.
std::int32_t FindSoundSlot(std::string_view key);

// Distance behaviour of each category, shared by every car and changed by
// whichever sound file sets it.
struct SoundCategoryValues {
  float range;
  float shape;
  float ambient;
};
std::array<SoundCategoryValues, 3>& SoundCategories();
void ResetSoundCategories();
