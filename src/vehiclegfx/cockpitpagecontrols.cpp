/*
 * Works out which display page follows from a frame's control presses. PageAfterControls asks the
 * caller's pressed function about each control, steps with NextAllowedPage or picks with
 * PageOfControl, and updates the panel setting through the settings reference. The allowed-pages
 * bits limit only the stepping.
 */
#include "vehiclegfx/cockpitpagecontrols.h"

#include <array>

namespace cockpitpages {

namespace {

constexpr std::int32_t kHudPanelOn = 4;

// The page of each page control, in control order.
constexpr std::array<std::int32_t, kPageControlCount> kControlPages = {
    kTiming, kPitMenu, kDrivingAids, kVehicleStatus, kTemperatures, kRaceInformation, kStandings,
};

// The allowed-pages bit a page needs (0: always allowed).
std::int32_t RequiredBit(std::int32_t page) {
  switch (page) {
    case kStandings: return 16;
    case kVehicleStatus: return 1;
    case kDrivingAids: return 2;
    case kTemperatures: return 4;
    case kRaceInformation: return 8;
    default: return 0;
  }
}

}  // namespace

std::int32_t PageOfControl(std::int32_t n) {
  return n >= 0 && n < kPageControlCount ? kControlPages[static_cast<std::size_t>(n)] : kTiming;
}

// Tries at most one full lap. From kTiming with no bits set, standings is passed over and the pit
// menu returned; from the last page the search wraps to kTiming.
std::int32_t NextAllowedPage(std::int32_t page, std::int32_t allowedPages) {
  std::int32_t next = page;
  for (std::int32_t step = 0; step < kPageCount; ++step) {
    next = next + 1 >= kPageCount || next + 1 < 0 ? 0 : next + 1;
    const std::int32_t bit = RequiredBit(next);
    if (bit == 0 || (allowedPages & bit) != 0) return next;
  }
  return kTiming;
}

std::int32_t PageAfterControls(std::int32_t page, const std::function<bool(std::int32_t)>& pressed,
                               PageSettings& settings) {
  const bool panelOn = (settings.hud & kHudPanelOn) != 0;
  if (pressed(kDisplayModeControl)) {
    page = NextAllowedPage(page, settings.allowedPages);
    if (panelOn) settings.hudPanel = page + 1;
  }
  for (std::int32_t n = 0; n < kPageControlCount; ++n) {
    if (!pressed(kFirstPageControl + n)) continue;
    // The panel remembers a page as the page + 1, whichever control chose it.
    const std::int32_t code = PageOfControl(n) + 1;
    // The pit menu is control 1 and page 2, so its code is 3. If hudPanel is already 3 it becomes
    // 0 and the page stays; otherwise the page changes.
    if (panelOn && settings.hudPanel == code) {
      settings.hudPanel = 0;
      return page;
    }
    if (panelOn) settings.hudPanel = code;
    return PageOfControl(n);
  }
  return page;
}

}  // namespace cockpitpages
