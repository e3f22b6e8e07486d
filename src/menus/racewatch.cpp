#include "menus/racewatch.h"

#include <algorithm>
#include <cstdio>

#include "ai/aidatabase.h"
#include "app/game.h"
#include "app/osman.h"
#include "app/services/menus.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "menus/racelength.h"
#include "menus/racesummary.h"
#include "platform/clock.h"
#include "profile/content/seasonraces.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/steward.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr std::size_t kTrackNameSize = 64;

// Both to the standard output, where the user who started the run reads it,
// and to the trace log.
void Report(const std::string& line) {
  std::printf("%s\n", line.c_str());
  TRACE(1, "%s", line.c_str());
}

// A race that cannot go on normally: the trace and the user both learn why.
void Warn(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  TRACE(1, "%s", why.c_str());
}

bool HasTimeLimit(const Steward& steward) {
  return steward.raceTimeLimit > 0.0f && steward.raceTimeLimit < Steward::kNoTimeLimit;
}

int LapLimit(const Steward& steward) {
  return steward.raceLapLimit == Steward::kNoLapLimit ? 0 : steward.raceLapLimit;
}

std::string TrackName() {
  std::string name;
  if (GetSeasonRaceTrackName(name, kTrackNameSize) != 0 || name.empty())
    name = Linked<PlayerFileItems>().sceneDescription.value.Text();
  return name;
}

std::string StartTypeName(const Steward& steward) {
  switch (steward.startType) {
    case 0:
      return "standing start";
    case 1:
      return "formation lap and standing start";
    case 2:
      return steward.fastRollingStart ? "fast rolling start" : "rolling start behind the safety car";
    default:
      return "start type " + std::to_string(steward.startType);
  }
}

std::string LengthText(const Steward& steward) {
  const int laps = LapLimit(steward);
  const std::string minutes =
      HasTimeLimit(steward) ? std::to_string(static_cast<int>(steward.raceTimeLimit / 60.0f + 0.5f)) + " minutes" : "";
  const std::string lapText = laps > 0 ? std::to_string(laps) + (laps == 1 ? " lap" : " laps") : "";
  if (!lapText.empty() && !minutes.empty()) return lapText + " or " + minutes + ", whichever ends first";
  if (!lapText.empty()) return lapText;
  if (!minutes.empty()) return minutes;
  return "no lap or time limit";
}

std::vector<LapCar> LapField() {
  std::vector<LapCar> field;
  for (const Slot* slot : FieldVehicles().Active()) {
    const CarRules& rules = slot->Rules();
    field.push_back({slot->Id(), slot->entry.CurrentDriverName(), rules.lapsCompleted, rules.lapStartTime,
                     rules.bestLap, rules.finishStatus == 0});
  }
  return field;
}

std::vector<SummaryCar> SummaryField() {
  std::vector<SummaryCar> field;
  for (const Slot* slot : FieldVehicles().Active()) {
    const CarRules& rules = slot->Rules();
    field.push_back({rules.place, slot->entry.CurrentDriverName(), slot->vehicleName, rules.lapsCompleted,
                     rules.totalTime, rules.gridPosition, rules.bestLap, rules.finishStatus});
  }
  return field;
}

}  // namespace

