#include "menus/racewatch.h"

#include <algorithm>
#include <cstdio>

#include "app/game.h"
#include "ai/aidatabase.h"
#include "app/services/menus.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "platform/clock.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/steward.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr const char* kStatusNames[] = {"Running", "Finished", "Retired", "Disqualified"};

const char* StatusName(std::int32_t status) {
  return status >= 0 && status < 4 ? kStatusNames[status] : "Unknown";
}

// "m:ss.sss", or "-" for no time.
std::string LapText(float seconds) {
  if (!(seconds > 0.0f)) return "-";
  const int minutes = static_cast<int>(seconds / 60.0f);
  char text[32];
  std::snprintf(text, sizeof text, "%d:%06.3f", minutes, static_cast<double>(seconds) - minutes * 60.0);
  return text;
}

std::string SummaryLine(const Slot& slot) {
  const CarRules& rules = slot.Rules();
  char line[256];
  std::snprintf(line, sizeof line, "%5d  %-24s %-26s %4d   %-10s  %s", rules.place,
                slot.entry.CurrentDriverName().c_str(), slot.vehicleName.c_str(), rules.lapsCompleted,
                LapText(rules.bestLap).c_str(), StatusName(rules.finishStatus));
  return line;
}

// Both to the standard output, where the user who started the run reads it,
// and to the trace log.
void Report(const std::string& line) {
  std::printf("%s\n", line.c_str());
  TRACE(1, "%s", line.c_str());
}

// A race that cannot go on: the trace and the user both learn why.
void GiveUp(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  TRACE(1, "%s", why.c_str());
}

}  // namespace

double ExpectedRaceLength(int laps, double trackLength, double referenceLap) {
  const double lapTime = std::max(referenceLap, std::max(trackLength, 0.0) / RaceWatch::kSlowPace);
  return (std::max(laps, 0) + 1) * lapTime + RaceWatch::kGridTime;
}

void RaceWatch::Reset() { started_ = false; }

void RaceWatch::WatchGround(double frameTime) {
  const double now = Linked<VidManService>().SessionClock();
  for (const Slot* slot : FieldVehicles().Active()) {
    const std::int32_t id = slot->Id();
    if (id < 0 || id >= kSlots || FieldVehicles::HasFinishStatus(*slot)) continue;
    double& off = offTrackTime_[static_cast<std::size_t>(id)];
    if (!slot->vehicle.IsOffTrack()) {
      off = 0.0;
      continue;
    }
    const bool wasMoment = off <= kMomentOffTrack;
    off += frameTime;
    if (wasMoment && off > kMomentOffTrack) {
      ++incidents_;
      TRACE(1, "Race: %s (slot %d) off the circuit's ground at %.1f s", slot->entry.CurrentDriverName().c_str(), id,
            now);
      TRACE(2, "Race: slot %d is %.2f m beyond the edge at waypoint %d, speed %.1f m/s", id,
            slot->vehicle.OffTrackExcess(), slot->vehicle.cachedWaypoint, slot->vehicle.Speed());
    }
  }
}

bool RaceWatch::Start() {
  started_ = true;
  summary_.clear();
  incidents_ = 0;
  offTrackTime_.fill(0.0);
  const Steward& steward = Linked<Steward>();
  const AIDatabase& aiDatabase = Linked<AIDatabase>();
  const double trackLength = aiDatabase.lap_length;
  if (aiDatabase.waypointCount <= 0 || !(trackLength > 0.0)) {
    GiveUp("Race: the track has no AI path, so no computer-driven car can race; the session ends");
    return false;
  }
  if (FieldVehicles().Active().empty()) {
    GiveUp("Race: no car could be loaded; the session ends");
    return false;
  }
  const int laps = steward.raceLapLimit == Steward::kNoLapLimit ? 0 : steward.raceLapLimit;
  const double expected = ExpectedRaceLength(laps, trackLength, aiDatabase.refLapTime);
  startClock_ = Linked<VidManService>().SessionClock();
  startWall_ = platform::MonotonicSeconds();
  limit_ = startClock_ + kGuardFactor * expected;
  TRACE(1, "Race: %d laps of %.0f m with %d cars; reference lap %.3f s; expected to take about %.0f s, given up after %.0f s",
        laps, trackLength, static_cast<int>(FieldVehicles().Active().size()), aiDatabase.refLapTime, expected, limit_);
  return true;
}

int RaceWatch::Update() {
  if (!started_ && !Start()) {
    exitStatus_ = 1;
    return Game::kPost;
  }
  const double now = Linked<VidManService>().SessionClock();
  if (game.sessionPhase >= Steward::kGreenFlag) WatchGround(Linked<VidManService>().FrameTime());
  const bool over = game.sessionPhase == Steward::kSessionOver && Linked<Steward>().AllVehiclesFinished();
  if (over) {
    Finish();
    return Game::kPost;
  }
  if (now > limit_) {
    char why[128];
    std::snprintf(why, sizeof why, "Race: not over after %.0f s of session time (twenty times its expected length)",
                  now);
    GiveUp(why);
    exitStatus_ = 1;
    return Game::kPost;
  }
  return Game::kRun;
}

void RaceWatch::Finish() {
  OptionsService& options = Linked<OptionsService>();
  if (!options.resultsWritten) {
    game.SaveSessionResults();
    options.resultsWritten = true;
  }
  const std::vector<Slot*> active = FieldVehicles().Active();
  std::vector<const Slot*> field(active.begin(), active.end());
  std::stable_sort(field.begin(), field.end(),
                   [](const Slot* a, const Slot* b) { return a->Rules().place < b->Rules().place; });
  summary_.clear();
  const double raced = Linked<VidManService>().SessionClock() - startClock_;
  TRACE(1, "Race over: %.1f s of session time in %.3f s of wall time", raced, platform::MonotonicSeconds() - startWall_);
  const std::string& resultsFile = Linked<Steward>().LastResultsFile();
  Report("Results file: " + (resultsFile.empty() ? std::string("none was written (see the trace log)") : resultsFile));
  Report("Place  Driver                   Car                        Laps   Best lap    Status");
  for (const Slot* slot : field) {
    summary_.push_back(SummaryLine(*slot));
    Report(summary_.back());
  }
  Report("Incidents (a car off the circuit's ground for more than a moment): " + std::to_string(incidents_));
  std::fflush(stdout);
}
