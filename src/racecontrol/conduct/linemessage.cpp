// The player's line instruction: whom to follow, and in which of two lines.
#include <cstdio>
#include <cstring>

#include "app/game.h"
#include "app/services/scene.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/text/texttable.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/steward.h"
#include "vehicle/lineorder/lineordersession.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr float kRepeatSeconds = 15.0f;
constexpr std::int32_t kLineLevel = 2;
constexpr std::uint32_t kLevelColour = 0x01020304u;
constexpr const char* kStayBehind = "Stay Behind";
constexpr const char* kStayBehindSafetyCar = "Stay Behind The Safety Car";

// The line's name: left and right on a road course, inside and outside on
// an oval.
const char* LineName(bool roadCourse, bool secondLine) {
  if (roadCourse) return secondLine ? "(In Right Line)" : "(In Left Line)";
  return secondLine ? "(In Outside Line)" : "(In Inside Line)";
}

}  // namespace

// Without force, a call with the id of the last call that ran to the end does nothing.
void VehicleRules::LineMessage(std::int32_t followedId, bool force) {
  Steward& steward = Linked<Steward>();
  if (followedId == lastLinePosition && !force) return;
  // With no laps left this returns before lastLinePosition is updated, so the id does not count as
  // handled.
  if (steward.raceLapLimit - steward.GetLeaderLaps() <= 0) return;
  OnScreenService& screen = Linked<OnScreenService>();
  // Both texts are removed because, once translated, one need not contain the other. Otherwise an
  // old instruction could stay beside the new one.
  screen.RemoveMessagesContaining(textTable.Translate(kStayBehind));
  screen.RemoveMessagesContaining(textTable.Translate(kStayBehindSafetyCar));
  const bool safetyCarOut = Linked<LineOrderSession>().SafetyCarDeployed();
  char label[64];
  std::snprintf(label, sizeof label, "%s",
                textTable.Translate(game.sessionPhase > Steward::kFormationLap ? "Caution Lap:" : "Formation Lap:"));
  char text[192] = "";
  if (followedId >= 0) {
    const VehicleRules* other = Linked<VehicleRulesFactory>().Find(followedId);
    std::snprintf(text, sizeof text, "%s %s %s", label, textTable.Translate(kStayBehind),
                  other != nullptr ? other->DriverName() : "");
  } else if (safetyCarOut) {
    std::snprintf(text, sizeof text, "%s %s", label, textTable.Translate(kStayBehindSafetyCar));
  }
  const LineOrder& lines = steward.lineOrder;
  // The line name is appended to whatever text holds, within the space left. With no car to follow
  // and no safety car the text is the line name alone, which the test below keeps off the screen.
  if (lines.first.Used() > 0 && slot != nullptr) {
    const std::size_t used = std::strlen(text);
    std::snprintf(text + used, sizeof text - used, " %s",
                  textTable.Translate(LineName(steward.roadCourse, lines.InSecondLine(slot))));
  }
  if (game.sessionPhase != Steward::kSessionOver && (followedId >= 0 || safetyCarOut))
    screen.AddMessage(text, kLineLevel, kLevelColour);
  // Stored even when nothing was shown, so a later unforced call with the same id returns at once.
  lastLinePosition = followedId;
}

// Limits the reminder to one per 15 s; a call at exactly 15 s is still held back. It forces
// LineMessage because the followed id is usually unchanged, and the wait restarts even if
// LineMessage shows nothing.
void VehicleRules::RepeatLineMessage(std::int32_t followedId) {
  const float now = static_cast<float>(Linked<VidManService>().SessionClock());
  if (now - lastLineMessageTime <= kRepeatSeconds) return;
  lastLineMessageTime = now;
  LineMessage(followedId, true);
}
