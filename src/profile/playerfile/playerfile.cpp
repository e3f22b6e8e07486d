/*
 * Loads, applies and saves the current player's profile and keeps the modules behind
 * PlayerFileLinks in step with it. Enter picks a file; Load lays its values over the master file's
 * defaults, selects the mod and then brings in controller, multiplayer, track and career data;
 * Save writes them out again. An empty path means that there is no profile. Settings held per game
 * mode are copied between slots, with kModeCurrent as the working slot. missingScene_ keeps Enter
 * and Setup from saving, and keepDamaged_ makes Save itself give up.
 */
#include "profile/playerfile/playerfile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/config.h"
#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "app/services/profile.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datatree.h"
#include "foundation/files/filechecksum.h"
#include "foundation/files/filefinder.h"
#include "foundation/files/filenames.h"
#include "foundation/files/filestream.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/math/vector3.h"
#include "foundation/text/textutil.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "profile/content/knownmods.h"
#include "profile/content/treelookups.h"
#include "profile/playerfile/allowedaids.h"
#include "profile/playerfile/controllerfile.h"
#include "profile/playerfile/favoritesetuplist.h"
#include "profile/playerfile/playerfilelinks.h"
#include "profile/playerfile/playerprofiles.h"
#include "profile/playerfile/profiledamage.h"
#include "profile/session/sessionslots.h"

namespace {

// The mod taken when the profile's mod file is missing, if it is installed.
constexpr const char* kPreferredModFile = "Velora Circuit.skm";
// The controller preset loaded for a new profile on this wheel.
constexpr const char* kWheelName = "Logitech G25 Racing Wheel";
// The length of kWheelName without its terminator. CreateProfile compares this many characters of
// the reported name, so text after them does not matter. Change both together.
constexpr std::size_t kWheelNameLength = 25;
constexpr const char* kWheelPreset = "LogitechG25";

// The comment box at the head of a player file: ten lines of 67 characters.
std::string MakeCommentBox() {
  constexpr std::size_t kWidth = 67;
  const std::string rule = "//" + std::string(kWidth - 2, '*') + "\n";
  constexpr std::array<const char*, 8> kLines = {"",
                                                 "Player File",
                                                 "",
                                                 "Edit at your own risk!",
                                                 "",
                                                 "Velora Circuit player profile: every setting of this player.",
                                                 "Values outside their ranges are clamped.",
                                                 ""};
  std::string box = rule;
  for (const char* text : kLines) {
    std::string line = "//*  ";
    line += text;
    // Pads to 66 characters so that the closing star lands in column 67, level with the end of the
    // rule. The prefix takes 5, which leaves 61 for the text; a longer one would be cut.
    line.resize(kWidth - 1, ' ');
    box += line + "*\n";
  }
  return box + rule;
}

// The values of the difficulty preset, levels 1 to 5.
struct DifficultyLevel {
  // The rows below fill these fields by position, so moving or inserting a field shifts the values
  // after it. Level 3, for example, reads steeringHelp 1, oppositeLock 0 and so on to
  // damageMultiplier 50, aiDriverStrength 95 and aiRealism 0.25.
  std::int32_t steeringHelp, oppositeLock, brakeHelp, stabilityControl, spinRecovery, invulnerability, shiftMode,
      autoClutch, throttleControl, antilockBrakes, autopit, damageMultiplier, aiDriverStrength;
  float aiRealism;
};
constexpr std::array<DifficultyLevel, 5> kDifficultyLevels = {{
    {1, 1, 1, 2, 1, 1, 3, 1, 3, 2, 0, 25, 75, 0.25f},
    {1, 1, 0, 2, 1, 1, 3, 1, 3, 2, 0, 25, 85, 0.25f},
    {1, 0, 0, 1, 0, 1, 3, 1, 2, 2, 0, 50, 95, 0.25f},
    {0, 0, 0, 0, 0, 0, 3, 1, 1, 1, 0, 75, 100, 0.25f},
    {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 100, 110, 0.5f},
}};

// The basic rules preset, levels 1 and 2.
struct RulesLevel {
  std::int32_t fuelMultiplier, tireMultiplier, failureRate, flagRules;
  float raceLength;
};
constexpr std::array<RulesLevel, 2> kRulesLevels = {{{0, 0, 0, 1, 0.05f}, {1, 1, 2, 2, 0.5f}}};

// The basic display preset, levels 1 to 4.
struct DisplayLevel {
  std::int32_t textureDetail, specialFX, inCarDash, rearview, rearviewParticles, trackDetail, playerDetail,
      opponentDetail;
  float garageDetail;
  std::int32_t shadows, pitcrewDetail, maxHeadlights, headlightsOnCars, maxVisibleVehicles;
};
constexpr std::array<DisplayLevel, 4> kDisplayLevels = {{
    {0, 1, 0, 0, 0, 0, 1, 0, 0.3f, 1, 0, 1, 0, 9},
    {1, 2, 1, 0, 0, 1, 2, 0, 0.4f, 2, 0, 5, 0, 12},
    {2, 3, 1, 1, 1, 2, 2, 1, 0.5f, 3, 1, 12, 1, 16},
    {3, 4, 1, 1, 1, 3, 3, 2, 0.6f, 3, 2, 256, 1, 20},
}};

// The basic audio preset, levels 1 to 3: maximum effects and sound detail.
constexpr std::array<std::array<std::int32_t, 2>, 3> kAudioLevels = {{{12, 0}, {14, 1}, {16, 2}}};

// The modes whose slots the basic rules preset writes. The other slots, the working one included,
// keep their values until CopyModeSettings is called for them.
constexpr std::array<int, 3> kRulesModes = {kModePractice, kModeQuickRace, kModeGrandPrix};

// GetDrivingAid checks an aid against the first count and then indexes the multiplayer levels with
// it, so the two must agree.
static_assert(PlayerFile::kAidCount == MultiplayerOptions::kAidCount);

bool ValidMode(int mode) { return mode >= 0 && mode < kGameModeCount; }

// The mods below the mods folder, by name.
std::vector<std::string> InstalledMods() {
  FileFinder finder;
  finder.Search("*.skm", true, config.GamesDir.c_str(), true);
  // The order matters to SelectMod, which takes the first name when neither the profile's mod nor
  // the preferred one is there.
  finder.SetSortMode(FileFinder::kNameAscending);
  std::vector<std::string> names;
  for (bool more = finder.First(); more; more = finder.Next()) names.emplace_back(finder.GetName());
  return names;
}

// Whether the mod file of that name exists inside the mods folder.
bool ModFileExists(const char* modFile) {
  if (modFile == nullptr || *modFile == '\0') return false;
  // A name that cannot be joined inside the mods folder counts as missing, the same as a file that
  // does not open.
  const std::optional<std::string> modPath = JoinFileNameInside(config.GamesDir, modFile);
  if (!modPath) return false;
  FileStream probe;
  if (!probe.OpenRead(*modPath, 0)) return false;
  probe.Close();
  return true;
}

}  // namespace

