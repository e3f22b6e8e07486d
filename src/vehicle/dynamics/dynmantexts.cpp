// The dynamics manager's texts for the displays and the plugins: a car's
// lap-time text and the steward's event lines.
#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/text/texttable.h"
#include "profile/session/sessionslots.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/dynamics/laptimetext.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/slots/slot.h"

namespace {
constexpr std::int32_t kFinished = 1;
constexpr std::int32_t kRetired = 2;
constexpr std::int32_t kDisqualified = 3;
constexpr std::int32_t kStatusText = 3;
}  // namespace

// Writes a time first and lets a status overwrite it, so out is set for every slot found.
std::int32_t DynMan::FormatLapTime(std::int32_t activeIndex, std::string& out) const {
  const Slot* slot = Active(activeIndex);
  if (slot == nullptr) return 0;
  const SlotRules& rules = slot->Rules();
  const bool race = IsRaceSessionType(game.sessionType);
  if (!race) {
    out = MinutesText(rules.bestLap);
  } else if (rules.lapsCompleted >= 1 && rules.finishStatus == kFinished) {
    out = HoursText(rules.totalTime);
  } else {
    // Covers cars still racing as well as finishers without a completed lap.
    out = kNoLapTime;
  }
  // Disqualification shows in every session, retirement only in races: a car retired in practice
  // keeps its best lap and returns 0.
  if (rules.finishStatus == kDisqualified) {
    out = textTable.Translate("DQ");
    return kStatusText;
  }
  if (race && rules.finishStatus == kRetired) {
    out = textTable.Translate(Linked<VehicleRaceControl>().RetirementName(rules.dnfReason));
    return kStatusText;
  }
  return 0;
}

// Append's answer is dropped, so a line arriving before the text exists, or one that would pass
// its maximum length, vanishes without notice.
void DynMan::AppendEventText(const char* text) { eventText.Append(text); }
