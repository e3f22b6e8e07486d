/*
 * Follows one race from its first frame to its summary. Reset arms the watch, and the first Update
 * runs Start, which checks the track and the field and sets a limit in session time; after that
 * Update watches ground, overlaps and progress before it decides whether the race goes on. A race
 * ends through Finish when it is over, or through Leave or GiveUp when it is cut short, and the
 * results are written before the table is printed. exitStatus_ gathers failures along the way for
 * the caller to read afterwards.
 */
#include "menus/racewatch.h"

#include <algorithm>
#include <cstdio>

#include "app/game.h"
#include "app/osman.h"
#include "app/services/ai.h"
#include "app/services/menus.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "menus/racelength.h"
#include "vehicle/car/carfootprint.h"
#include "menus/racesummary.h"
#include "platform/clock.h"
#include "profile/content/seasonraces.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/rules/rulessession.h"
#include "racecontrol/steward.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr std::size_t kTrackNameSize = 64;
// No circuit's lap is longer than this many metres.
constexpr double kLongestLap = 100000.0;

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

// Both a limit of 0 or less and the kNoTimeLimit marker count as no limit, so callers need not
// know the marker.
bool HasTimeLimit(const Steward& steward) {
  return steward.raceTimeLimit > 0.0f && steward.raceTimeLimit < Steward::kNoTimeLimit;
}

// Turns the no-limit marker into 0, the value that ExpectedRaceLength and LengthText take as no
// lap limit.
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
  // Adding a half before the cast rounds to the nearest minute: 100 s is 1.67 + 0.5, so 2 minutes.
  const int wholeMinutes = static_cast<int>(steward.raceTimeLimit / 60.0f + 0.5f);
  const std::string minutes =
      HasTimeLimit(steward) ? std::to_string(wholeMinutes) + (wholeMinutes == 1 ? " minute" : " minutes") : "";
  const std::string lapText = laps > 0 ? std::to_string(laps) + (laps == 1 ? " lap" : " laps") : "";
  // The choice of words follows ExpectedRaceLength: with both limits set, the time counts only
  // when the laps exceed kTimedRaceLapLimit.
  if (!lapText.empty() && !minutes.empty())
    return laps > RulesSession::kTimedRaceLapLimit
               ? lapText + " or " + minutes + ", whichever ends first"
               : lapText + " (its time limit of " + minutes + " does not shorten a race with a lap limit)";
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

// No car is filtered out by its status, as the table has a column for it; the order need not be by
// place because SummaryTable sorts.
std::vector<SummaryCar> SummaryField() {
  std::vector<SummaryCar> field;
  for (const Slot* slot : FieldVehicles().Active()) {
    const CarRules& rules = slot->Rules();
    field.push_back({rules.place, slot->entry.CurrentDriverName(), slot->vehicleName, rules.lapsCompleted,
                     rules.totalTime, rules.gridPosition, rules.bestLap, rules.finishStatus});
  }
  return field;
}

// The driver and the car's files (its vehicle file and the definition that
// file names), for the lines that speak of a car.
std::string CarText(const Slot& slot) {
  const VehicleEntry* entry = vehicleList.Entry(slot.entry.vehicleIndex);
  std::string text = slot.entry.CurrentDriverName() + " (slot " + std::to_string(slot.Id()) + ", " +
                     slot.VehicleFileName();
  if (entry != nullptr && !entry->hdvFile.empty()) text += ", " + entry->hdvFile;
  return text + ")";
}

// Only the lap case uses lapAllowance and referenceUnusable. The caller passes the allowance that
// the progress watch was reset with, so the text names the time really applied.
std::string StallText(StallCause cause, double lapAllowance, bool referenceUnusable) {
  char text[192];
  switch (cause) {
    case StallCause::kNoGround:
      return "it fell: there is no ground under it (the track's scene or height data hold none)";
    case StallCause::kNeverMoved:
      std::snprintf(text, sizeof text,
                    "it has not moved in %.0f s since the cars were released: its car cannot drive (the trace shows "
                    "what its files gave)",
                    ProgressWatch::kAllowance);
      return text;
    case StallCause::kNoLapProgress:
      std::snprintf(text, sizeof text, "it has not begun a new lap in %.0f s: it makes no progress round the track%s",
                    lapAllowance, referenceUnusable ? " (the track's waypoint file has unusable values)" : "");
      return text;
  }
  return "";
}

