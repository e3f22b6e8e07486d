/*
 * Runs a championship from setup to final award and stores it in the career file. Init fills the
 * field, PrepareRace loads the weekend and puts the active drivers in vehicle slots, and
 * NextSession then walks RaceSession through the weekend. RecordSessionResult reads the slots back
 * into the drivers, and EndRaceWeekend moves on to the next race. RaceOver links the last two: it
 * is set once a result is recorded, is required before a weekend can end, and is cleared for the
 * next session.
 */
#include "profile/career/season.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datatree.h"
#include "foundation/files/filestream.h"
#include "foundation/options/intoption.h"
#include "foundation/text/configline.h"
#include "foundation/text/textreader.h"
#include "foundation/text/textutil.h"
#include "profile/career/career.h"
#include "profile/career/careerfiletext.h"
#include "profile/career/careernumbers.h"
#include "profile/career/ownedvehicle.h"
#include "profile/content/contenttext.h"
#include "profile/content/scenelist.h"
#include "profile/content/seasonraces.h"
#include "profile/content/treelookups.h"
#include "profile/content/vehicleentry.h"
#include "profile/playerfile/playerfile.h"
#include "profile/playerfile/playerfilelinks.h"
#include "profile/session/opponentgenerator.h"
#include "profile/session/opponentlist.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"

namespace {

// Calls visit(key, field) for each championship setting, in the order of the
// player file's mode copies (ModeValues) and of the career file.
template <typename SeasonType, typename Visit>
void VisitChampSettings(SeasonType& s, Visit&& visit) {
  // Position matters here: GetChampValues and SetChampValues number the settings by counting
  // visits, so adding, removing or moving a line shifts the later indexes of ModeValues. The key
  // is also the name used in the career file, and the field's type selects how it is converted,
  // read and written.
  visit("MECHFAIL_rate", s.MECHFAIL_rate);
  visit("RACECOND_num_qual_sessions", s.RACECOND_num_qual_sessions);
  visit("RACECOND_num_race_sessions", s.RACECOND_num_race_sessions);
  visit("RACECOND_reconnaissance", s.RACECOND_reconnaissance);
  visit("RACECOND_walkthrough", s.RACECOND_walkthrough);
  visit("RACECOND_formation", s.RACECOND_formation);
  visit("RACECOND_unsportsmanlike", s.RACECOND_unsportsmanlike);
  visit("RACECOND_safetycarcollision", s.RACECOND_safetycarcollision);
  visit("RACECOND_safetycar_thresh", s.RACECOND_safetycar_thresh);
  visit("RACECOND_flag_rules", s.RACECOND_flag_rules);
  visit("RACECOND_blue_flags", s.RACECOND_blue_flags);
  visit("RACECOND_weather", s.RACECOND_weather);
  visit("RACECOND_timescaled_weather", s.RACECOND_timescaled_weather);
  visit("RACECOND_race_starting_time", s.RACECOND_race_starting_time);
  visit("RACECOND_race_timescale", s.RACECOND_race_timescale);
  visit("RACECOND_private_qual", s.RACECOND_private_qual);
  visit("RACECOND_parc_ferme", s.RACECOND_parc_ferme);
  visit("GAMEOPT_ai_driverstrength", s.GAMEOPT_ai_driverstrength);
  visit("GAMEOPT_free_settings", s.GAMEOPT_free_settings);
  visit("GAMEOPT_damagemultiplier", s.GAMEOPT_damagemultiplier);
  visit("GAMEOPT_race_finish_criteria", s.GAMEOPT_race_finish_criteria);
  visit("GAMEOPT_race_laps", s.GAMEOPT_race_laps);
  visit("GAMEOPT_race_time", s.GAMEOPT_race_time);
  visit("GAMEOPT_race_length", s.GAMEOPT_race_length);
  visit("GAMEOPT_opponents", s.GAMEOPT_opponents);
  visit("GAMEOPT_fuel_mult", s.GAMEOPT_fuel_mult);
  visit("GAMEOPT_tire_mult", s.GAMEOPT_tire_mult);
  visit("GAMEOPT_speed_comp", s.GAMEOPT_speed_comp);
  visit("GAMEOPT_crash_recovery", s.GAMEOPT_crash_recovery);
}

// An integer child of the race node ("QualifyLaps" and so on); -1 when absent.
std::int32_t RaceNumber(const DataNode& race, const char* key) {
  const char* value = race.GetValue(key);
  return value != nullptr ? ParseOptionInteger(value) : -1;
}

}  // namespace