const char* PlayerFileHeader() {
  // Built on the first call and kept for the rest of the run, so the returned pointer stays valid.
  // Save writes this text and KeepIfDamaged hands the same text to the damage check.
  static const std::string box = MakeCommentBox();
  return box.c_str();
}

PlayerFile::PlayerFile() : PlayerFileService("PlayerFile") {}

// ---------------------------------------------------------------------------
// Life cycle

int PlayerFile::Enter() {
  Entered("Enter");
  PlayerFileLinks& links = Linked<PlayerFileLinks>();
  slotArray = links.FirstVehicleSlot();
  programChecksum = ChecksumLast();
  // The total is a 64-bit count and the field a 32-bit one, so larger totals stop at INT_MAX.
  programChecksumBytes = static_cast<std::int32_t>(std::min<std::int64_t>(ChecksumTotal(), INT_MAX));

  const int loaded = FindAndLoad();
  // The pending mod and the known-mods check come after the load, because Load selects a mod of
  // its own from the profile. They also run when no profile was loaded.
  ApplyPendingMod();
  CheckKnownMods();
  if (loaded == 0) {
    // Writes back what the two steps above may have changed. A profile whose track the mod lacks
    // is left alone, so its file keeps the track name as it was.
    if (!NamesMissingScene()) Save();
  } else {
    if (game.showLegalSplash) game.ShowLegalSplash();
    // Load did not run to its end, so the championship slot has not been filled yet.
    LoadChampSettings();
  }
  return 0;
}

// Saves the profile and reads it back, so that the session starts from the values the file holds.
// The result is 1 for a missing track, a refused save or a failed reload. A save that merely
// failed gives 0 and skips the reload, which would put older values over the newer ones in memory.
int PlayerFile::Setup() {
  Entered("Setup");
  if (path.empty()) return 0;  // no profile yet: nothing to save or read back
  if (NamesMissingScene()) {
    TRACE(1, "No session starts on the missing track \"%s\"; the profile was kept as it is",
          sceneDescription.value.Text());
    return 1;
  }
  const int saved = Save();
  if (saved == kSaveRefused) return 1;
  if (saved == kSaveFailed) {
    // The settings in memory are newer than the file: keep them.
    TRACE(1, "The profile could not be saved; its settings stay in memory");
    return 0;
  }
  return Load() != 0 ? 1 : 0;
}

int PlayerFile::Restart() { return Entered("Restart"); }

void PlayerFile::Post() {
  Entered("Post");
  if (!path.empty()) Save();
}

// Each switch is searched for anywhere in the text, whatever its case. The profile name is only
// noted here and used by FindAndLoad, so this has to run before Enter to have an effect on the
// start.
void PlayerFile::ParseCommandLine(const char* text) {
  if (text == nullptr) return;
  if (StrIStr(text, "noPlayer") != nullptr) noPlayer = 1;
  if (StrIStr(text, "+gentelem") != nullptr) Linked<PlayerFileLinks>().SetTelemetryRequest(1);
  const std::string requested = RequestedProfileName(text);
  if (!requested.empty()) requestedProfile.Set(requested.c_str());
}

PlayerFileService::SessionSwitches PlayerFile::GetSessionSwitches() const {
  SessionSwitches switches;
  switches.runPractice[0] = runPractice1.value != 0;
  switches.runPractice[1] = runPractice2.value != 0;
  switches.runPractice[2] = runPractice3.value != 0;
  switches.runPractice[3] = runPractice4.value != 0;
  // The session counts come from the working slot, which holds the chosen mode's values once
  // SetGameMode has copied them there.
  switches.qualifyingSessions = numQualSessions[kModeCurrent].value;
  switches.runWarmup = runWarmup.value != 0;
  switches.raceSessions = numRaceSessions[kModeCurrent].value;
  return switches;
}

