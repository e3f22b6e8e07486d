/*
 * Picks the label shown for a pit menu item. Most items index one label table directly, while the
 * car's display flags swap the wording of the fenders, wings and radiator. A number outside the
 * table yields "ERROR" instead of a read past its end.
 */
#include "racecontrol/pitstops/pitmenuitems.h"

namespace {

constexpr std::int32_t kFlipUpBit = 0x80;
constexpr std::int32_t kGrilleBit = 0x2;

// Indexed by PitMenuItem, so the order must follow that enum; the assertion below catches a wrong
// count but not two swapped labels.
constexpr const char* kLabels[] = {
    "STOP/GO:",   "FUEL:",      "TIRES:",     "F TIRES:",   "R TIRES:",   "LF TIRES:",  "RT TIRES:",
    "FL TIRE:",   "FR TIRE:",   "RL TIRE:",   "RR TIRE:",   "L FENDER:",  "R FENDER:",  "FRONT DF:",
    "REAR DF:",   "DRIVER:",    "WEDGE:",     "RADIATOR:",  "TRACK BAR:", "FL PRESS:",  "FR PRESS:",
    "RL PRESS:",  "RR PRESS:",  "FL RUBBER:", "FR RUBBER:", "RL RUBBER:", "RR RUBBER:", "DAMAGE:",
};
static_assert(sizeof kLabels / sizeof kLabels[0] == 28, "one label per item");

// Bits 3-4 name the front aero part, bits 5-6 the rear one.
constexpr const char* kFrontWings[] = {"FRONT DF:", "F WING:", "F SPLITTER:", "F AIR DAM:"};
constexpr const char* kRearWings[] = {"REAR DF:", "R WING:", "R SPOILER:", "REAR DF:"};

}  // namespace

const char* PitMenuItemName(std::int32_t item, std::int32_t displayFlags) {
  switch (item) {
    case kPitLeftFender:
      return (displayFlags & kFlipUpBit) != 0 ? "L FLIP UP:" : kLabels[item];
    case kPitRightFender:
      return (displayFlags & kFlipUpBit) != 0 ? "R FLIP UP:" : kLabels[item];
    case kPitFrontWing:
      // The mask keeps the index within the four variants: flags of 0x10 give (16 >> 3) & 3 = 2,
      // "F SPLITTER:".
      return kFrontWings[(displayFlags >> 3) & 3];
    case kPitRearWing:
      return kRearWings[(displayFlags >> 5) & 3];
    case kPitRadiator:
      return (displayFlags & kGrilleBit) != 0 ? "GRILLE:" : kLabels[item];
    default:
      return item >= 0 && item < static_cast<std::int32_t>(sizeof kLabels / sizeof kLabels[0]) ? kLabels[item]
                                                                                                : "ERROR";
  }
}
