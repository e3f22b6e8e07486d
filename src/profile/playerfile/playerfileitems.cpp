/*
 * Builds the table of player settings: name, default, range and comment text for each one, in the
 * order the player file lists them. The constructor runs DeclareItems, which also draws one
 * default from randomSource and translates the quick-chat defaults through textTable. Settings
 * that vary by game mode are declared as families of seven copies, told apart by a prefix in the
 * name. GetModeValues, SetModeValues and FreshSeasonValues carry one mode's numeric settings as a
 * plain array of doubles. Position is the sole key in that array: slot n belongs to the nth family
 * that ForEachNumericFamily visits, so the visiting order must be the same where an array is
 * written and where it is read.
 */
#include "profile/playerfile/playerfileitems.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <type_traits>
#include <utility>

#include "foundation/base/random.h"
#include "foundation/text/texttable.h"

namespace {

// Indexed by game mode, so the order here must agree with the kMode constants: DeclareFamily takes
// the name from this table but decides by constant which copies are stored. The trailing space is
// part of the setting's name. A new mode needs its prefix here too, because a slot left out would
// be a null pointer.
constexpr std::array<const char*, kGameModeCount> kModePrefixes = {"CURNT ", "PRACT ", "QUICK ", "GPRIX ",
                                                                   "CHAMP ", "MULTI ", "RPLAY "};

// The host named in the ranking-service password's comment.
constexpr const char* kRankingServiceHost = "www.gridbeam.example";

// The English quick-chat texts; each default is its translation.
constexpr std::array<const char*, 12> kQuickChatTexts = {
    "Slowing to pit", "Leaving pits", "Go Left",   "Go Right", "Thank you", "Sorry", "Be careful at the first corner",
    "Good job",       "Good race",    "/vote yes", "/vote no", "/ping"};

constexpr const char* kStartingTimeComment =
    "-3=random, -2=random daytime, -1=default SKM, 0-1439=minutes after midnight";
constexpr const char* kRestoreComment = "Restore if changed during multiplayer";

// The plain type of an item's value, without const or reference. Used in a parameter it takes no
// part in template deduction, so DeclareFamily learns Item from the family alone, and literals
// such as 1 or FLT_MAX are simply converted to the item's type instead of causing a deduction
// conflict.
template <typename Item>
using ValueOf = std::remove_cvref_t<decltype(std::declval<Item&>().value)>;

// Declares a setting once per game mode (names from GameModeItemName). Only
// the QUICK and MULTI members go into the file, and QUICK alone has a comment.
template <typename Item>
void DeclareFamily(ModeFamily<Item>& family, const char* baseName,
                   const std::array<ValueOf<Item>, kGameModeCount>& defaults, ValueOf<Item> minValue,
                   ValueOf<Item> maxValue, const char* comment) {
  // One buffer serves all the names. GameModeItemName rewrites it on each pass, so the pointer
  // given to Init spells this mode's name only until the next pass.
  std::string name;
  for (int mode = 0; mode < kGameModeCount; ++mode) {
    GameModeItemName(mode, baseName, name);
    // The other copies need no place in the file because they are filled from elsewhere: practice,
    // grand prix and replay start from the QUICK values, the championship takes its values from
    // the career's season, and the current copy is taken from the chosen mode.
    const bool stored = mode == kModeQuickRace || mode == kModeMultiplayer;
    // The default may differ from mode to mode, but the range is the same for all copies. That
    // lets a value be copied from one mode to another without leaving the target's range.
    family[static_cast<std::size_t>(mode)].Init(name.c_str(), defaults[static_cast<std::size_t>(mode)], minValue,
                                                maxValue, mode == kModeQuickRace ? comment : nullptr, stored);
  }
}

// The form for a family with the same default in every mode. The two overloads take the same
// number of arguments and are told apart by the third: a single number cannot become an array, and
// a braced list of seven cannot become a single number.
template <typename Item>
void DeclareFamily(ModeFamily<Item>& family, const char* baseName, ValueOf<Item> defaultValue, ValueOf<Item> minValue,
                   ValueOf<Item> maxValue, const char* comment) {
  std::array<ValueOf<Item>, kGameModeCount> defaults;
  defaults.fill(defaultValue);
  DeclareFamily(family, baseName, defaults, minValue, maxValue, comment);
}

// The text family: every copy registered, none with a comment.
void DeclareTextFamily(ModeFamily<StringOption>& family, const char* baseName) {
  std::string name;
  for (int mode = 0; mode < kGameModeCount; ++mode) {
    GameModeItemName(mode, baseName, name);
    // Text has neither a range nor a stored flag, so all the modes are declared alike here, unlike
    // the numeric families, where the flag depends on the mode.
    family[static_cast<std::size_t>(mode)].Init(name.c_str(), "", nullptr);
  }
}

// A new random identity: the low 16 bits of the mixing generator.
std::int16_t NewUniqueId() {
  // The upper half of the 16-bit range wraps to negative numbers: 0x7FFF stays 32767, 0x8000
  // becomes -32768 and 0xFFFF becomes -1. The results therefore fill exactly the range that
  // "Unique ID" is declared with, and no draw can fall outside it.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(randomSource.Next() & 0xFFFF));
}

}  // namespace

// Builds a per-mode setting name from prefix and base name: mode 5 with "Race Laps" gives "MULTI
// Race Laps". A null baseName gives the prefix alone. For a mode out of range it returns false
// with out empty, so a name from an earlier call can't be used by mistake. Since out is cleared
// first, baseName must not point into it.
bool GameModeItemName(int mode, const char* baseName, std::string& out) {
  out.clear();
  if (mode < 0 || mode >= kGameModeCount) return false;
  out = kModePrefixes[static_cast<std::size_t>(mode)];
  if (baseName != nullptr) out += baseName;
  return true;
}

// Declares the items before the body of a derived class's constructor runs, so such a class can
// rely on names, defaults and ranges being there. The state of randomSource and textTable at this
// moment decides the random and the translated defaults.
PlayerFileItems::PlayerFileItems() { DeclareItems(); }

// Reads the current values of one mode, not its defaults. A double holds any 32-bit integer or
// float exactly, so nothing is lost on the way through the array. A mode out of range gives all
// zeros, which a caller can't tell from a mode whose settings really are zero; check the mode
// beforehand where that matters.
ModeValues PlayerFileItems::GetModeValues(int mode) {
  ModeValues values{};
  if (mode < 0 || mode >= kGameModeCount) return values;
  std::size_t i = 0;
  // The families hold items of different types, hence the generic lambda. The counter runs on from
  // call to call and is not checked against the array, so ModeValues needs a slot for each family
  // visited.
  ForEachNumericFamily(
      [&](auto& family) { values[i++] = static_cast<double>(family[static_cast<std::size_t>(mode)].value); });
  return values;
}