// ---------------------------------------------------------------------------
// Game modes

bool PlayerFile::SetGameMode(int mode) {
  if (mode < kModePractice || mode > kModeReplay) return false;
  // These three modes take their settings from quick race first, and the mode's slot is then
  // copied to the working slot. For grand prix the path is quick race, grand prix, current, so the
  // order of the two copies matters. Other modes keep what their own slot holds.
  if (mode == kModePractice || mode == kModeGrandPrix || mode == kModeReplay) CopyModeSettings(mode, kModeQuickRace);
  settingsType.Set(mode);
  const int state = Linked<PlayerFileLinks>().NetworkState();
  // In other network states the working slot keeps its present values, and just the mode number
  // changes.
  if (state == 0 || state == 1 || state == 2) CopyModeSettings(kModeCurrent, mode);
  // Comes last because it works out laps and time from the race length in the working slot.
  LoadRaceLengths();
  return true;
}

void PlayerFile::CopyModeSettings(int destination, int source) {
  if (!ValidMode(destination) || !ValidMode(source)) return;
  const auto to = static_cast<std::size_t>(destination);
  const auto from = static_cast<std::size_t>(source);
  // The vehicle filter is text and not one of the numeric families, so it needs the separate copy
  // below.
  ForEachNumericFamily([to, from](auto& family) { family[to].Set(family[from].value); });
  allowedVehicles[to].Set(allowedVehicles[from].value.Text());
}

void PlayerFile::LoadChampSettings() {
  ModeValues values{};
  // Without a current season the slot gets fresh values, so those of an earlier season do not
  // linger.
  if (!Linked<PlayerFileLinks>().CurrentSeasonValues(values)) values = FreshSeasonValues();
  SetModeValues(kModeChampionship, values);
}

bool PlayerFile::StoreChampSettings() {
  return Linked<PlayerFileLinks>().StoreCurrentSeasonValues(GetModeValues(kModeChampionship));
}

void PlayerFile::LoadRaceLengths() {
  PlayerFileLinks& links = Linked<PlayerFileLinks>();
  const DataNode* raceNode = links.CurrentSeasonRace();
  const DataNode* seasonNode = links.CurrentSeason();
  const DataNode* scoring = dataTree.FindChild("DefaultScoring");
  // A session type below the first race is raised to it, so that the race length can be worked out
  // before the race, during practice for example.
  const std::string session = SessionName(std::max<std::int32_t>(game.sessionType, Game::kRace1), false);
  // The session's own key, else the general race key.
  auto find = [&](const char* suffix) -> const DataNode* {
    const DataNode* node = FindNodeInTrees((session + suffix).c_str(), raceNode, seasonNode, scoring, true);
    if (node == nullptr)
      node = FindNodeInTrees((std::string("Race") + suffix).c_str(), raceNode, seasonNode, scoring, true);
    return node;
  };

  // These stand when none of the trees holds the key.
  std::int32_t laps = 5;
  float time = 120.0f;
  if (const DataNode* node = find("Laps")) laps = ParseOptionInteger(node->value.Text());
  if (const DataNode* node = find("Time")) time = std::strtof(node->value.Text(), nullptr);
  // Read after "Time", so it wins when both keys are present.
  if (const DataNode* node = find("TimeScaled")) time = std::strtof(node->value.Text(), nullptr);

  const float length = raceLength[kModeCurrent].value;
  switch (raceFinishCriteria[kModeCurrent].value) {
    case 0:
      // With criterion 0 both limits apply, scaled by the race length. A 40-lap race at 0.5 gives
      // 20 laps, while 10 laps at 0.05 come to 0.5 and are raised to 2. A time of 120 at 0.5 gives
      // 60; the added 0.25 makes a fraction of .3 round up.
      raceLaps[kModeCurrent].Set(std::max(RoundFloatToInt(static_cast<float>(laps) * length), 2));
      raceTime[kModeCurrent].Set(RoundFloatToInt(time * length + 0.25f));
      break;
    case 1:
      // Criterion 1 clears the time and leaves the laps as they are; criterion 2 does the reverse.
      raceTime[kModeCurrent].Set(0);
      break;
    case 2:
      raceLaps[kModeCurrent].Set(0);
      break;
    default:
      break;
  }
  // -1 stands for "as the scoring says". It is resolved in the working slot alone, so the mode's
  // own slot still holds -1 for the next time.
  if (freeSettings[kModeCurrent].value == -1) freeSettings[kModeCurrent].Set(links.ScoringFreeSettings());
}

// ---------------------------------------------------------------------------
// Presets

