#pragma once
// The driving-aids panel of the multi-function display: twelve icons in six
// rows of two over the display's right side, one per setting the player
// drives with, and the settings packed into one word that tells the in-race
// display which icons to light.
#include <array>
#include <cstdint>

struct Polygon;
struct Texture;

namespace cockpitaids {

inline constexpr std::int32_t kIconCount = 12;
inline constexpr std::int32_t kVerticesPerIcon = 6;
// The icons' colour before the in-race display lights them.
inline constexpr std::uint32_t kUnlitColour = 0xFF202020u;

// The settings in icon order: automatic reversing first, then the car's
// driving aids 0..10 (traction control .. automatic pit lane).
using AidSettings = std::array<std::int32_t, kIconCount>;

// Two bits a setting (held to 0..3), the first setting in the highest bits.
std::uint32_t PackAidSettings(const AidSettings& settings);

// A screen polygon over a display of width x height pixels, textured with
// texture: two triangles for each icon, rows top to bottom, the left icon
// of a row first. Null when the polygon cannot be made.
Polygon* MakeAidsPanel(Texture* texture, std::int32_t width, std::int32_t height);

}  // namespace cockpitaids