// The car's box: the footprint of its wheels (the tyres' outer edges along
// the car, half a tyre's radius beyond the mounts across it), about the
// middle of the wheels.
CarBox BoxOf(const Slot& slot) {
  const Vehicle& car = slot.vehicle;
  const CarFootprint box = FootprintOf(car);
  Vector3 centre;
  // The middle is found in the car's own axes first, then turned and moved into the world, so the
  // box stays right when the wheels do not lie evenly about the car's position.
  car.orientation.TransformPoint(car.position, {0.5f * (box.left + box.right), 0.0f, 0.5f * (box.front + box.rear)},
                                 centre);
  return {slot.Id(), centre.x, centre.z, car.angles.y, box.Length(), box.Width()};
}

}  // namespace

// Only clears the start mark, so the next Update runs Start, which resets the counters.
// exitStatus_ is left as it is, so a failed race still shows after a later good one.
void RaceWatch::Reset(std::uint32_t seed) {
  started_ = false;
  seed_ = seed;
}

// Gives the running computer-driven cars to the progress watch and retires those it returns. Both
// lists are filled in the same pass, and the slot is found again by its id, as the watch knows no
// slots.
void RaceWatch::WatchProgress(double now) {
  std::vector<ProgressCar> cars;
  std::vector<Slot*> running;
  for (Slot* slot : FieldVehicles().Active()) {
    // The player's pace is the player's own: a car that waits on the grid or
    // in the pits is no broken car.
    if (FieldVehicles::HasFinishStatus(*slot) || slot->IsPlayerVehicle()) continue;
    const Vector3& at = slot->vehicle.position;
    cars.push_back({slot->Id(), at.x, at.y, at.z, slot->Rules().lapStartTime});
    running.push_back(slot);
  }
  // The cars are released by the formation lap or by the green light; the
  // start lights hold them (a network race's grid waits there for its
  // machines), so that time does not count against them.
  const bool released = game.sessionPhase == Steward::kFormationLap || game.sessionPhase >= Steward::kGreenFlag;
  for (const StalledCar& stalled : progress_.Update(now, released, cars)) {
    const auto found = std::find_if(running.begin(), running.end(),
                                    [&stalled](const Slot* slot) { return slot->Id() == stalled.id; });
    if (found == running.end()) continue;
    Slot& slot = **found;
    ++(stalled.cause == StallCause::kNoGround     ? carsWithoutGround_
       : stalled.cause == StallCause::kNeverMoved ? carsThatNeverMoved_
                                                  : carsWithoutProgress_);
    Warn("Race: " + CarText(slot) + " retires: " +
         StallText(stalled.cause, SlowestLapTime(Linked<AIDatabaseService>().TrackLength()), referenceUnusable_));
    // One car retired here fails the run, even if the others finish the race.
    exitStatus_ = 1;
    slot.Rules().Retire(0);
    slot.Rules().SetRetired(true);
  }
}