void PlayerFile::ApplyDifficulty() {
  const std::int32_t level = difficulty.value;
  if (level == 0) return;
  if (level < 1 || level > static_cast<std::int32_t>(kDifficultyLevels.size())) {
    // 0 means that no preset is in force. A level outside 1 to 5 is turned into it, and the single
    // settings stay as they are.
    difficulty.Set(0);
    return;
  }
  const DifficultyLevel& d = kDifficultyLevels[static_cast<std::size_t>(level - 1)];
  steeringHelp.Set(d.steeringHelp);
  oppositeLock.Set(d.oppositeLock);
  brakeHelp.Set(d.brakeHelp);
  stabilityControl.Set(d.stabilityControl);
  spinRecovery.Set(d.spinRecovery);
  invulnerability.Set(d.invulnerability);
  shiftMode.Set(d.shiftMode);
  autoClutch.Set(d.autoClutch);
  throttleControl.Set(d.throttleControl);
  antilockBrakes.Set(d.antilockBrakes);
  autopit.Set(d.autopit);
  // These two are held per mode and written to all the slots, so the working slot has them without
  // a mode change.
  for (std::size_t mode = 0; mode < kGameModeCount; ++mode) {
    damageMultiplier[mode].Set(d.damageMultiplier);
    aiDriverStrength[mode].Set(d.aiDriverStrength);
  }
  aiRealism.Set(d.aiRealism);
}

void PlayerFile::ApplyBasicRules() {
  const std::int32_t level = basicRules.value;
  if (level < 1 || level > static_cast<std::int32_t>(kRulesLevels.size())) return;
  const RulesLevel& r = kRulesLevels[static_cast<std::size_t>(level - 1)];
  for (const int mode : kRulesModes) fuelConsumptionMultiplier[static_cast<std::size_t>(mode)].Set(r.fuelMultiplier);
  for (const int mode : kRulesModes) {
    const auto m = static_cast<std::size_t>(mode);
    tireWearMultiplier[m].Set(r.tireMultiplier);
    failureRate[m].Set(r.failureRate);
    flagRules[m].Set(r.flagRules);
  }
  // Practice is left out here: the preset changes the race length of quick race and grand prix
  // alone.
  raceLength[kModeQuickRace].Set(r.raceLength);
  raceLength[kModeGrandPrix].Set(r.raceLength);
  // From here on the values are the same for both levels.
  for (const int mode : kRulesModes) opponents[static_cast<std::size_t>(mode)].Set(9);
  startingPos.Set(0);
  privateTestDay.Set(1);
}

void PlayerFile::ApplyBasicDisplay(int level) {
  // -1 asks for the stored level. Level 5 is honoured just in that case, so the call made from
  // within its branch cannot recurse a second time.
  const bool stored = level == -1;
  if (stored) level = basicDisplay.value;
  if (level >= 1 && level <= static_cast<int>(kDisplayLevels.size())) {
    const DisplayLevel& d = kDisplayLevels[static_cast<std::size_t>(level - 1)];
    textureDetail.Set(d.textureDetail);
    specialFX.Set(d.specialFX);
    inCarDash.Set(d.inCarDash);
    rearview.Set(d.rearview);
    rearviewParticles.Set(static_cast<std::uint8_t>(d.rearviewParticles));
    trackDetail.Set(d.trackDetail);
    playerDetail.Set(d.playerDetail);
    opponentDetail.Set(d.opponentDetail);
    garageDetail.Set(d.garageDetail);
    shadows.Set(d.shadows);
    pitcrewDetail.Set(d.pitcrewDetail);
    maxHeadlights.Set(d.maxHeadlights);
    headlightsOnCars.Set(static_cast<std::uint8_t>(d.headlightsOnCars));
    maxVisibleVehicles.Set(d.maxVisibleVehicles);
  } else if (level == 5 && stored) {
    // From the display's capabilities, as the configuration rates them.
    const std::int32_t objects = config.ObjDetail;
    const std::int32_t textures = config.TexDetail;
    // The preset gives a base and the lines after it put the rated details on top. With objects 3
    // and textures 2 the base is preset 3, then the texture detail becomes 2, the track and player
    // detail 3, and the opponent and pit crew detail 2.
    ApplyBasicDisplay(std::max(std::min(objects + 1, textures + 1), 3));
    // One step below the object detail, but not below 0.
    const std::int32_t lower = objects <= 1 ? 0 : objects - 1;
    textureDetail.Set(textures);
    trackDetail.Set(objects);
    playerDetail.Set(objects);
    opponentDetail.Set(lower);
    pitcrewDetail.Set(lower);
  }
}

void PlayerFile::ApplyBasicAudio() {
  const std::int32_t level = basicAudio.value;
  if (level < 1 || level > static_cast<std::int32_t>(kAudioLevels.size())) return;
  const auto& a = kAudioLevels[static_cast<std::size_t>(level - 1)];
  maximumEffects.Set(a[0]);
  soundDetail.Set(a[1]);
}

void PlayerFile::ApplyNewProfileDefaults(bool useDetectedController) {
  PlayerFileLinks& links = Linked<PlayerFileLinks>();
  links.Controller().ApplyDetectedDefaults(useDetectedController);
  // 5 means rated from the display's capabilities. It has to be set before ApplyBasicDisplay(-1),
  // which reads the stored level; a stored 0 stays 0 and the display settings are not touched.
  if (basicDisplay.value > 0) basicDisplay.Set(5);
  links.SelectFirstSceneOfCurrentRace();
  ApplyDifficulty();
  ApplyBasicRules();
  ApplyBasicDisplay(-1);
  ApplyBasicAudio();
  std::string everyClass;
  // Each word gets a leading bar, so the words GT and LM give "|GT|LM". Without class words the
  // filter is empty, and GetVehicleFilter then goes on to the season's or the mod's.
  for (const std::string& word : links.AllClassWords()) everyClass += "|" + word;
  for (StringOption& copy : allowedVehicles) copy.Set(everyClass);
}