// The counterpart of GetModeValues: writes the array into one mode's copies through each item's
// Set. A mode out of range changes nothing. Values are fitted to the range of the receiving item,
// so the array need not come from this program run or obey the present limits.
void PlayerFileItems::SetModeValues(int mode, const ModeValues& values) {
  if (mode < 0 || mode >= kGameModeCount) return;
  std::size_t i = 0;
  ForEachNumericFamily([&](auto& family) {
    auto& item = family[static_cast<std::size_t>(mode)];
    // The slot is taken before the NaN test on purpose. If a skipped value did not advance the
    // counter, each later family would receive its neighbour's value.
    const double value = values[i++];
    // This leaves the lambda for one family only; the item keeps its present value and the next
    // families are still set. The test has to come before the clamp, because comparisons with NaN
    // are false, so std::clamp would hand NaN on, and converting that to an integer is undefined.
    if (std::isnan(value)) return;  // the values may come from a damaged file
    using Value = ValueOf<std::remove_reference_t<decltype(item)>>;
    // The clamp is done in double, before the conversion, because converting a double that the
    // integer type can't hold is undefined. With a range of 0 to 100, 250 becomes 100 and -3
    // becomes 0. Fractions are cut off for integer items, so 4.9 becomes 4. An infinite value ends
    // at the limit on its side.
    item.Set(
        static_cast<Value>(std::clamp(value, static_cast<double>(item.minValue), static_cast<double>(item.maxValue))));
  });
}

// Starts from the declared defaults of the QUICK copies, not from what the player has set there,
// so earlier quick races don't colour a new season. The slots follow the same order as in
// GetModeValues, and the result can be given straight to SetModeValues.
ModeValues PlayerFileItems::FreshSeasonValues() {
  ModeValues values{};
  std::size_t i = 0;
  ForEachNumericFamily([&](auto& family) {
    const auto& item = family[kModeQuickRace];
    // The visitor gets neither a name nor a number for the family, so the time scale is recognised
    // by its address. Both sides are cast to a plain pointer because the lambda is also compiled
    // for families of other types, whose pointers could not be compared directly.
    const bool timeScale = static_cast<const void*>(&family) == static_cast<const void*>(&raceTimeScale);
    // The time scale's own default is -1, which ties time to the race distance percentage. A new
    // season gets 1.0 instead, a plain factor: one hour of racing moves the clock by one hour.
    values[i++] = timeScale ? 1.0 : static_cast<double>(item.defaultValue);
  });
  return values;
}