// Joins what Start and WatchProgress recorded, for example "there is no ground under 3 cars; 2
// cars never moved". With nothing recorded it says only that every car retired.
std::string RaceWatch::StallCauses() const {
  std::vector<std::string> causes;
  if (referenceUnusable_) causes.push_back("the track's waypoint file has unusable values");
  if (carsWithoutGround_ > 0) causes.push_back("there is no ground under " + std::to_string(carsWithoutGround_) + " cars");
  if (carsThatNeverMoved_ > 0) causes.push_back(std::to_string(carsThatNeverMoved_) + " cars never moved");
  if (carsWithoutProgress_ > 0)
    causes.push_back(std::to_string(carsWithoutProgress_) + " cars made no progress round the track");
  std::string text;
  for (const std::string& cause : causes) text += (text.empty() ? "" : "; ") + cause;
  return text.empty() ? "every car retired" : text;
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
    // Comparing the time before and after this frame's addition counts an excursion once, in the
    // frame that crosses the threshold. Back on the ground the time returns to 0, so the next
    // excursion counts anew.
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


// Boxes are built anew on each call from the cars without a finish status, so a car that is out of
// the race adds no overlaps.
void RaceWatch::WatchOverlaps(double frameTime) {
  std::vector<CarBox> boxes;
  for (const Slot* slot : FieldVehicles().Active()) {
    if (!FieldVehicles::HasFinishStatus(*slot)) boxes.push_back(BoxOf(*slot));
  }
  for (const auto& [first, second] : overlaps_.Sample(boxes, frameTime))
    TRACE(1, "Race: slots %d and %d overlapping for more than %.1f s at %.1f s", first, second,
          OverlapCount::kLongOverlap, Linked<VidManService>().SessionClock());
}

bool RaceWatch::Start() {
  // Set before the checks, so a start that fails is not tried again until Reset.
  started_ = true;
  incidents_ = 0;
  overlaps_.Reset();
  offTrackTime_.fill(0.0);
  carsWithoutGround_ = 0;
  carsThatNeverMoved_ = 0;
  carsWithoutProgress_ = 0;
  const Steward& steward = Linked<Steward>();
  const AIDatabaseService& aiDatabase = Linked<AIDatabaseService>();
  // No length without waypoints.
  const double trackLength = aiDatabase.TrackLength();
  // Written as a negation so that a length that is not a number is refused too.
  if (!(trackLength > 0.0)) {
    Warn("Race: the track has no AI path, so no computer-driven car can race; the session ends");
    return false;
  }
  char line[384];
  if (!(trackLength <= kLongestLap)) {
    std::snprintf(line, sizeof line,
                  "Race: the track's waypoint file has unusable values (a lap of %g m); the session ends", trackLength);
    Warn(line);
    return false;
  }
  // The length is now known to be above 0 and at most 100000 m, so the allowance is at most 20000
  // s.
  progress_.Reset(SlowestLapTime(trackLength));
  // 0 for a missing or unreadable one, which no check takes as plausible.
  const double referenceLap = aiDatabase.ReferenceLapValue();
  // A bad reference lap does not stop the race: GuardLapTime keeps the lap time within its bounds,
  // and the flag adds the cause to later messages.
  referenceUnusable_ = !PlausibleReferenceLap(trackLength, referenceLap);
  if (referenceUnusable_) {
    std::snprintf(line, sizeof line,
                  "Race: the track's waypoint file has unusable values (a reference lap of %g s for %.0f m); the "
                  "race is given at most %.0f s a lap",
                  referenceLap, trackLength, GuardLapTime(trackLength, referenceLap));
    Warn(line);
  }
  const int cars = static_cast<int>(FieldVehicles().Active().size());
  if (cars == 0) {
    Warn("Race: no car could be loaded; the session ends");
    return false;
  }
  const int laps = LapLimit(steward);
  const double timeLimit = HasTimeLimit(steward) ? steward.raceTimeLimit : 0.0;
  double expected = ExpectedRaceLength(laps, timeLimit, trackLength, referenceLap);
  // A negative length is the sign for a race without either limit.
  endless_ = expected < 0.0;
  // A race without an end of its own is left after twenty one-lap races.
  if (endless_) expected = OneLapRaceLength(trackLength, referenceLap);
  startClock_ = Linked<VidManService>().SessionClock();
  startWall_ = platform::MonotonicSeconds();
  startProcessor_ = platform::ThreadProcessorSeconds();
  // An absolute session time, to be compared with the clock. Ten laps of 5000 m with a 90 s
  // reference are expected to take 2810 s, and the twentyfold that the give-up message names makes
  // 56200 s from the start.
  limit_ = startClock_ + kGuardFactor * expected;
  // Remembered so that WriteResults can tell a file of this race from one left by an earlier
  // session.
  previousResultsFile_ = steward.LastResultsFile();
  leaderLaps_.Reset(laps);
  TRACE(1, "Race: %d laps and %.0f s of %.0f m with %d cars; reference lap %.3f s; expected to take about %.0f s, given up after %.0f s",
        laps, timeLimit, trackLength, cars, referenceLap, expected, limit_);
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
    // Set after Leave, because a failed results file may set the status to 1 there and the
    // interrupt's own status must win.
    exitStatus_ = osMan.QuitExitStatus();
    return Game::kPost;
  }
  const double now = Linked<VidManService>().SessionClock();
  // The comparisons rely on the order of the phases: overlaps count from the formation lap on,
  // ground only from the green flag on.
  if (game.sessionPhase >= Steward::kGreenFlag) WatchGround(Linked<VidManService>().FrameTime());
  if (game.sessionPhase >= Steward::kFormationLap) WatchOverlaps(Linked<VidManService>().FrameTime());
  // Retirements come first, so that the question whether all cars are done is asked after them.
  WatchProgress(now);
  const bool allDone = Linked<Steward>().AllVehiclesFinished();
  const bool over = game.sessionPhase == Steward::kSessionOver && allDone;
  // Runs before either ending, so the last lap lines stand above the summary.
  ReportLeaderLaps(over);
  if (over) {
    Finish();
    return Game::kPost;
  }
  if (allDone) {
    GiveUp("Race: given up: no car is left running (" + StallCauses() + ")");
    return Game::kPost;
  }
  if (now > limit_) {
    char why[256];
    if (endless_) {
      // Running into the limit is the planned end of an endless race, so Leave is used and not
      // GiveUp, which would set the exit status to 1.
      Leave("Race: left, as it has no lap or time limit,");
    } else {
      std::snprintf(why, sizeof why,
                    "Race: given up: not over after %.0f s of session time (twenty times its expected length)", now);
      GiveUp(why + (referenceUnusable_ ? std::string("; the track's waypoint file has unusable values") : ""));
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

// Saves the results once per session: resultsWritten is shared through the options service, and
// Options::Setup clears it. Returns the new file's name, or an empty string when the steward's
// last file is still the one from before the race.
std::string RaceWatch::WriteResults() {
  OptionsService& options = Linked<OptionsService>();
  if (!options.resultsWritten) {
    game.SaveSessionResults();
    options.resultsWritten = true;
    const std::string& failure = Linked<Steward>().LastResultsFailure();
    if (!failure.empty()) {
      Warn("Results: " + failure);
      if (exitStatus_ == 0) exitStatus_ = 1;
    }
  }
  const std::string& file = Linked<Steward>().LastResultsFile();
  return file != previousResultsFile_ ? file : std::string();
}

void RaceWatch::GiveUp(const std::string& why) {
  exitStatus_ = 1;
  // Logged before Leave saves the results, so the reason is on record by then.
  Linked<Steward>().LogEvent("System", ("Session abandoned: " + why).c_str());
  Leave(why);
}

// The reason must read on into the time that is added: "Race interrupted" becomes "Race
// interrupted after 12.3 s of session time; ", followed by the results file or a note that there
// is none.
void RaceWatch::Leave(const std::string& why) {
  const std::string file = WriteResults();
  const double now = Linked<VidManService>().SessionClock();
  char at[96];
  std::snprintf(at, sizeof at, " after %.1f s of session time; ", now);
  Warn(why + at +
       (file.empty() ? (Linked<Steward>().LastResultsFailure().empty()
                            ? std::string("no results file was written (a session of 5 s or less leaves none)")
                            : std::string("no results file was written"))
                     : "the results so far are in " + file));
  PrintSummary();
}

void RaceWatch::Finish() {
  const std::string file = WriteResults();
  // Counted from startClock_, as the session's clock need not be 0 when the watch starts.
  const double raced = Linked<VidManService>().SessionClock() - startClock_;
  TRACE(1, "Race over: %.1f s of session time in %.3f s of wall time (%.3f s of processor time)", raced,
        platform::MonotonicSeconds() - startWall_, platform::ThreadProcessorSeconds() - startProcessor_);
  const std::string& failure = Linked<Steward>().LastResultsFailure();
  Report("Results file: " + (!file.empty()        ? file
                             : !failure.empty() ? "none was written: " + failure
                                                : std::string("none was written (see the trace log)")));
  PrintSummary();
}

void RaceWatch::PrintSummary() {
  // The table is taken from the field as it stands at this moment, so cars still running after an
  // interrupt appear as Running.
  for (const std::string& line : SummaryTable(SummaryField())) Report(line);
  char longest[32];
  std::snprintf(longest, sizeof longest, "%.1f", overlaps_.LongestRun());
  Report("Incidents (a car off the circuit's ground for more than a moment): " + std::to_string(incidents_) +
         "; overlaps (two cars' boxes overlapping when a frame looked): " + std::to_string(overlaps_.Moments()) +
         ", longer than 0.5 s: " + std::to_string(overlaps_.LongRuns()) + " (longest " + longest + " s)");
  std::fflush(stdout);
}