// ---------------------------------------------------------------------------
// Driving aids, vehicles and the career

std::int32_t PlayerFile::GetDrivingAid(int aid) const {
  if (aid < 0 || aid >= kAidCount) return 0;
  // In multiplayer the limit is the level set in the multiplayer options; in other modes it is the
  // highest value the option can take. An unknown aid gives 0.
  if (settingsType.value == kModeMultiplayer) return multiplayerOptions.allowedAidLevels[static_cast<std::size_t>(aid)];
  return AllowedAidOption(multiplayerOptions, aid).maxValue;
}

// Takes the first source that has a filter: the mode's own setting, then the season race, then the
// mod. The result is empty when none has one.
std::string PlayerFile::GetVehicleFilter(int mode) {
  if (!ValidMode(mode)) return {};
  std::string filter = allowedVehicles[static_cast<std::size_t>(mode)].value.Text();
  if (!filter.empty()) return filter;
  if (Linked<PlayerFileLinks>().SeasonRaceString("Vehicle Filter", filter)) return filter;
  const char* modFilter = dataTree.GetValue("Vehicle Filter");
  return modFilter != nullptr ? modFilter : "";
}

void PlayerFile::SelectVehicle(const char* vehicleFileName) {
  PlayerFileLinks& links = Linked<PlayerFileLinks>();
  const std::string chosen = vehicleFileName != nullptr ? vehicleFileName : "";
  // A vehicle the career does not let the player use is driven only for now:
  // the player's own comes back at the next start.
  if (links.CareerCanUseVehicle(chosen.c_str())) {
    saveVehicleFile.Set("");
  } else if (links.CareerCanUseVehicle(vehicleFile.value.Text())) {
    // Has to happen before vehicleFile is overwritten below. When the career allows neither
    // vehicle, one remembered earlier stays, so several forbidden choices in a row do not lose the
    // player's own.
    saveVehicleFile.Set(vehicleFile.value.Text());
  }
  VehicleChoice choice;
  // An unknown vehicle leaves the current vehicle, team, driver and livery together as they were.
  if (!links.FindVehicle(chosen.c_str(), choice)) return;
  vehicleFile.Set(choice.file);
  team.Set(choice.team);
  originalDriver.Set(choice.driver);
  std::string skin;
  // Without an owned skin the livery is emptied, so that the one of the previous vehicle is not
  // carried over.
  playerLivery.Set(links.CareerOwnedSkin(choice.file.c_str(), skin) ? skin : std::string());
}

std::string PlayerFile::GetVehicleFileName() const {
  return std::string(PathFileName(std::string_view(vehicleFile.value.Text())));
}

void PlayerFile::RecordSessionResult() {
  PlayerFileLinks& links = Linked<PlayerFileLinks>();
  if (!links.SessionResultReady()) return;
  const std::int32_t type = game.sessionType;
  if (IsQualifyingSessionType(type)) {
    links.AwardQualifyingResult();
  } else if (IsRaceSessionType(type)) {
    links.AwardRaceResult();
  } else {
    // Practice and other session types end here, so they are not recorded for the season either.
    return;
  }
  if (settingsType.value == kModeChampionship) links.RecordSeasonSession();
}

void PlayerFile::UpdateCareerTrackStats() { Linked<PlayerFileLinks>().UpdateTrackStats(); }

// Copies the profile's values into the career in memory and then writes the career file. Without a
// profile or a mod name there is no file to write: the result is -1, but the career in memory has
// been updated all the same.
int PlayerFile::SaveCareer() {
  PlayerFileLinks& links = Linked<PlayerFileLinks>();
  CareerProfileValues values;
  values.vehicleFile = vehicleFile.value.Text();
  values.singlePlayerFilter = allowedVehicles[kModeGrandPrix].value.Text();
  values.multiplayerFilter = allowedVehicles[kModeMultiplayer].value.Text();
  values.aiRealism = aiRealism.value;
  values.singlePlayerStrength = aiDriverStrength[kModeQuickRace].value;
  values.multiplayerStrength = aiDriverStrength[kModeMultiplayer].value;
  links.StoreIntoCareer(values);
  StoreChampSettings();
  const std::string careerPath = CareerFilePath();
  if (careerPath.empty()) return -1;
  return links.WriteCareer(careerPath) ? 0 : -1;
}

int PlayerFile::LoadCareer() {
  PlayerFileLinks& links = Linked<PlayerFileLinks>();
  const std::string careerPath = CareerFilePath();
  // The order builds the career up in layers: the mod's settings first, then the championship
  // values already held, then the career file over them. The outcome goes back into the
  // championship slot at the end. When there is no file path, the first two layers stand.
  links.LoadModCareerSettings();
  StoreChampSettings();
  if (!careerPath.empty()) links.ReadCareer(careerPath);
  LoadChampSettings();
  return 0;
}

// ---------------------------------------------------------------------------
// Profiles