// The table of the player file: every item in file order, with its kind (the
// member's type), default, range and comment.
void PlayerFileItems::DeclareItems() {
  // None of the Init calls below names the list it belongs to; they run while items is the current
  // one. New settings must therefore be declared between this call and the closing
  // SetCurrent(false).
  items.SetCurrent(true);

  // A section is given just a name. Settings belong to it by standing after it and before the next
  // section, so moving a line across a section call moves the setting to another part of the
  // player file.
  sceneSection.Init("SCENE");
  sceneFile.Init("Scene File", "", nullptr);
  sceneDescription.Init("Scene Description", "", nullptr);
  aiDatabaseFile.Init("AI Database File", "", nullptr);

  driverSection.Init("DRIVER");
  // The joined text is a temporary whose characters live until the end of this statement, thus for
  // the whole Init call. Keeping the c_str() pointer in a variable for later use would leave it
  // dangling.
  gridBeamEmail.Init("GridBeam Email", "", (std::string("Your e-mail address on ") + kRankingServiceHost).c_str());
  gridBeamPassword.Init("GridBeam Password", "", (std::string("Your password on ") + kRankingServiceHost).c_str());
  vehicleFile.Init("Vehicle File", "", nullptr);
  team.Init("Team", "", nullptr);
  originalDriver.Init("Original Driver", "", nullptr);
  nationality.Init("Nationality", "", nullptr);
  birthDate.Init("Birth Date", "", nullptr);
  location.Init("Location", "", nullptr);
  gameDescription.Init("Game Description", "", "The current mod file (*.SKM) to load");
  season.Init("Season", "", "The current season within the given game");
  helmet.Init("Helmet", "", nullptr);
  // Unlike the fixed defaults, this one is drawn anew whenever the table is declared. The closing
  // true is the same argument that DeclareFamily works out for each mode: the setting goes into
  // the player file.
  uniqueId.Init("Unique ID", NewUniqueId(), -32768, 32767,
                "Helps to uniquely identify in multiplayer (along with name) if leaving and coming back", true);
  startingDriver.Init("Starting Driver", 0, 0, 3, "Driver who starts the race (0=driver1, 1=driver2, etc.)", true);
  // Driver n owns the bit 1 << (n - 1), whereas "Starting Driver" counts from 0. The two defaults
  // fit together: starting driver 0 is driver1, and 2 is binary 10, which gives driver2 to the AI.
  // Starting driver 3 would be driver4, whose bit is 8.
  aiControlsDriver.Init("AI Controls Driver", 2, 0, INT_MAX,
                        "Bitfield defining which drivers the AI controls (0=none, 1=driver1, 2=driver2, "
                        "3=driver1+driver2, etc.)",
                        true);
  driverHotswapDelay.Init("Driver Hotswap Delay", 1.0f, 0.0f, 60.0f,
                          "Seconds before control passes to the other driver in a driver swap", true);
  saveGameDescription.Init("Save Game Description", "", kRestoreComment);
  saveSeason.Init("Save Season", "", kRestoreComment);
  saveVehicleFile.Init("Save Vehicle File", "", kRestoreComment);

  chatSection.Init("CHAT");
  // The same index reads quickChat and kQuickChatTexts, so quickChat must not have more entries
  // than there are texts. Names count from 1: index 0 is "Quick Chat #1". The default is the
  // translated text, so it differs with the language in use.
  for (std::size_t i = 0; i < quickChat.size(); ++i) {
    const std::string name = "Quick Chat #" + std::to_string(i + 1);
    quickChat[i].Init(name.c_str(), textTable.Translate(kQuickChatTexts[i]), nullptr);
  }

  drivingAidsSection.Init("DRIVING AIDS");
  steeringHelp.Init("Steering Help", 1, 0, 3,
                    "Now 3 levels, although full level now comes with a weight penalty by default", true);
  throttleControl.Init("Throttle Control", 3, 0, 3, nullptr, true);
  brakeHelp.Init("Brake Help", 1, 0, 2, nullptr, true);
  antilockBrakes.Init("Antilock Brakes", 2, 0, 2, nullptr, true);
  spinRecovery.Init("Spin Recovery", 1, 0, 1, nullptr, true);
  invulnerability.Init("Invulnerability", 1, 0, 1, nullptr, true);
  autopit.Init("Autopit", 0, 0, 1, nullptr, true);
  oppositeLock.Init("Opposite Lock", 0, 0, 1, nullptr, true);
  stabilityControl.Init("Stability Control", 2, 0, 2, nullptr, true);
  noAIControl.Init("No AI Control", 1, 0, 1, "AI never has control over car (except autopit)", true);
  pitcrewPush.Init("Pitcrew Push", 1, 0, 1, "Whether the pit crew pushes the car back to its garage", true);
  autoClutch.Init("Auto Clutch", 1, 0, 1, nullptr, true);
  autoLift.Init("Auto Lift", 1, 0, 1, "Lift the throttle automatically when shifting up (with auto shifting)", true);
  autoBlip.Init("Auto Blip", 1, 0, 1, "Blip the throttle automatically when shifting down (with auto shifting)", true);
  shiftMode.Init("Shift Mode", 0, 0, 3, nullptr, true);
  repeatShifts.Init("Repeat Shifts", 1, 0, 5,
                    "0=no check, 1-4=ignore a repeated shift within 100-250ms, 5=ignore shifts while shifting", true);
  manualShiftOverrideTime.Init("Manual Shift Override Time", 0.55f, 0.0f, 5.0f,
                               "Seconds after a manual shift before automatic shifting takes over again", true);
  autoShiftOverrideTime.Init("Auto Shift Override Time", 0.55f, 0.0f, 5.0f,
                             "Seconds after an automatic shift before a manual shift is accepted", true);
  holdClutchOnStart.Init("Hold Clutch On Start", 0, 0, 1,
                         "Hold the clutch during the race start countdown (with auto shifting)", true);
  trackMarkers.Init("Track Markers", 0, 0, 1, "Show braking and turn-in markers on the track", true);
  dataAcquisitionVersion.Init("Data Acquisition Version", 1, 0, 1, nullptr, true);
  dataAcquisitionRate.Init("Data Acquisition Rate", 10, 0, 40, "Samples per second (0 = no data logging)", true);
  dataAcquisitionInRace.Init("Data Acquisition In Race", 0, 0, 1, "Whether to log data during race sessions", true);
  dataAcquisitionEXE.Init("Data Acquisition EXE", "ZizoRororeva.exe", "Program that views the logged data");
  dataAcquisitionFile.Init("Data Acquisition File", "UserData\\vehicledata.spt", "File the data is logged to");
  alternateCollision.Init("Alternate Collision", 0, 0, 1,
                          "Temporary variable as we develop new collision system.  NOT AVAILABLE IN THIS VERSION",
                          true);
  displayBoostTime.Init("Display Boost Time", 30, 0, 300,
                        "Seconds before a boost is available that the countdown is shown", true);

  mechanicalFailuresSection.Init("Mechanical Failures");
  // The maximum of 2 keeps out the value 3, which the text describes as disabled.
  DeclareFamily(failureRate, "Failure Rate", 1, 0, 2,
                "Mechanical failure rate (0-none, 1-normal, 2-timescaled, disabled: 3-season)");

  raceConditionsSection.Init("Race Conditions");
  runPractice1.Init("Run Practice1", 1, 0, 1, nullptr, true);
  runPractice2.Init("Run Practice2", 0, 0, 1, nullptr, true);
  runPractice3.Init("Run Practice3", 0, 0, 1, nullptr, true);
  runPractice4.Init("Run Practice4", 0, 0, 1, nullptr, true);
  DeclareFamily(numQualSessions, "Num Qual Sessions", 1, 0, 1, "range: 0-1");
  runWarmup.Init("Run Warmup", 0, 0, 1, nullptr, true);
  DeclareFamily(numRaceSessions, "Num Race Sessions", 1, 1, 3, "range: 1-4");
  raceTimer.Init("Race Timer", 0, 0, 3600, "Seconds between remaining-time messages (0=off)", true);
  reconPitOpen.Init("Recon Pit Open", 300, 0, 1275, "Seconds the pit lane stays open before the formation lap", true);
  reconPitClosed.Init("Recon Pit Closed", 150, 0, 1275, "Seconds the pit lane is closed before the formation lap",
                      true);
  reconTimer.Init("Recon Timer", 1, 0, 1, "Whether timer is displayed in message box", true);
  // The range starts at -1 because that value has a meaning of its own: leave the choice to the
  // mod. It must be told apart from 0, which does override the mod, with single file.
  doubleFileOverride.Init("Double File Override", -1, -1, 1000,
                          "-1=use SKM value, 0=single file restarts, 1 or more=double file restarts", true);
  // From 0 up the value is a sum of bits, so 3 means allowed on ovals and on road courses. -1 has
  // all bits set in two's complement and must be recognised before any bit is tested, or it would
  // read as allowed everywhere.
  luckyDogOverride.Init("Lucky Dog Override", -1, -1, 3,
                        "-1=use SKM value, 0=none, add 1=allowed on ovals, 2=allowed on road courses", true);
  DeclareFamily(reconnaissance, "Reconnaissance", 0, 0, 12, "Reconnaissance laps");
  // The seven defaults follow the order of kModePrefixes. The sixth, for MULTI, is 0, so
  // multiplayer starts without the walkthrough while the other modes show it.
  DeclareFamily(gridWalkthrough, "Grid Walkthrough", {1, 1, 1, 1, 1, 0, 1}, 0, 1,
                "Cinematic walkthrough of vehicles before race");
  DeclareFamily(formationLap, "Formation Lap", 4, 0, 4,
                "0=standing start, 1=formation lap & standing start, 2=lap behind safety car & rolling start, 3=use "
                "track default, 4=fast rolling start");
  // The value is a sum: 9, for example, is 1 + 8, a formation lap for standing starts offline
  // together with fast rolling starts online.
  forceFormation.Init("Force Formation", 0, 0, 15,
                      "Add 1=formation lap for standing starts offline, 2=no formation lap offline, 8=fast rolling "
                      "starts online",
                      true);
  // The name is the key under which the value stands in the player file. Any change to its
  // spelling would leave the values in existing files without a setting to match, so it has to
  // stay letter for letter.
  DeclareFamily(unsportsmanlikeSensitivity, "Unsportsmanlike Sensitivitity", 1.5f, 0.1f, 10.0f,
                "0.1 - 10.0: Higher number = less sensitive checking for unsportsmanlike driving");
  DeclareFamily(safetyCarCollidable, "Safety Car Collidable", 1, 0, 1, "Whether safety car is collidable");
  DeclareFamily(safetyCarThresh, "Safety Car Thresh", 1.0f, 0.01f, FLT_MAX,
                "Threshold for bringing out safety car (lower numbers -> more full-course yellows), please note that "
                "there are now SKM multipliers for this value");
  adjustFrozenOrder.Init("Adjust Frozen Order", 0.0f, 0.0f, FLT_MAX,
                         "Cars passing a slow car under yellow are moved ahead of it (0=off, else danger multiplier)",
                         true);
  DeclareFamily(flagRules, "Flag Rules", 2, 0, 2,
                "Level of rule enforcement, 0=none, 1=penalties only, 2=penalties & full-course yellows");
  // From level 2 to 6 the gap grows by 0.2 seconds a step: 0.3 + 0.2 * (level - 2), so level 5
  // gives 0.9. The default of 7 hands the choice to the mod, and a mod that says nothing uses
  // level 3, a gap of 0.5 seconds.
  DeclareFamily(blueFlags, "BlueFlags", 7, 0, 7,
                "0=none, 1=show but never penalize, 2=show and penalize if following within 0.3 seconds, 3=0.5s, "
                "4=0.7s, 5=0.9s, 6=1.1s, 7=use SKM value \"BlueFlags=<0-6>\" (default is 3)");
  DeclareFamily(weather, "Weather", 0, 0, 5, "Random/season/sunny/etc.");
  DeclareFamily(timeScaledWeather, "TimeScaledWeather", 1, 0, 1, "Whether weather time is scaled with session length");
  // Negative numbers are codes and the rest is a time of day: 14:30 is 14 * 60 + 30 = 870, and
  // 1439 is 23:59, the last minute before midnight. These three sessions have one value for all
  // modes; the race's starting time below is a family with a value per mode.
  practice1StartingTime.Init("Practice1StartingTime", -1, -3, 1439, kStartingTimeComment, true);
  qualifyingStartingTime.Init("QualifyingStartingTime", -1, -3, 1439, kStartingTimeComment, true);
  warmupStartingTime.Init("WarmupStartingTime", -1, -3, 1439, kStartingTimeComment, true);
  DeclareFamily(raceStartingTime, "RaceStartingTime", -1, -3, 1439,
                "-3=random, -2=random daytime, -1=default SKM, 0-1439=minutes after midnight to start race");
  DeclareFamily(raceTimeScale, "RaceTimeScale", -1, -1, 60,
                "-1 = use race distance percentage, 0 - 60 = multiply time by given factor");
  // Here the highest value, not -1, means that the mod, season or track decides; "ParcFerme" and
  // "BlueFlags" work the same way. If a new level were added at the top, the files already written
  // would change their meaning.
  DeclareFamily(privateQualifying, "PrivateQualifying", 2, 0, 2,
                "0=all cars qualify visibly on track together, 1=only one car is visible at a time, 2=use default "
                "from SKM, season, or track entry PrivateQualifying=<0 or 1>");
  DeclareFamily(parcFerme, "ParcFerme", 3, 0, 3,
                "0=off, 1=no setup changes allowed between qual and race except for 'Free Settings'), 2=same unless "
                "rain, 3=use SKM default 'ParcFerme=<0-2>'");

  soundSection.Init("Sound Options");
  netRaceWarning.Init("Net Race Warning", "Default\\racestart.wav",
                      "Signal that multiplayer game has moved to race session (empty this if you don't want the game "
                      "to automatically take window focus)");
  maximumEffects.Init("Maximum Effects", 16, 1, 64, "Maximum sound effects playing simultaneously", true);
  music.Init("Music", 1, 0, 1, "Whether to play music in the menus", true);
  trackLoadCommentary.Init("Track Load Commentary", 1, 0, 1, "Whether to play commentary while a track loads", true);
  realtimeInMonitor.Init("Realtime In Monitor", 1, 0, 1, "Whether to play realtime sounds in monitor", true);
  soundFXVolume.Init("SoundFX Volume", 1.0f, 0.0f, 1.0f, "0.0-1.0", true);
  engineVolume.Init("Engine Volume", 0.9f, 0.0f, 1.0f, "0.0-1.0", true);
  tractionControlVolume.Init("Traction Control", 0.5f, 0.0f, 1.0f, "0.0-1.0, volume of the traction control sound",
                             true);
  playerVolumeRatio.Init("Player Volume Ratio", 1.0f, 0.0f, 1.0f, "Engine volume scale of the player's car", true);
  otherVolumeRatio.Init("Other Volume Ratio", 1.0f, 0.0f, 1.0f, "Engine volume scale of the other cars", true);
  musicVolume.Init("Music Volume", 0.6f, 0.0f, 1.0f, "0.0-1.0", true);
  pitVolume.Init("Pit Volume", 0.5f, 0.0f, 1.0f, "0.0-1.0, controls volume of pit sounds while you're at the monitor",
                 true);
  spotterVolume.Init("Spotter Volume", 1.0f, 0.0f, 1.0f, "0.0-1.0", true);
  cameraVolume.Init("Camera Volume", 1.0f, 0.0f, 1.0f, "0.0-1.0", true);
  soundDetail.Init("Sound Detail", 2, 0, 3, nullptr, true);
  // The default lies below the real speed to strengthen the effect. By the usual Doppler formula a
  // car approaching at 80 m/s sounds 340 / 260 = 1.31 times higher at sea level, and 290 / 210 =
  // 1.38 times higher with 290. The minimum keeps zero out.
  speedOfSound.Init("Speed Of Sound", 290.0f, 1.0f, FLT_MAX,
                    "340m/s at sea level, but lower numbers help exaggerate the Doppler effect", true);
  // The sound sources from Crowd to Helicopter each have the same three settings with the same
  // limits. Only these first three carry comments, so read the later Range, Shape and Ambient
  // settings by them.
  crowdRange.Init("Crowd Range", 75.0f, 2.5f, 5000.0f, "Volume range parameter", true);
  crowdShape.Init("Crowd Shape", 0.75f, 0.0f, 1.0f, "Shape of volume attenuation", true);
  crowdAmbient.Init("Crowd Ambient", 2.5f, 0.1f, 1024.0f, "Ambient range where volume is maximum", true);
  airhornRange.Init("Airhorn Range", 75.0f, 2.5f, 5000.0f, nullptr, true);
  airhornShape.Init("Airhorn Shape", 0.75f, 0.0f, 1.0f, nullptr, true);
  airhornAmbient.Init("Airhorn Ambient", 2.5f, 0.1f, 1024.0f, nullptr, true);
  publicAddressRange.Init("Public Address Range", 50.0f, 2.5f, 5000.0f, nullptr, true);
  publicAddressShape.Init("Public Address Shape", 0.75f, 0.0f, 1.0f, nullptr, true);
  publicAddressAmbient.Init("Public Address Ambient", 2.5f, 0.1f, 1024.0f, nullptr, true);
  pithornRange.Init("Pithorn Range", 30.0f, 2.5f, 5000.0f, nullptr, true);
  pithornShape.Init("Pithorn Shape", 0.45f, 0.0f, 1.0f, nullptr, true);
  pithornAmbient.Init("Pithorn Ambient", 1.5f, 0.1f, 1024.0f, nullptr, true);
  helicopterRange.Init("Helicopter Range", 75.0f, 2.5f, 5000.0f, nullptr, true);
  helicopterShape.Init("Helicopter Shape", 0.7f, 0.0f, 1.0f, nullptr, true);
  helicopterAmbient.Init("Helicopter Ambient", 2.5f, 0.1f, 1024.0f, nullptr, true);
  scrubbingVolMult.Init("Vehicle Scrubbing VolMult", 1.0f, 0.0f, 10.0f, nullptr, true);
  scrubbingFreqGrip.Init("Vehicle Scrubbing FreqGrip", 0.5f, 0.0f, 10.0f, nullptr, true);
  scrubbingFreqSpeed.Init("Vehicle Scrubbing FreqSpeed", 0.02f, 0.0f, 1.0f, nullptr, true);
  skiddingVolMult.Init("Vehicle Skidding VolMult", 1.0f, 0.0f, 10.0f, nullptr, true);
  skiddingFreqGrip.Init("Vehicle Skidding FreqGrip", 0.5f, 0.0f, 10.0f, nullptr, true);
  skiddingFreqSpeed.Init("Vehicle Skidding FreqSpeed", 0.02f, 0.0f, 1.0f, nullptr, true);
  roadnoiseVolSpeed.Init("Vehicle Roadnoise VolSpeed", 0.015f, 0.0f, 1.0f, nullptr, true);
  roadnoiseVolMult.Init("Vehicle Roadnoise VolMult", 1.0f, 0.0f, 10.0f, nullptr, true);
  roadnoiseFreqMin.Init("Vehicle Roadnoise FreqMin", 0.5f, 0.0f, 10.0f, nullptr, true);
  roadnoiseFreqMult.Init("Vehicle Roadnoise FreqMult", 0.02f, 0.0f, 1.0f, nullptr, true);

  graphicSection.Init("Graphic Options");
  broadcastOverlay.Init("Broadcast Overlay", 1, 0, 1, nullptr, true);
  textureDetail.Init("Texture Detail", 2, 0, 4, nullptr, true);
  verticalFOVAngle.Init("Vertical FOV Angle", 42.0f, 34.0f, 100.0f, "Vertical field of view in degrees (34-100)", true);
  // These are plain choices, not bits to add: 1 already means all the mirrors, and 3 is the side
  // mirrors alone, not 1 and 2 together.
  rearview.Init("Rearview", 1, 0, 3,
                "0=Off, 1=Center and Side, 2=Center only, 3=Side only (virtual mirrors only, in-car mirrors are "
                "on/off)",
                true);
  allowRearviewInSwingman.Init("Allow Rearview In Swingman", 0, 0, 1, nullptr, true);
  virtualRearviewInCockpit.Init("Virtual Rearview In Cockpit", 0, 0, 1, nullptr, true);
  // Both view angles stop at 179 degrees because a perspective view depends on the tangent of half
  // the angle, which grows without limit towards 180. At 179 degrees it is already about 115.
  rearviewWidth.Init("Rearview Width", 60.0f, 0.25f, 179.0f, "Horizontal view angle of the mirrors in degrees", true);
  rearviewHeight.Init("Rearview Height", 15.0f, 0.25f, 179.0f, "Vertical view angle of the mirrors in degrees", true);
  rearviewCull.Init("Rearview Cull", 1, 0, 1, "Whether small objects are left out of the mirrors", true);
  seatAdjustmentAft.Init("Seat Adjustment Aft", 0.0f, -0.1f, 0.1f, nullptr, true);
  seatAdjustmentUp.Init("Seat Adjustment Up", 0.0f, -0.1f, 0.1f, nullptr, true);
  mirrorAdjustmentHorizontal.Init("Mirror Adjustment Horizontal", 0.0f, -0.1f, 0.1f, nullptr, true);
  mirrorAdjustmentVertical.Init("Mirror Adjustment Vertical", 0.0f, -0.1f, 0.1f, nullptr, true);
  cockpitVibrationMult1.Init("Cockpit Vibration Mult1", 0.2f, 0.0f, FLT_MAX, nullptr, true);
  cockpitVibrationFreq1.Init("Cockpit Vibration Freq1", 42.0f, 0.0f, FLT_MAX, nullptr, true);
  cockpitVibrationMult2.Init("Cockpit Vibration Mult2", 0.28f, 0.0f, FLT_MAX, nullptr, true);
  cockpitVibrationFreq2.Init("Cockpit Vibration Freq2", 56.0f, 0.0f, FLT_MAX, nullptr, true);
  movingRearview.Init("Moving Rearview", 1, 0, 3,
                      "Whether mirrors respond to head movement in cockpit (0=none, 1=position-only, 2=FOV-only, "
                      "3=both)",
                      true);
  rearviewFrontClip.Init("Rearview_Front_Clip", 0.0f, 0.0f, FLT_MAX, "0 uses the default", true);
  rearviewBackClip.Init("Rearview_Back_Clip", 0.0f, 0.0f, FLT_MAX, "0 uses the default", true);
  rearviewParticles.Init("Rearview Particles", 1, 0, 1, nullptr, true);
  selfInTVRearview.Init("Self In TV Rearview", 0, 0, 15, nullptr, true);
  selfInCockpitRearview.Init("Self In Cockpit Rearview", 15, 0, 15, nullptr, true);
  backfireAnimSpeed.Init("Backfire Anim Speed", 60.0f, 1.0f, FLT_MAX, nullptr, true);
  warningLightAnimSpeed.Init("Warning Light Anim Speed", 6.0f, 0.1f, FLT_MAX, nullptr, true);
  steeringWheel.Init("Steering Wheel", 0, 0, 2, "0=moving, 1=fixed, 2=hidden", true);
  // The colour is packed as 0xRRGGBB, so the default 0xFF0000 is pure red. Off has to be -1,
  // because 0 is a valid colour, black.
  boxOutline.Init("Box Outline", 0xFF0000, -1, 0xFFFFFF, "-1=off, else the RGB colour of the grid spot box", true);
  allowLetterboxing.Init("Allow Letterboxing", 1, 0, 1, nullptr, true);
  logoSeconds.Init("Logo Seconds", 4.0f, 0.0f, 60.0f, nullptr, true);
  hud.Init("HUD", 7, 0, 7, nullptr, true);
  hudRaceStats.Init("HUD Race Stats", 1, 0, 1, nullptr, true);
  hudTachometer.Init("HUD Tachometer", 1, 0, 1, nullptr, true);
  hudMFD.Init("HUD MFD", 1, 0, 7, nullptr, true);
  anyCameraHUD.Init("Any Camera HUD", 0, 0, 1, nullptr, true);
  // The pages are bits, and the default 31 = 1 + 2 + 4 + 8 + 16 turns all five on. A value of 5
  // shows status and temperatures only.
  lcdDisplayModes.Init("LCD Display Modes", 31, 0, 31,
                       "Add: 1=status, 2=aids, 4=engine/brake temps, 8=race info, 16=standings", true);
  automap.Init("Automap", 3, 0, 3, "0=off, 1=race only, 2=non-race only, 3=all sessions", true);
  displayVehicleLabels.Init("Display Vehicle Labels", 3, 0, 3, "0=never, 1=single-player, 2=multi-player, 3=always",
                            true);
  playerDetail.Init("Player Detail", 3, 0, 3, nullptr, true);
  // The fallback -1 is needed because 0 is itself a detail level. With "Texture Detail" at 2 and
  // this at -1, the player's car uses 2; with this at 0 it uses 0 whatever the general setting
  // says. The opponents' override works the same way.
  playerTextureOverride.Init("Player Texture Override", -1, -1, 3, "-1=use Texture Detail", true);
  opponentDetail.Init("Opponent Detail", 2, 0, 3, nullptr, true);
  opponentTextureOverride.Init("Opponent Texture Override", -1, -1, 3, "-1=use Texture Detail", true);
  loadOpponentCockpits.Init("Load Opponent Cockpits", 1, 0, 1, nullptr, true);
  garageDetail.Init("Garage Detail", 0.5f, 0.01f, 1.0f, "LOD multiplier when vehicle is in garage (0.01-1.00)", true);
  shadows.Init("Shadows", 3, 0, 4, nullptr, true);
  shadowBlur.Init("Shadow Blur", 1, 0, 1, nullptr, true);
  shadowCache.Init("Shadow Cache", 1, 0, 1, nullptr, true);
  pitcrewDetail.Init("Pitcrew Detail", 2, 0, 2, nullptr, true);
  specialFX.Init("Special FX", 4, 0, 4, nullptr, true);
  lightningProbability.Init("Lightning Probability", 1.0f, 0.0f, 1.5f, nullptr, true);
  thunderProbability.Init("Thunder Probability", 1.5f, 0.0f, 1.5f, nullptr, true);
  cloudScroll.Init("Cloud Scroll", 0.0f, 0.0f, 0.01f, nullptr, true);
  cloudBlend.Init("Cloud Blend", 0, 0, 1, nullptr, true);
  skyboxPositioning.Init("Skybox Positioning", 1.0f, 0.0f, 1.0f, nullptr, true);
  shadowUpdates.Init("Shadow Updates", 1, 0, 10, "Frames between shadow updates", true);
  skyUpdateFrames.Init("Sky Update Frames", 150, 1, INT_MAX, nullptr, true);
  vehicleFlowRadius.Init("Vehicle Flow Radius", 4.0f, 0.1f, FLT_MAX, nullptr, true);
  vehicleFlowOffset.Init("Vehicle Flow Offset", 3.1f, 0.0f, FLT_MAX, nullptr, true);
  engineEmitterFlow.Init("Engine Emitter Flow", 1, 0, 1, nullptr, true);
  tireEmitterFlow.Init("Tire Emitter Flow", 1, 0, 1, nullptr, true);
  smokeFlow.Init("Smoke Flow", 1, 0, 1, nullptr, true);
  raindropFlow.Init("Raindrop Flow", 1, 0, 1, nullptr, true);
  rainsprayFlow.Init("Rainspray Flow", 0, 0, 3, nullptr, true);
  sparkFlow.Init("Spark Flow", 1, 0, 3, nullptr, true);
  glanceRate.Init("Glance Rate", 5.0f, 0.1f, 100.0f, nullptr, true);
  lookUpDownAngle.Init("Look Up/Down Angle", 0.2f, 0.0f, 1.5f, nullptr, true);
  leanaheadAngle.Init("Leanahead Angle", 0.1f, 0.0f, 1.5f, nullptr, true);
  lookRollAngle.Init("Look Roll Angle", 0.1f, 0.0f, 1.5f, nullptr, true);
  glanceAngle.Init("Glance Angle", 1.4f, 0.0f, 3.14f, nullptr, true);
  lookaheadAngle.Init("Lookahead Angle", 0.05f, 0.0f, 1.5f, nullptr, true);
  headPhysics.Init("Head Physics", 0.5f, 0.0f, 1.0f, nullptr, true);
  headRotation.Init("Head Rotation", 0.5f, 0.0f, 1.0f, nullptr, true);
  exaggerateYaw.Init("Exaggerate Yaw", 0.5f, 0.0f, 10.0f, nullptr, true);
  overlayHeight.Init("Overlay Height", 0.04f, 0.0f, 1.0f,
                     "Distance from geometry to help sort drawing skids and grooves", true);
  overlayZBias.Init("Overlay Z Bias", 1, 0, 50, "Draw-sorting bias for skids and grooves (0 = none)", true);
  trackDetail.Init("Track Detail", 3, 0, 3, nullptr, true);
  groove.Init("Groove", 1, 0, 1, nullptr, true);
  mipMapping.Init("MIP Mapping", 1, 0, 1, nullptr, true);
  compressedTextures.Init("Compressed Textures", 1, 0, 1, nullptr, true);
  maxVisibleVehicles.Init("Max Visible Vehicles", 20, 6, 105, nullptr, true);
  // With the defaults, 20 + 6 = 26 vehicles can be shown where the extra ones count.
  extraVisibleVehicles.Init("Extra Visible Vehicles", 6, 0, 105,
                            "Added to Max Visible Vehicles in some views and behind menus", true);
  shadowsInTVCockpit.Init("Shadows In TV Cockpit", 1, 0, 1, nullptr, true);
  wheelsVisibleInCockpit.Init("Wheels Visible In Cockpit", 1, 0, 1, nullptr, true);
  inCarDash.Init("In Car Dash", 2, 0, 2, nullptr, true);
  startingView.Init("Starting View", 1, 0, 4, "0=TV cockpit, 1=cockpit, 2=nose, 3=swingman, 4=trackside", true);
  playerLivery.Init("Player Livery", "", "Overrides default paint job for track");
  mipmapLODSpeed.Init("Mipmap LOD Speed", 0.0f, 0.0f, FLT_MAX, nullptr, true);
  mipmapLODBias.Init("Mipmap LOD Bias", 0.0f, -10.0f, 10.0f, nullptr, true);
  allowHUDInCockpit.Init("Allow HUD in cockpit", 1, 0, 1, nullptr, true);
  allowSwingmanInPitlane.Init("Allow Swingman in Pitlane", 1, 0, 1, nullptr, true);
  displayIcons.Init("Display Icons", 2, 0, 3, "Icons displayed if HUD is off: 0 = none, 1 = flags only, 2 = all", true);
  autoDetailFramerate.Init("Auto Detail Framerate", 0, 0, 150, "Lower the detail below this frame rate (0 = off)",
                           true);
  maxFramerate.Init("Max Framerate", 0, -150, 150, "Frame rate limit (0 = none)", true);
  delayVideoSwap.Init("Delay Video Swap", 1, 0, 1, nullptr, true);
  alwaysRebuildHAT.Init("Always Rebuild HAT", 0, 0, 1,
                        "Build HAT database everytime tracks are loaded (for development purposes)", true);
  uiBackgroundAnimation.Init("UI Background Animation", 1, 0, 1, nullptr, true);
  lowDetailUI.Init("Low Detail UI", 0, 0, 1, nullptr, true);
  widescreenOverlays.Init("Widescreen Overlays", 1, 0, 1, nullptr, true);
  // From 2 on, the anisotropic factor is 2 to the power of (value - 1): 2 gives X2, 3 gives X4, 4
  // gives X8 and 5 gives X16.
  textureFilter.Init("Texture Filter", 2, 0, 5, "0=bilinear, 1=trilinear, 2-5=anisotropic X2, X4, X8 or X16", true);
  maxHeadlights.Init("Max Headlights", 256, 0, 256, "Max headlights visible relative to your car.", true);
  headlightsOnCars.Init("Headlights On Cars", 1, 0, 1, "Headlights illuminate other cars.", true);
  screenshotFileType.Init("Screenshot File Type", 0, 0, 4, nullptr, true);

  gameOptionsSection.Init("Game Options");
  championshipBasicRules.Init("Championship Basic Rules", 0, 0, 2, nullptr, true);
  // The basic settings and "Difficulty" are selectors for presets. Declaring them applies nothing:
  // the settings they govern begin with their own defaults from this table, and change when
  // PlayerFile runs ApplyBasicRules, ApplyBasicDisplay, ApplyBasicAudio or ApplyDifficulty.
  basicRules.Init("Basic Rules", 0, 0, 2, nullptr, true);
  basicDisplay.Init("Basic Display", 0, 0, 5, nullptr, true);
  basicAudio.Init("Basic Audio", 0, 0, 3, nullptr, true);
  DeclareFamily(damageMultiplier, "Damage Multiplier", 50, 0, 200, "100 should approximate real life");
  recordReplays.Init("Record Replays", 1, 0, 1, nullptr, true);
  saveAllReplaySessions.Init("Save All Replay Sessions", 1, 0, 1, nullptr, true);
  recordToMemory.Init("Record To Memory", 0, 0, 1, nullptr, true);
  compressReplay.Init("Compress Replay", 1, 0, 1, nullptr, true);
  replayWraparound.Init("Replay Wraparound", 0, 0, 1, nullptr, true);
  autoMonitorReplay.Init("Auto Monitor Replay", 0, 0, 1, nullptr, true);
  recordHotlaps.Init("Record Hotlaps", 1, 0, 1, nullptr, true);
  instantReplayLength.Init("Instant Replay Length", 80, 10, 180, "Seconds", true);
  replayFidelity.Init("Replay Fidelity", 4, 0, 4, nullptr, true);
  superPlayerReplay.Init("Super Player Replay", 1, 0, 1, nullptr, true);
  numberTrackReplays.Init("Number Track Replays", 5, 1, 5000, nullptr, true);
  numberRaceResults.Init("Number Race Results", 100, 1, 100000, "How many result files to keep", true);
  multiSessionResults.Init("Multi-session Results", 0, 0, 1, nullptr, true);
  disconnectedResults.Init("Disconnected Results", 1, 0, 1, nullptr, true);
  privateTestDay.Init("Private Test Day", 1, 0, 1, nullptr, true);
  startingPos.Init("Starting Pos", 0, 0, 105, "Only used if no qualifying session in single-player", true);
  difficulty.Init("Difficulty", 0, 0, 5, nullptr, true);
  DeclareFamily(aiDriverStrength, "AI Driver Strength", 95, 70, 120, "100 should approximate real life");
  aiPowerCalibration.Init("AI Power Calibration", 1.0f, 0.5f, 2.0f, nullptr, true);
  aiFuelMult.Init("AI Fuel Mult", 1.0f, 0.01f, 10.0f, nullptr, true);
  aiTireModel.Init("AI Tire Model", 1, 0, 1, nullptr, true);
  aiBrakePowerUsage.Init("AI Brake_Power Usage", 0.96f, 0.0f, 1.0f, nullptr, true);
  aiBrakeGripUsage.Init("AI Brake_Grip Usage", 0.96f, 0.0f, 1.0f, nullptr, true);
  aiCornerGripUsage.Init("AI Corner_Grip Usage", 0.96f, 0.0f, 1.0f, nullptr, true);
  aiMaxLoad.Init("AI Max Load", 10000.0f, 0.0f, FLT_MAX, nullptr, true);
  aiMinRadius.Init("AI Min Radius", 25.0f, 0.0f, FLT_MAX, nullptr, true);
  // At the default of 40 the cars are tested every 25 ms, in which a car at 80 m/s covers 2
  // metres. At 1 it would cover 80 metres between two tests.
  aiToAICollisionRate.Init("AI to AI Collision Rate", 40, 1, 40,
                           "Detection rate per second (1-40) for AI-to-AI collisions", true);
  autoLineSmooth.Init("Auto Line Smooth", 1, 0, 3, "1 = fastest line, 2 = inside/outside, 3 = fastest and inside/outside", true);
  messageCenterDetail.Init("Message Center Detail", 3, 0, 3, nullptr, true);
  spotterDetail.Init("Spotter Detail", 3, 0, 4, nullptr, true);
  spotterLaptimes.Init("Spotter Laptimes", 2, 0, 2, "Report laptimes: 0=never 1=non-race 2=always", true);
  spotterBehind.Init("Spotter Behind", 10.0f, 0.0f, 100.0f, nullptr, true);
  playMovies.Init("Play Movies", 1, 0, 1, nullptr, true);
  raceStintOffset.Init("Race Stint Offset", 0.0f, -1.0f, 1.0f, nullptr, true);
  relativeFuelStrategy.Init("Relative Fuel Strategy", 0, 0, 1, nullptr, true);
  smartPitcrew.Init("Smart Pitcrew", 1, 0, 1, nullptr, true);
  automaticPitMenu.Init("Automatic Pit Menu", 4, 0, 4,
                        "0=disabled, 1=on pit entry, 2=on pit entry with HUD, 3=on pit request, 4=on pit request "
                        "with HUD",
                        true);
  miscellaneous.Init("Miscellaneous", 0, 0, 9999, nullptr, true);
  autocalibrateAIMode.Init("Autocalibrate AI Mode", 0, 0, 2, nullptr, true);
  findDefaultSetup.Init("Find Default Setup", 1, 0, 1, nullptr, true);
  ghostAI.Init("Ghost AI", 0, 0, 1, nullptr, true);
  relevantSetupsOnly.Init("Relevant Setups Only", 1, 0, 1, nullptr, true);
  keepReceivedSetups.Init("Keep Received Setups", 0, 0, 2, "0=never, 1=until next track, 2=until exit", true);
  // From 0 up the value is a sum of bits: 6 = 2 + 4 allows brake pressure and starting fuel, and
  // 255 is all eight. 0 allows nothing, which differs from -1, where the mod, season or car
  // decides. Test for -1 first, since as a bit pattern it looks like everything allowed.
  DeclareFamily(freeSettings, "FreeSettings", -1, -1, 255,
                "-1=use SKM/season/GDB default, or add to allow minor changes with fixed/parc ferme setups: "
                "1=steering lock, 2=brake pressure, 4=starting fuel, 8=fuel strategy 16=tire compound, 32=brake "
                "bias, 64=front wing, 128=engine settings");
  fixedSetups.Init("Fixed Setups", 0, 0, 1, nullptr, true);
  fixedAISetups.Init("Fixed AI Setups", 0, 0, 1, nullptr, true);
  fixedUpgrades.Init("Fixed Upgrades", 0, 0, 1, nullptr, true);
  disableNetComm.Init("Disable NetComm", 0, 0, 1, "If 1, network features are disabled", true);
  aiLimiter.Init("AI Limiter", 0.5f, 0.0f, 1.0f, nullptr, true);
  aiMistakes.Init("AI Mistakes", 0.0f, 0.0f, 1.0f, nullptr, true);
  aiRealism.Init("AI Realism", 0.25f, 0.0f, 1.0f, nullptr, true);
  displayDriverStats.Init("Display Driver Stats", 1, 0, 1, nullptr, true);
  displayTrackStats.Init("Display Track Stats", 1, 0, 1, nullptr, true);
  // Holds a game mode, numbered as in kModePrefixes, so the maximum of 6 is the last one, RPLAY,
  // and must grow if a mode is added. 0 stands for the current copy, which SetGameMode does not
  // accept as a mode.
  settingsType.Init("Settings Type", kModeGrandPrix, 0, 6, nullptr, true);
  exitConfirmation.Init("Exit Confirmation", 1, 0, 2, "0=never, 1=in races, 2=always", true);
  monitorAIPostfix.Init("Monitor AI Postfix", "", nullptr);
  monitorAdminPostfix.Init("Monitor Admin Postfix", "", nullptr);
  realtimeSplits.Init("Realtime Splits", 1, 0, 1, nullptr, true);
  standingsFunc.Init("Standings Func", 0, 0, 2, "0=no wraparound, 1=wraparound, 2=auto-scroll", true);
  showExtraLap.Init("Show Extra Lap", 1, 0, 1, nullptr, true);
  oneLapToGoWarning.Init("One Lap To Go Warning", 1, 0, 1, nullptr, true);
  pitstopDescription.Init("Pitstop Description", 1, 0, 1, nullptr, true);
  // The two unit settings run in opposite directions: metric is 0 here, while kilometres per hour
  // is 1 in "Speed Units". The defaults 0 and 1 are therefore both metric, and one value can't be
  // copied to the other.
  measurementUnits.Init("Measurement Units", 0, 0, 1, "0=metric, 1=imperial", true);
  speedUnits.Init("Speed Units", 1, 0, 1, "0=MPH, 1=KPH", true);
  damperUnits.Init("Damper Units", 0, 0, 1, "0=setting numbers, 1=rates", true);
  horizontalTireTemps.Init("Horizontal Tire Temps", 0, 0, 1, nullptr, true);
  // Decides which of the settings below limits the race. With the default 2 it is the time, 50
  // minutes by default; the 5 laps of "Race Laps" matter under 1 and 3.
  DeclareFamily(raceFinishCriteria, "Race Finish Criteria", 2, 0, 3, "0=percentage,1=laps, 2=time, 3=laps&time");
  DeclareFamily(raceLaps, "Race Laps", 5, 0, 100, nullptr);
  DeclareFamily(raceTime, "Race Time", 50, 0, 100, "minutes");
  DeclareFamily(raceLength, "Race Length", 0.1f, 0.05f, 2.0f, nullptr);
  DeclareFamily(speedCompensation, "Speed Compensation", 0, 0, 10, "0 (none) - 10 (max)");
  speedCompDist.Init("Speed Comp Dist", 150.0f, 0.0f, FLT_MAX, nullptr, true);
  // The defaults by mode give nine opponents to QUICK, GPRIX and CHAMP and none to the others.
  // FreshSeasonValues reads the QUICK entry, so a new season also begins with nine.
  DeclareFamily(opponents, "Opponents", {0, 0, 9, 9, 9, 0, 0}, 0, 103, nullptr);
  // The upper limit of 1e9 seconds is more than 31 years, so it serves as "never removed" without
  // a special value. The next two settings share it.
  vehicleRemoval.Init("Vehicle Removal", 10.0f, 0.0f, 1e9f, "Seconds until a stopped vehicle is removed from track",
                      true);
  debrisRemoval.Init("Debris Removal", 30.0f, 0.0f, 1e9f, "Seconds until stationary debris is removed from track",
                     true);
  partsDuration.Init("Parts Duration", 1000.0f, 0.0f, 1e9f, "Seconds after parts break off before disappearing", true);
  DeclareFamily(crashRecovery, "CrashRecovery", 3, 0, 3,
                "0=none, 1=artificially keep cars on track, 2=flip cars upright, 3=both");
  DeclareFamily(fuelConsumptionMultiplier, "Fuel Consumption Multiplier", 1, 0, 7, nullptr);
  DeclareFamily(tireWearMultiplier, "Tire Wear Multiplier", 1, 0, 7, nullptr);
  autoChangeOpponentList.Init("Auto-change Opponent List", 1, 0, 1,
                              "whether to change the single-player allowed vehicle filter when player changes vehicles",
                              true);
  DeclareTextFamily(allowedVehicles, "Allowed Vehicles");
  // A pause of 25 ms in each loop holds an inactive game to at most 40 loops a second, and the
  // maximum of 250 to 4. The active setting below stops at 25, so its pause alone can't push a
  // running game under 40. Off is -1, not 0, in both.
  inactiveSleepTime.Init("Inactive Sleep Time", 25, -1, 250,
                         "Number of milliseconds to sleep each message loop if the game is not the active application "
                         "(-1 to disable).  will give more CPU to other apps when minimized, etc.",
                         true);
  activeSleepTime.Init("Active Sleep Time", -1, -1, 25,
                       "ms to sleep each loop if the game is the active app (-1 to disable).  Consider setting to 1 or "
                       "more if you are running a dedicated server on the same machine.",
                       true);

  miscellaneousSection.Init("Miscellaneous");
  playerFilesReadOnly.Init("PlayerFilesReadOnly", 0, 0, 1, nullptr, true);
  keyRepeatRate.Init("Key Repeat Rate", 1, 0, 3, "0=slow, 3=fast", true);
  aviExportWidth.Init("AVI export width", 800, 1, 2048, nullptr, true);
  aviExportHeight.Init("AVI export height", 600, 1, 2048, nullptr, true);
  aviExportFramerate.Init("AVI export framerate", 30.0f, 1.0f, 120.0f, nullptr, true);
  aviExportQuality.Init("AVI export quality", 95.0f, 1.0f, 1024.0f, nullptr, true);
  // A FOURCC is a code of exactly four characters, one byte each, so a replacement must have four
  // as well.
  aviCompressorFourcc.Init("AVI compressor fourcc", "cvid", "Changes compression algorithm");

  controlsSection.Init("Controls");
  currentControlFile.Init("Current Control File", kDefaultControlFile, nullptr);

  // Closes the span opened at the top of this method. An early return added in between would skip
  // it and leave items current, so later declarations of other items could land in this table.
  items.SetCurrent(false);
}