std::int32_t SeasonRaceCount() {
  const DataNode* order = FindNamedNode("SceneOrder");
  return order != nullptr ? order->ChildCount() : 0;
}

DataNode* FindSeasonEntry(const char* name) {
  if (name == nullptr) return nullptr;
  for (DataNode* entry = dataTree.firstChild; entry != nullptr; entry = entry->nextSibling) {
    if (StrIEqual(entry->Name(), "Season") && StrIEqual(entry->value.Text(), name)) return entry;
  }
  return nullptr;
}

Season::Season(Career& career) : career_(career) { SetChampValues(career.playerFile.FreshSeasonValues()); }

ModeValues Season::GetChampValues() const {
  ModeValues values{};
  std::size_t i = 0;
  VisitChampSettings(*this, [&](const char*, const auto& field) { values[i++] = static_cast<double>(field); });
  return values;
}

void Season::SetChampValues(const ModeValues& values) {
  std::size_t i = 0;
  VisitChampSettings(*this, [&](const char*, auto& field) {
    // The index advances before the NaN test, so a skipped value does not shift the ones after it.
    // NaN stands for "no value" and leaves the field as it was.
    const double value = values[i++];
    if (std::isnan(value)) return;
    using Field = std::remove_reference_t<decltype(field)>;
    if constexpr (std::is_same_v<Field, bool>) {
      field = value != 0.0;
    } else if constexpr (std::is_same_v<Field, float>) {
      // Converting a double beyond the float range is undefined, so the value is limited first.
      field = static_cast<float>(std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
    } else {
      field = RoundToInt32(value);
    }
  });
}

void Season::Init(const char* name, std::int32_t vehicleId, const char* vehicleFile) {
  PlayerFile& playerFile = career_.playerFile;
  Name = name != nullptr ? name : "";
  PlayerVehicleID = vehicleId;
  SeasonStatus = kRunning;
  CurrentRace = 0;
  for (SeasonDriver& participant : participants) participant.Reset();

  const std::int32_t count = std::clamp(playerFile.opponents[kModeChampionship].value, 0, kOpponentCount);
  SeasonDriver& player = Player();
  player.Name = Bounded(playerFile.profileName.Text(), SeasonDriver::kMaxName);
  player.VehFile = vehicleFile != nullptr ? vehicleFile : "";
  // Opponents take slots 0 to count - 1 and the player the one after. With 20 opponents the player
  // has slot 20 and starts 21st, although its index in participants is still 103.
  player.OriginalGridPosition = player.CurrentGridPosition = count;
  player.ControlType = 0;
  player.Active = true;

  const DataNode* entry = FindSeasonEntry(Name.c_str());
  if (entry == nullptr) entry = FindCurrentSeason();
  std::string filter;
  // A filter found in the data trees wins; the player file's allowed vehicles serve only when
  // there is no such node.
  if (const DataNode* node = FindNodeInTrees("Vehicle Filter", entry, nullptr, nullptr, true)) {
    filter = node->value.Text();
  } else {
    filter = std::string(playerFile.allowedVehicles[kModeChampionship].value.Text()) + " ";
  }

  // Fewer vehicles than opponents: the rest stay inactive.
  GenerateOpponentsFor(count, player.VehFile.c_str(), filter.c_str());
  for (std::int32_t j = 0; j < count; ++j) {
    const VehicleEntry* vehicle = opponentList.GetVehicle(j);
    if (vehicle == nullptr) continue;
    SeasonDriver& opponent = participants[static_cast<std::size_t>(j)];
    opponent.Name = vehicle->drivers[0];
    opponent.VehFile = vehicle->fileName;
    opponent.RCDFile.clear();
    opponent.OriginalGridPosition = opponent.CurrentGridPosition = j;
    opponent.ControlType = 1;
    opponent.Active = true;
  }
}

// The result points at the member raceInfo, so the next call overwrites it. An n without an entry
// in the order gives null; the fallback applies only where the entry exists but its race does not.
const SeasonRaceInfo* Season::GetRaceInfo(std::int32_t n) {
  const DataNode* order = FindNamedNode("SceneOrder");
  if (order == nullptr || n < 0) return nullptr;
  const DataNode* wanted = order->GetChild(n);
  if (wanted == nullptr) return nullptr;
  const DataNode* race = FindSeasonRace(wanted->Name());
  if (race == nullptr) {
    TRACE(1, "Could not find %s as referenced in SKM/season file", wanted->Name());
    std::int32_t index = 0;
    for (const DataNode* child = order->firstChild; child != nullptr; child = child->nextSibling, ++index) {
      race = FindSeasonRace(child->Name());
      if (race != nullptr) break;
    }
    if (race == nullptr) return nullptr;
    // n moves to the replacement's index so that playerFinish below belongs to the race returned.
    // If the races of entries 0 and 1 are missing and that of entry 2 exists, n becomes 2.
    n = index;
  }

  sceneList.SelectByRaceKey(race->Name());
  const SceneEntry* scene = sceneList.Current();
  // The current scene is used only if its key matches the race; otherwise sceneFile is left empty.
  if (scene != nullptr && StrIEqual(scene->raceKey.c_str(), race->Name())) {
    raceInfo.raceName = scene->raceKey;
    raceInfo.sceneFile = scene->scenePath;
  } else {
    raceInfo.raceName = race->Name();
    raceInfo.sceneFile.clear();
  }
  raceInfo.qualifyLaps = RaceNumber(*race, "QualifyLaps");
  raceInfo.qualifyTime = RaceNumber(*race, "QualifyTime");
  raceInfo.raceLaps = RaceNumber(*race, "RaceLaps");
  raceInfo.raceTime = RaceNumber(*race, "RaceTime");
  raceInfo.playerFinish = n < CurrentRace && n < SeasonDriver::kMaxWeekends
                              ? Player().FinishPosition[static_cast<std::size_t>(n)]
                              : -1;
  return &raceInfo;
}

void Season::PrepareRace() {
  PlayerFile& playerFile = career_.playerFile;
  const std::string mod = playerFile.gameDescription.value.Text();
  game.LoadMod(mod.c_str(), Name.c_str(), false);
  if (const SeasonRaceInfo* info = GetRaceInfo(CurrentRace)) {
    sceneList.SelectByRaceKey(info->raceName.c_str());
    Linked<PlayerFileLinks>().StoreCurrentScene(playerFile);
  }

  SeasonDriver& player = Player();
  player.ControlType = 0;
  // Only the player's slot can receive upgrades, those of the owned vehicle. A null pointer, as
  // for the opponents below, leaves the slot's upgrades alone.
  const OwnedVehicle* owned = career_.FindOwnedVehicle(player.VehFile.c_str());
  player.ApplyToSlot(owned != nullptr ? &owned->upgrades : nullptr);
  for (std::int32_t n = 0; n < kOpponentCount; ++n) {
    participants[static_cast<std::size_t>(n)].ControlType = 1;
    participants[static_cast<std::size_t>(n)].ApplyToSlot(nullptr);
  }
  SessionSlots& slots = Linked<SessionSlots>();
  // Slots past the field are emptied so that they hold no cars in this race. A full field of 20
  // opponents and the player uses slots 0 to 20, and clearing starts at 21.
  for (std::int32_t slot = CountOpponents() + 1; slot < kOpponentCount; ++slot) {
    if (SessionCar* car = slots.Slot(slot)) slots.SetControlKind(*car, SessionCar::kEmpty);
  }

  playerFile.LoadRaceLengths();
  // Keeps the vehicle chosen outside the season before SelectVehicle switches to the season's own.
  // It is stored only while the field is empty; otherwise preparing the second weekend would
  // replace it with the season's vehicle.
  if (playerFile.saveVehicleFile.value.Length() == 0) playerFile.saveVehicleFile.Set(playerFile.vehicleFile.value.Text());
  playerFile.SelectVehicle(player.VehFile.c_str());
}

// Results are recorded here only when leaving a race session. A qualifying result counts only if
// RecordSessionResult ran before this call, since RaceSession moves on either way.
void Season::NextSession() {
  const PlayerFile& playerFile = career_.playerFile;
  const std::int32_t qualifying = playerFile.numQualSessions[kModeCurrent].value;
  const std::int32_t races = playerFile.numRaceSessions[kModeCurrent].value;
  switch (RaceSession) {
    case 1:
    case 2:
    case 3:
    case 4:
      ++RaceSession;
      break;
    case 5:
    case 6:
    case 7:
      // RaceSession - 4 is the ordinal of the qualifying session being left. With two configured,
      // session 5 goes on to 6 because 2 <= 1 fails, and session 6 goes to the warm-up, 9.
      RaceSession = qualifying <= RaceSession - 4 ? 9 : RaceSession + 1;
      break;
    case 8:
      RaceSession = 9;
      break;
    case 9:
      RaceSession = 10;
      break;
    case 10:
    case 11:
    case 12:
    case 13:
      // Does nothing if the race was already recorded. Either way RaceOver is set afterwards,
      // which EndRaceWeekend needs.
      RecordSessionResult();
      // Leaving session 10, the weekend goes on to 11 if at least 2 races are configured; leaving
      // 11, it takes 3 to reach 12. Session 13 is the last.
      if (RaceSession < 13 && races >= RaceSession - 8) {
        ++RaceSession;
      } else {
        EndRaceWeekend();
      }
      break;
    default:
      break;
  }
  // Opens the new session for scoring. This must come after the switch, because the race case
  // relies on the flag.
  RaceOver = false;
}

void Season::EndRaceWeekend() {
  // A weekend without a recorded result stays open. As the flag is cleared below, a second call in
  // a row cannot skip a weekend.
  if (!RaceOver) return;
  CurrentRace = SaturatingAdd(CurrentRace, 1);
  // CurrentRace counts from 0: in a season of 10 races, ending weekend 9 makes it 10 and finishes
  // the season.
  if (CurrentRace >= SeasonRaceCount()) SeasonStatus = kFinished;
  RaceSession = 1;
  RaceOver = false;
}

void Season::RecordSessionResult() {
  if (RaceOver) return;
  Player().RecordResult(CurrentRace);
  for (std::int32_t n = 0; n < kOpponentCount; ++n) {
    SeasonDriver& opponent = participants[static_cast<std::size_t>(n)];
    if (opponent.Active) opponent.RecordResult(CurrentRace);
  }
  // The drivers have all received their points by now, which the ranking needs because it compares
  // SeasonPoints across the field. The kind of session comes from the game, not from RaceSession.
  if (IsRaceSessionType(game.sessionType)) {
    for (SeasonDriver& participant : participants) {
      if (!participant.Active) continue;
      // The rank counts from 0 as the number of active drivers with more points, so ties share it:
      // 30, 25, 25 and 10 points give 0, 1, 1 and 3.
      participant.PointsPosition = static_cast<std::int32_t>(
          std::count_if(participants.begin(), participants.end(), [&](const SeasonDriver& other) {
            return other.Active && other.SeasonPoints > participant.SeasonPoints;
          }));
    }
    // CurrentRace advances later, in EndRaceWeekend, so the final weekend is recognised by looking
    // one ahead.
    if (SaturatingAdd(CurrentRace, 1) >= SeasonRaceCount()) career_.AwardChampionship(*this);
  }
  RaceOver = true;
}

std::int32_t Season::CountOpponents() const {
  return static_cast<std::int32_t>(std::count_if(participants.begin(), participants.begin() + kOpponentCount,
                                                 [](const SeasonDriver& driver) { return driver.Active; }));
}

SeasonDriver* Season::GetOpponent(std::int32_t n) {
  return n >= 0 && n < kOpponentCount ? &participants[static_cast<std::size_t>(n)] : nullptr;
}

float Season::TeamPoints(const char* team) const {
  if (team == nullptr) return 0.0f;
  float points = 0.0f;
  auto add = [&](const SeasonDriver& driver) {
    // This is a substring match: the text "Alpha" also collects the points of a team named "Alpha
    // Two".
    if (StrIStr(driver.GetTeam().c_str(), team) != nullptr) points += driver.SeasonPoints;
  };
  add(Player());
  // Takes the first CountOpponents() entries, and so relies on the active opponents filling the
  // lowest indexes without gaps.
  for (std::int32_t n = 0; n < CountOpponents(); ++n) add(participants[static_cast<std::size_t>(n)]);
  return points;
}

std::int32_t Season::TeamPosition(const char* team) const {
  if (team == nullptr) return -1;
  const float points = TeamPoints(team);
  // Teams of the whole field: the player's first, then each opponent's.
  std::vector<std::string> teams{Player().GetTeam()};
  for (std::int32_t n = 0; n < CountOpponents(); ++n) teams.push_back(participants[static_cast<std::size_t>(n)].GetTeam());
  // A team is listed once for each of its drivers; marking the repeats makes it count once,
  // whatever its number of cars.
  std::vector<bool> seen(teams.size(), false);
  std::int32_t position = 1;
  for (std::size_t i = 0; i < teams.size(); ++i) {
    if (seen[i]) continue;
    for (std::size_t j = i; j < teams.size(); ++j) {
      if (StrIEqual(teams[j].c_str(), teams[i].c_str())) seen[j] = true;
    }
    if (StrIEqual(teams[i].c_str(), team)) continue;
    // Strictly fewer points, so equal teams share a position: with 40, 30 and 30 points both teams
    // on 30 are second.
    if (points < TeamPoints(teams[i].c_str())) ++position;
  }
  return position;
}

std::int32_t Season::Read(TextReader& reader) {
  ConfigLine line;
  std::int32_t count = 0;
  for (int kind = ReadCareerLine(reader, line); !EndsCareerBlock(kind); kind = ReadCareerLine(reader, line)) {
    ++count;
    if (kind == ConfigLine::kComment) continue;
    if (std::strstr(line.line, "[OPPONENT") != nullptr) {
      const std::optional<std::int32_t> n = NumberAfter(line.line, "[OPPONENT");
      if (n && *n >= 0 && *n < kOpponentCount) {
        participants[static_cast<std::size_t>(*n)].Read(reader);
      } else {
        TRACE(1, "Ignored the season opponent block %s: no opponent has that number", line.line);
        // The block is still read, into a throwaway driver. Its closing empty line would otherwise
        // end the season block early and lose what follows.
        SeasonDriver ignored;
        ignored.Read(reader);
      }
      continue;
    }
    if (std::strstr(line.line, "[PLAYER]") != nullptr) {
      Player().Read(reader);
      continue;
    }
    if (ReadTextValue(line, "NAME", Name) || line.GetInts("SEASONSTATUS", &SeasonStatus) ||
        line.GetInts("RACESESSION", &RaceSession) || line.GetInts("CURRENTRACE", &CurrentRace) ||
        line.GetInts("PLAYERVEHICLEID", &PlayerVehicleID) || line.GetBools("RACEOVER", &RaceOver))
      continue;
    // A setting without a line in the file keeps the value it had, such as the one from the
    // constructor.
    VisitChampSettings(*this, [&](const char* key, auto& field) {
      using Field = std::remove_reference_t<decltype(field)>;
      if constexpr (std::is_same_v<Field, bool>) {
        line.GetBools(key, &field);
      } else if constexpr (std::is_same_v<Field, float>) {
        line.GetFloats(key, &field);
      } else {
        line.GetInts(key, &field);
      }
    });
  }
  return count;
}

bool Season::Write(FileStream& stream) const {
  bool written = stream.Printf("[CAREERSEASON]\n");
  written = stream.Printf("Name=\"%s\"\n", FileSafeText(Name).c_str()) && written;
  written = stream.Printf("SeasonStatus=%d\n", SeasonStatus) && written;
  written = stream.Printf("RaceSession=%d\n", RaceSession) && written;
  written = stream.Printf("RaceOver=%d\n", RaceOver ? 1 : 0) && written;
  written = stream.Printf("CurrentRace=%d\n", CurrentRace) && written;
  written = stream.Printf("PlayerVehicleID=%d\n", PlayerVehicleID) && written;
  written = stream.Printf("// Season championship settings (these override the plr file values)\n") && written;
  VisitChampSettings(*this, [&](const char* key, const auto& field) {
    using Field = std::remove_cvref_t<decltype(field)>;
    // Field has lost its const as well as its reference, because this visitor sees a const season.
    // With const left on, the type tests would fail and a float would reach the integer branch.
    if constexpr (std::is_same_v<Field, bool>) {
      written = stream.Printf("%s=%d\n", key, field ? 1 : 0) && written;
    } else if constexpr (std::is_same_v<Field, float>) {
      written = stream.Printf("%s=%f\n", key, static_cast<double>(field)) && written;
    } else {
      written = stream.Printf("%s=%d\n", key, field) && written;
    }
  });
  written = Player().Write(stream, "[PLAYER]") && written;
  for (std::int32_t n = 0; n < kOpponentCount; ++n) {
    const SeasonDriver& opponent = participants[static_cast<std::size_t>(n)];
    // Inactive opponents are left out, so reading the file does not touch their entries.
    if (!opponent.Active) continue;
    char header[32];
    // The number has at least two digits: 5 gives "[OPPONENT05]" and 102 gives "[OPPONENT102]".
    // Read takes the index back from this heading.
    std::snprintf(header, sizeof header, "%s%2.2d]", "[OPPONENT", n);
    written = opponent.Write(stream, header) && written;
  }
  return stream.Printf("\n") && written;
}