int PlayerFile::FindAndLoad() {
  noProfileFound = false;
  if (requestedProfile.Length() > 0) {
    const std::string requested = requestedProfile.Text();
    // Copied and cleared before use, so the request is tried once. If it fails, this call goes on
    // to the normal choice, and later calls start there.
    requestedProfile.Set("");
    const std::optional<std::string> requestedPath = ProfileFilePath(config.SaveDir, requested);
    if (requestedPath && LoadFrom(requestedPath->c_str()) == 0) {
      Save();
      return 0;
    }
    TRACE(1, "The profile named on the command line could not be loaded");
  }
  const std::optional<std::string> chosen =
      ChooseProfileFile(FindProfileFiles(config.SaveDir), config.MasterPlayerFile);
  if (!chosen) {
    noProfileFound = true;
    return -1;
  }
  return LoadFrom((config.SaveDir + *chosen).c_str());
}

// Takes either a full path below the user-data folder or a plain profile name, and sets path
// before Load, which works from that field.
int PlayerFile::LoadFrom(const char* pathOrName) {
  if (pathOrName == nullptr) return -1;
  // The result points into pathOrName, so adding the folder's length below gives the part after
  // it. With no folder configured, the text is treated as a name.
  const char* saveDir = config.SaveDir.empty() ? nullptr : StrIStr(pathOrName, config.SaveDir.c_str());
  if (saveDir == nullptr) {
    const std::optional<std::string> profilePath = ProfileFilePath(config.SaveDir, pathOrName);
    if (!profilePath) return -1;
    path = *profilePath;
  } else {
    // A player file below the user-data folder, and only there.
    if (!JoinFileNameInside(config.SaveDir, saveDir + config.SaveDir.size())) return -1;
    path = pathOrName;
  }
  return Load();
}

// The race key decides when there is one, and the scene file is used just for an empty key. A key
// the mod lacks is remembered instead of being replaced by another track.
void PlayerFile::SelectProfileScene() {
  PlayerFileLinks& links = Linked<PlayerFileLinks>();
  const char* raceKey = sceneDescription.value.Text();
  missingScene_.clear();
  if (*raceKey == '\0') {
    links.SelectSceneByFile(sceneFile.value.Text());
  } else if (!links.SelectSceneByRaceKey(raceKey)) {
    missingScene_ = raceKey;
    TRACE(1, "The profile names the track \"%s\", which the mod does not have", raceKey);
  }
}

bool PlayerFile::NamesMissingScene() const {
  // Compared with the present setting, so choosing another track ends the hold without anyone
  // having to clear missingScene_.
  return !missingScene_.empty() && missingScene_ == sceneDescription.value.Text();
}

void PlayerFile::ApplyMasterFile() {
  const std::string& master = config.MasterPlayerFile;
  if (master.empty()) return;
  const std::optional<std::string> masterPath = MasterPlayerFilePath(master);
  const std::optional<std::string> masterFolder = MasterPlayerFolder(master);
  // When the profile being loaded is the master file itself, it must not serve as its own
  // defaults.
  if (!masterPath || !masterFolder || StrIEqual(masterPath->c_str(), path.c_str())) return;
  FileStream stream;
  if (!stream.OpenRead(*masterPath, 1)) return;
  items.Read(stream);
  stream.Close();
  ControllerFile& controller = Linked<PlayerFileLinks>().Controller();
  // Needs the control file name that items.Read has just taken from the master file. The three
  // sets of values become defaults after they have all been read.
  controller.Load(currentControlFile.value.Text(), masterFolder->c_str());
  multiplayerOptions.Open(masterFolder->c_str());
  items.StoreAsDefaults();
  controller.UseAsMasterDefaults();
  multiplayerOptions.UseAsMasterDefaults();
  masterApplied = true;
}

int PlayerFile::Load() {
  PlayerFileLinks& links = Linked<PlayerFileLinks>();
  // Kept before the reads below overwrite them; SelectMod needs the mod and season that were in
  // force until now.
  const std::string previousMod = gameDescription.value.Text();
  const std::string previousSeason = season.value.Text();
  // Reset here because ApplyMasterFile can return early, and the flags of an earlier load would
  // then stay set.
  masterApplied = false;
  links.Controller().masterApplied = false;
  multiplayerOptions.masterApplied = false;
  // Comes before the profile is read, so that the profile's own values go on top of the master's.
  ApplyMasterFile();
  SetNameFromPath();

  const std::string escaped = EscapeFileName(path);
  FileStream stream;
  if (!stream.OpenRead(escaped, 1)) {
    TRACE(1, "Cannot open the profile %s", path.c_str());
    return -1;
  }
  path = UnescapeFileName(escaped);
  // Has to look at the file before anything can save over it. It opens the file itself, so the
  // position in stream is not disturbed.
  KeepIfDamaged(escaped);
  items.Read(stream);
  stream.Close();

  // The mod comes before the steps that depend on it: the track is looked up in it and the career
  // file is named after it.
  SelectMod(previousMod, previousSeason);
  // Brought down to 0 or 1: 7 becomes 1 and -1 becomes 0.
  miscellaneous.Set(miscellaneous.value > 0 ? 1 : 0);
  const std::string folder = GetFolder();
  links.Controller().Load(currentControlFile.value.Text(), folder.c_str());
  multiplayerOptions.Open(folder.c_str());
  SelectProfileScene();
  LoadCareer();
  // Comes after LoadCareer, which fills the championship slot that this may copy to the working
  // slot.
  SetGameMode(settingsType.value);

  std::int32_t vehicles = 0;
  if (settingsType.value != kModeMultiplayer) {
    std::int32_t maxVehicles = 104;
    std::string text;
    if (links.SeasonRaceString("Max Vehicles", text)) maxVehicles = ParseOptionInteger(text.c_str());
    const std::int32_t mode = std::clamp(settingsType.value, 0, kGameModeCount - 1);
    // The player counts as a vehicle when present. Nine opponents and the player make 10; with
    // "Max Vehicles" at 8 the count is 8, and it does not fall below 1. In multiplayer it stays 0.
    vehicles = opponents[static_cast<std::size_t>(mode)].value + (links.PlayerPresent() ? 1 : 0);
    vehicles = std::max(std::min(vehicles, maxVehicles), 1);
  }
  links.SetVehicleCount(vehicles);

  links.FavoriteSetups().Load(folder);
  links.SetMusicVolume(musicVolume.value);
  links.SignOut();
  if (uiStarted && multiplayerOptions.gridBeamAutoLogin.value != 0) links.SignIn();
  links.LoadBookmarks(folder);
  links.LoadFriends(folder);
  return 0;
}