void RaceWatch::Reset(std::uint32_t seed) {
  started_ = false;
  seed_ = seed;
}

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
  incidents_ = 0;
  offTrackTime_.fill(0.0);
  const Steward& steward = Linked<Steward>();
  const AIDatabase& aiDatabase = Linked<AIDatabase>();
  const double trackLength = aiDatabase.lap_length;
  if (aiDatabase.waypointCount <= 0 || !(trackLength > 0.0)) {
    Warn("Race: the track has no AI path, so no computer-driven car can race; the session ends");
    return false;
  }
  const int cars = static_cast<int>(FieldVehicles().Active().size());
  if (cars == 0) {
    Warn("Race: no car could be loaded; the session ends");
    return false;
  }
  const int laps = LapLimit(steward);
  const double timeLimit = HasTimeLimit(steward) ? steward.raceTimeLimit : 0.0;
  double expected = ExpectedRaceLength(laps, timeLimit, trackLength, aiDatabase.refLapTime);
  endless_ = expected < 0.0;
  // A race without an end of its own is followed as long as a one-lap race
  // may take before the guard gives it up.
  if (endless_) expected = ExpectedRaceLength(1, 0.0, trackLength, aiDatabase.refLapTime);
  startClock_ = Linked<VidManService>().SessionClock();
  startWall_ = platform::MonotonicSeconds();
  limit_ = startClock_ + kGuardFactor * expected;
  previousResultsFile_ = steward.LastResultsFile();
  leaderLaps_.Reset(laps);
  TRACE(1, "Race: %d laps and %.0f s of %.0f m with %d cars; reference lap %.3f s; expected to take about %.0f s, given up after %.0f s",
        laps, timeLimit, trackLength, cars, aiDatabase.refLapTime, expected, limit_);
  char line[384];
  std::snprintf(line, sizeof line, "Race: %s, %d cars, %s, %s, AI strength %d, seed %u", TrackName().c_str(), cars,
                LengthText(steward).c_str(), StartTypeName(steward).c_str(),
                Linked<PlayerFileItems>().aiDriverStrength[kModeCurrent].value, seed_);
  Report(line);
  if (endless_) {
    std::snprintf(line, sizeof line,
                  "Race: it has no end of its own; it runs until interrupted (Ctrl-C), at most %.0f s of session time",
                  limit_ - startClock_);
    Report(line);
  }
  std::fflush(stdout);
  return true;
}

int RaceWatch::Update() {
  if (!started_ && !Start()) {
    exitStatus_ = 1;
    return Game::kPost;
  }
  if (osMan.quitRequested) {
    const char* signal = osMan.QuitSignalName();
    Leave(std::string("Race interrupted") + (*signal != '\0' ? std::string(" by ") + signal : std::string()));
    exitStatus_ = osMan.QuitExitStatus();
    return Game::kPost;
  }
  const double now = Linked<VidManService>().SessionClock();
  if (game.sessionPhase >= Steward::kGreenFlag) WatchGround(Linked<VidManService>().FrameTime());
  const bool over = game.sessionPhase == Steward::kSessionOver && Linked<Steward>().AllVehiclesFinished();
  ReportLeaderLaps(over);
  if (over) {
    Finish();
    return Game::kPost;
  }
  if (now > limit_) {
    char why[192];
    if (endless_) {
      std::snprintf(why, sizeof why, "Race: left after %.0f s of session time, as it has no lap or time limit", now);
      Leave(why);
    } else {
      std::snprintf(why, sizeof why,
                    "Race: not over after %.0f s of session time (twenty times its expected length)", now);
      Warn(why);
      exitStatus_ = 1;
    }
    return Game::kPost;
  }
  return Game::kRun;
}

void RaceWatch::ReportLeaderLaps(bool raceOver) {
  const std::vector<std::string> lines = leaderLaps_.Update(LapField(), raceOver);
  for (const std::string& line : lines) Report(line);
  if (!lines.empty()) std::fflush(stdout);
}

std::string RaceWatch::WriteResults() {
  OptionsService& options = Linked<OptionsService>();
  if (!options.resultsWritten) {
    game.SaveSessionResults();
    options.resultsWritten = true;
  }
  const std::string& file = Linked<Steward>().LastResultsFile();
  return file != previousResultsFile_ ? file : std::string();
}

void RaceWatch::Leave(const std::string& why) {
  const std::string file = WriteResults();
  const double now = Linked<VidManService>().SessionClock();
  char at[96];
  std::snprintf(at, sizeof at, " after %.1f s of session time; ", now);
  Warn(why + at +
       (file.empty() ? std::string("no results file was written (a session of 5 s or less leaves none)")
                     : "the results so far are in " + file));
  PrintSummary();
}

void RaceWatch::Finish() {
  const std::string file = WriteResults();
  const double raced = Linked<VidManService>().SessionClock() - startClock_;
  TRACE(1, "Race over: %.1f s of session time in %.3f s of wall time", raced, platform::MonotonicSeconds() - startWall_);
  Report("Results file: " + (file.empty() ? std::string("none was written (see the trace log)") : file));
  PrintSummary();
}

void RaceWatch::PrintSummary() {
  for (const std::string& line : SummaryTable(SummaryField())) Report(line);
  Report("Incidents (a car off the circuit's ground for more than a moment): " + std::to_string(incidents_));
  std::fflush(stdout);
}
