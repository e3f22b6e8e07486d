#pragma once
// The controls that move the multi-function display between its pages: the
// display-mode control steps to the next page the player's settings allow,
// and seven controls each pick one page. The heads-up display remembers its
// own panel in the player's settings; a page control pressed again while
// that panel shows its page switches the panel off instead.
#include <cstdint>
#include <functional>

namespace cockpitpages {

enum Page : std::int32_t {
  kTiming,
  kStandings,
  kPitMenu,
  kVehicleStatus,
  kDrivingAids,
  kTemperatures,
  kRaceInformation,
  kPageCount,
};

// Game controls: the display-mode control, and the first of the seven page
// controls ("Standard Display" .. "Standings Display", in this order).
inline constexpr std::int32_t kDisplayModeControl = 11;
inline constexpr std::int32_t kFirstPageControl = 124;
inline constexpr std::int32_t kPageControlCount = 7;

// The page page control n (0..6) selects.
std::int32_t PageOfControl(std::int32_t n);

// The page after page that the display-mode control steps to. allowedPages
// bits: 1 vehicle status, 2 driving aids, 4 temperatures, 8 race
// information, 16 standings; timing and the pit menu are always allowed.
std::int32_t NextAllowedPage(std::int32_t page, std::int32_t allowedPages);

// The player's settings the controls read and write.
struct PageSettings {
  std::int32_t allowedPages = 31;  // "LCD Display Modes"
  std::int32_t hud = 7;            // "HUD": bit 4, the panel is on
  std::int32_t hudPanel = 1;       // "HUD MFD": the panel's page + 1, 0 off
};

// The page after this frame's presses: first the display-mode control,
// then the first pressed page control.
std::int32_t PageAfterControls(std::int32_t page, const std::function<bool(std::int32_t)>& pressed,
                               PageSettings& settings);

}  // namespace cockpitpages