// Checks the raw bytes of the profile and, if they are damaged, puts a copy beside it before its
// settings are used. If no copy can be made, keepDamaged_ stays set and Save leaves the file
// alone.
void PlayerFile::KeepIfDamaged(const std::string& escaped) {
  const std::string real = platform::ResolvePath(escaped);
  std::ifstream in(real, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string damage = ProfileDamage(bytes, PlayerFileHeader());
  keepDamaged_ = false;
  if (damage.empty()) return;
  // The first free name, so that an older damaged copy is never written over.
  std::string copy;
  for (int n = 1; n <= kDamagedCopies && copy.empty(); ++n) {
    const std::string candidate = real + ".damaged" + (n > 1 ? std::to_string(n) : "");
    std::error_code error;
    // The names tried are ".damaged", ".damaged2" and so on up to kDamagedCopies. The link itself
    // is tested and not its target, so a dangling link also counts as taken.
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) copy = candidate;
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // With all the names taken, copy is empty, nothing is written and the profile counts as not
  // kept.
  const bool kept = !copy.empty() && platform::WriteFileAtomically(copy, {data, bytes.size()});
  keepDamaged_ = !kept;
  std::string line = "Profile: " + real + " cannot be read in full (" + damage + "); ";
  line += kept ? "it is kept as " + copy + ", and its settings up to the damage are used, every other one at its "
                 "default"
               : "no copy of it could be kept, so it is not saved over in this run; its settings up to the damage "
                 "are used, every other one at its default";
  std::fprintf(stderr, "%s\n", line.c_str());
  TRACE(1, "%s", line.c_str());
}

// Writes the profile and the files that go with it. kSaveRefused means that there is no real
// profile to write, kSaveFailed that the old file is still in place; Setup treats the two
// differently.
int PlayerFile::Save() {
  if (path.empty() || path.find(kPlaceholderName) != std::string::npos) return kSaveRefused;
  if (keepDamaged_) {
    saveFailed_ = true;
    return kSaveFailed;
  }
  PlayerFileLinks& links = Linked<PlayerFileLinks>();
  SetNameFromPath();
  const std::string escaped = EscapeFileName(path);
  TRACE(2, "Attempting to save to %s", escaped.c_str());

  // The new file goes beside the old one and replaces it only once every
  // line was written, flushed and closed; a failure anywhere keeps the old.
  FileStream stream;
  // The steps run in this order and stop at the first failure. Close belongs to the condition, as
  // its failure also means that the new file did not take the old one's place.
  const bool written = stream.OpenWriteReplacing(escaped, FileStream::kBackEndStandard, 1, true, true) &&
                       items.Write(stream, PlayerFileHeader(), !masterApplied) && stream.Close();
  if (!written) stream.Reset();
  TRACE(2, "Retcode: %d for renaming to %s", written ? 0 : -1, escaped.c_str());
  if (!written) {
    TRACE(1, "Could not save the profile %s; the old file was kept", escaped.c_str());
    // The message goes to the error stream for the first failure; later ones are traced. A save
    // given up for keepDamaged_ counts as the first, since KeepIfDamaged has already told the
    // user.
    if (!saveFailed_) {
      const std::string reason = platform::LastSaveError();
      std::fprintf(stderr, "Profile: could not save %s%s%s; the file there was kept as it was, and this run's changes "
                   "to the profile are not in it\n", escaped.c_str(), reason.empty() ? "" : ": ", reason.c_str());
    }
    saveFailed_ = true;
  }

  // The companion files are written even when the profile was not, and the result speaks for the
  // profile alone.
  const std::string folder = GetFolder();
  SaveCareer();
  links.FavoriteSetups().Save(folder);
  links.Controller().Save();
  multiplayerOptions.WriteFile();
  return written ? 0 : kSaveFailed;
}

int PlayerFile::CreateProfile(const char* name) {
  if (name == nullptr) return -1;
  const std::optional<std::string> folder = UserDataProfileFolder(config.SaveDir, name);
  const std::optional<std::string> profilePath = ProfileFilePath(config.SaveDir, name);
  if (!folder || !profilePath) {
    TRACE(1, "Refused a profile name that is not a plain name");
    return -1;
  }
  // Names that differ only in case are one profile: never write over one.
  if (platform::FileExists(EscapeFileName(*profilePath))) {
    TRACE(1, "The profile %s exists already", name);
    return -1;
  }
  PlayerFileLinks& links = Linked<PlayerFileLinks>();
  // The folder has to exist before the controller and multiplayer files are written into it.
  MakePathFolders(EscapeFileName(*folder));
  path = *profilePath;

  currentControlFile.Set(kDefaultControlFile);
  links.Controller().SaveAs(kDefaultControlFile, folder->c_str(), true);
  multiplayerOptions.CreateDefault(folder->c_str());
  links.StoreCurrentScene(*this);
  std::string vehicle;
  if (links.CurrentVehicleFile(vehicle)) SelectVehicle(vehicle.c_str());
  // Comes after the vehicle was selected and before the wheel preset: the detected controller
  // defaults set here would otherwise go over the preset.
  ApplyNewProfileDefaults(true);
  const std::string controllerName = links.ControllerName();
  if (controllerName.size() >= kWheelNameLength &&
      StrIEqual(controllerName.substr(0, kWheelNameLength).c_str(), kWheelName))
    links.Controller().LoadPreset(kWheelPreset);
  // The list still holds the setups of the profile used before, and Save would write them into the
  // new folder.
  links.FavoriteSetups().Clear();
  return Save() == 0 ? 0 : -1;
}

std::string PlayerFile::GetFolder() const {
  std::string folder = path;
  // The cut has to leave the final separator in place, because FavoriteSetupList appends its file
  // name directly to this folder.
  PathCutFileName(folder);
  return folder;
}

std::string PlayerFile::CareerFilePath() const {
  // Without a profile there is no folder to keep a career in.
  if (path.empty()) return {};
  // The career is named after the mod and kept in the profile's folder: "Velora Circuit.skm" gives
  // "Velora Circuit.cch". A profile therefore has a separate career for each mod file name.
  std::string name(PathFileName(std::string_view(gameDescription.value.Text())));
  PathCutExtension(name);
  if (name.empty()) return {};
  return JoinFileNameInside(GetFolder(), name + ".cch").value_or("");
}

void PlayerFile::SetNameFromPath() {
  // The unescaped path is a temporary that ends with this statement, so the name is copied out of
  // it and not held as a view.
  std::string name(PathFileName(std::string_view(UnescapeFileName(path))));
  const char* extension = StrIStr(name.c_str(), kExtension);
  // The extension is cut when the match found is the last four characters; a match further forward
  // leaves the name whole.
  if (extension != nullptr && extension - name.c_str() == static_cast<std::ptrdiff_t>(name.size()) - 4)
    name.resize(name.size() - 4);
  profileName.Set(name.c_str());
}

std::string PlayerFile::GetDisplayName() const {
  // While there is a network name it goes before the profile's own.
  const char* networkName = Linked<PlayerFileLinks>().LocalPlayerName();
  if (networkName != nullptr && *networkName != '\0') return networkName;
  return profileName.Text();
}

void PlayerFile::ApplyPendingMod() {
  PlayerFileLinks& links = Linked<PlayerFileLinks>();
  if (saveGameDescription.value.Length() > 0) {
    // Copied first, because LoadMod is given this object and the names should not depend on
    // options it may change.
    const std::string mod = saveGameDescription.value.Text();
    const std::string modSeason = saveSeason.value.Text();
    links.LoadMod(*this, mod.c_str(), modSeason.c_str(), 1);
    saveGameDescription.Set("");
    saveSeason.Set("");
  }
  if (saveVehicleFile.value.Length() > 0) {
    const std::string vehicle = saveVehicleFile.value.Text();
    SelectVehicle(vehicle.c_str());
    // Cleared after the call, since SelectVehicle can itself put a vehicle into this option.
    saveVehicleFile.Set("");
  }
}

// Settles which mod to load. A missing mod file is replaced by the preferred mod, or else by the
// first installed one. With no mod installed, the profile's name is passed on unchanged.
void PlayerFile::SelectMod(const std::string& previousMod, const std::string& previousSeason) {
  if (!ModFileExists(gameDescription.value.Text())) {
    const std::vector<std::string> mods = InstalledMods();
    const auto preferred = std::find_if(
        mods.begin(), mods.end(), [](const std::string& mod) { return StrIEqual(mod.c_str(), kPreferredModFile); });
    if (preferred != mods.end()) {
      gameDescription.Set(*preferred);
    } else if (!mods.empty()) {
      gameDescription.Set(mods.front());
    }
  }
  const std::string mod = gameDescription.value.Text();
  const std::string modSeason = season.value.Text();
  // Puts the earlier mod and season back, so that LoadMod finds in the options what was in force
  // before and gets the wanted ones as arguments.
  gameDescription.Set(previousMod);
  season.Set(previousSeason);
  Linked<PlayerFileLinks>().LoadMod(*this, mod.c_str(), modSeason.c_str(), 0);
}

void PlayerFile::CheckKnownMods() {
  const KnownModsCheck check = CheckKnownModFiles(config.GamesDir, config.SaveDir);
  // The season name is left empty here, as the check supplies a mod file alone. Without a mod to
  // load, the current one stays.
  if (!check.modToLoad.empty()) Linked<PlayerFileLinks>().LoadMod(*this, check.modToLoad.c_str(), "", 1);
}
