// The Steward's side of the results file: what the header, the sections and
// the filing read from the settings, the session and the field.
#include <ctime>
#include <string>

#include "app/config.h"
#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "app/services/ai.h"
#include "app/services/net.h"
#include "app/services/scene.h"
#include "app/services/vehicles.h"
#include "foundation/base/link.h"
#include "foundation/base/randgenerator.h"
#include "profile/content/seasonraces.h"
#include "profile/playerfile/playerfile.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/results/fieldresults.h"
#include "racecontrol/results/resultsfilename.h"
#include "racecontrol/scoring/scoringsetting.h"
#include "racecontrol/steward.h"

namespace {

// With this settings type no results file is begun, and the later steps then find none open.
constexpr std::int32_t kReplaySettings = 6;
constexpr std::size_t kSeasonRaceText = 64;

bool IsRace(std::int32_t type) { return type >= Game::kRace1 && type <= Game::kRace4; }

bool Hosting() {
  const int state = Linked<NetCommService>().GetState();
  return state == 1 || state == 2;
}

std::int32_t Current(const ModeFamily<IntOption>& family) { return family[kModeCurrent].value; }

std::string SeasonRaceValue(int (*read)(std::string&, std::size_t)) {
  std::string text;
  // The readers answer 0 on success; after any other answer the text is cleared so that a partly
  // filled one cannot reach the header.
  if (read(text, kSeasonRaceText) != 0) text.clear();
  return text;
}

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  // localtime returns a pointer to shared storage that a later call overwrites, so the value is
  // copied at once. If the conversion fails, the zeroed tm is returned.
  if (const std::tm* converted = std::localtime(&when)) local = *converted;
  return local;
}

ResultsHeader GatherHeader(std::int64_t start, float trackLength) {
  PlayerFileItems& settings = Linked<PlayerFileItems>();
  ResultsHeader header;
  header.settingsType = settings.settingsType.value;
  header.playerFile = Linked<PlayerFile>().profileName.Text();
  header.dateTime = start;
  header.localTime = LocalTime(static_cast<std::time_t>(start));
  header.mod = settings.gameDescription.value.Text();
  header.season = settings.season.value.Text();
  header.venue = SeasonRaceValue(&GetSeasonRaceVenueName);
  header.course = SeasonRaceValue(&GetSeasonRaceTrackName);
  header.event = SeasonRaceValue(&GetSeasonRaceEventName);
  header.trackLength = trackLength;
  header.upload = multiplayerOptions.upstreamRatedKbps.value;
  header.download = multiplayerOptions.downstreamRatedKbps.value;
  header.connectionType = multiplayerOptions.netConnectionType.value;
  // Elsewhere the optional stays unset, which keeps "not hosting" distinct from a host with an
  // empty message.
  if (Hosting()) header.motd = std::string(multiplayerOptions.motd.value.Text());
  header.raceLaps = Current(settings.raceLaps);
  header.raceTime = Current(settings.raceTime);
  header.failureRate = Current(settings.failureRate);
  header.damage = Current(settings.damageMultiplier);
  header.fuel = Current(settings.fuelConsumptionMultiplier);
  header.tireWear = Current(settings.tireWearMultiplier);
  header.allowedVehicles = settings.allowedVehicles[kModeCurrent].value.Text();
  header.parcFerme = Current(settings.parcFerme);
  header.fixedSetups = settings.fixedSetups.value;
  header.freeSettings = Current(settings.freeSettings);
  header.fixedUpgrades = settings.fixedUpgrades.value;
  return header;
}

bool MultiSession() { return Linked<PlayerFileItems>().multiSessionResults.value != 0; }

// Takes a fresh snapshot of the settings, session type and clocks on each call, so it has to be
// called while the session being filed is still the current one.
ResultsFile::Filing FilingNow() {
  ResultsFile::Filing filing;
  filing.folder = config.baseFolder;
  // A separator is added only where one is missing, so "game" and "game/" both give
  // "game/Results/". An empty base folder gives the relative "Results/" and not a path from the
  // root.
  if (!filing.folder.empty() && filing.folder.back() != '/' && filing.folder.back() != '\\') filing.folder += '/';
  filing.folder += "Results/";
  filing.batchCode = SessionCode(game.sessionType);
  // A file with several sessions belongs to no single code, so its name gets no suffix; the batch
  // code still names the current session.
  filing.suffix = MultiSession() ? std::string() : filing.batchCode;
  filing.keep = Linked<PlayerFileItems>().numberRaceResults.value;
  filing.sessionTime = Linked<VidManService>().SessionClock();
  filing.localTime = LocalTime(std::time(nullptr));
  return filing;
}

}  // namespace

// Begin's result is not passed on: callers have to ask results.IsOpen() afterwards, as
// WriteSessionHeader does.
void Steward::WriteResultsHeader() {
  if (Linked<PlayerFileItems>().settingsType.value == kReplaySettings) return;
  const std::int64_t start = static_cast<std::int64_t>(std::time(nullptr));
  results.Begin(GatherHeader(start, Linked<AIDatabaseService>().TrackLength()));
}

void Steward::WriteSessionHeader() {
  if (!results.IsOpen()) {
    // With several sessions per file, a section is only added to a file already begun. With one
    // session per file, the previous file was closed after its driver results, so a new one is
    // begun here.
    if (MultiSession()) return;
    WriteResultsHeader();
    if (!results.IsOpen()) return;
  }
  const std::time_t now = std::time(nullptr);
  // Races take their time limit as the length; other sessions take the span from phase start to
  // deadline, so a deadline of 1830 and a start of 30 give 1800 seconds.
  const double length = IsRace(game.sessionType) ? static_cast<double>(raceTimeLimit)
                                                 : static_cast<double>(phaseDeadline) - phaseStartTime;
  results.BeginSession(SessionName(game.sessionType, false), LocalTime(now), static_cast<std::int64_t>(now),
                       raceLapLimit, length);
}

void Steward::LogEvent(const char* name, const char* text) {
  // The line comes back even when no section is open, so the event text is still passed on below
  // when no results file is being written.
  const std::string line = results.LogEvent(name, text, Linked<VidManService>().SessionClock());
  Linked<DynManService>().AppendEventText(line.c_str());
}

void Steward::WriteDriverResults() {
  // The notification comes before the checks so that plugins hear of the session's end even when
  // there is no open file or section.
  Linked<DynManService>().NotifyPluginsSessionEnd();
  if (!results.IsOpen() || !results.SectionOpen()) return;
  FieldResults field = GatherFieldResults();
  // Departed drivers must be added before EndSession, which sorts the whole list and writes it.
  // They are left out of races, and of other sessions when the setting is 0.
  if (!IsRace(game.sessionType) && Linked<PlayerFileItems>().disconnectedResults.value != 0)
    AddDepartedDrivers(field.entries, departedDrivers);
  // The entries are moved out and must not be used after this call; mostLaps is a separate member
  // and stays valid.
  results.EndSession(std::move(field.entries), SessionName(game.sessionType, false), IsRace(game.sessionType),
                     field.mostLaps, FilingNow());
  // A single-session file is complete once its section ends; a file with several sessions stays
  // open for the next section.
  if (!MultiSession()) CloseResults();
}

void Steward::CloseResults() {
  // Close gets a function and not a number because it draws again when a file of that name exists.
  // Its result is ignored here; the reason for a failure stays in results.LastFailure().
  results.Close(FilingNow(), [] { return static_cast<std::int32_t>(randGenerator.Next() % 100); });
}
