// Player profiles through real files: creating, finding, loading and saving
// them, the master player file, the known mods and unsafe names.
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/services/audio.h"
#include "foundation/base/link.h"
#include "foundation/datatree/datatree.h"
#include "foundation/files/filestream.h"
#include "playerfile_fixture.h"
#include "profile/content/knownmods.h"
#include "profile/playerfile/playerprofiles.h"
#include "testtrace.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The key of an option line ("" for other lines).
std::string KeyOf(const std::string& line) {
  const std::size_t equals = line.find('=');
  if (line.empty() || line.starts_with("//") || line.starts_with("[") || equals == std::string::npos) return {};
  return line.substr(0, equals);
}

class ProfileTest : public PlayerFileTest {
 protected:
  std::unique_ptr<PlayerFile> Loaded(const std::string& name) {
    auto playerFile = std::make_unique<PlayerFile>();
    EXPECT_EQ(playerFile->LoadFrom(name.c_str()), 0) << name;
    return playerFile;
  }
};

TEST_F(ProfileTest, CreatingAProfileMakesItsFolderWithTheStoredCopies) {
  CreateProfile("Alice");
  EXPECT_EQ(FileNames(ProfileFolder("Alice")),
            (std::vector<std::string>{"Alice.PLR", "Controller.ini", "FavoriteAndFixedSetups.gal", "Multiplayer.ini"}));

  const std::string text = ReadWholeFile(ProfileFile("Alice"));
  ASSERT_TRUE(text.starts_with("//[[Kv"));
  EXPECT_NE(text.find(PlayerFileHeader()), std::string::npos);
  std::map<std::string, int> copies;  // prefix -> lines
  for (const std::string& line : Lines(text)) {
    const std::string key = KeyOf(line);
    if (key.size() < 6 || key[5] != ' ') continue;
    const std::string prefix = key.substr(0, 6);
    if (prefix != "CURNT " && prefix != "PRACT " && prefix != "QUICK " && prefix != "GPRIX " && prefix != "CHAMP " &&
        prefix != "MULTI " && prefix != "RPLAY ")
      continue;
    ++copies[prefix];
    if (prefix != "QUICK " && prefix != "MULTI ") {
      EXPECT_EQ(key.substr(6), "Allowed Vehicles") << line;
    }
  }
  // 29 numeric families and "Allowed Vehicles" in QUICK and MULTI; only
  // "Allowed Vehicles" in the other five.
  EXPECT_EQ(
      copies,
      (std::map<std::string, int>{
          {"CHAMP ", 1}, {"CURNT ", 1}, {"GPRIX ", 1}, {"MULTI ", 30}, {"PRACT ", 1}, {"QUICK ", 30}, {"RPLAY ", 1}}));
  EXPECT_NE(text.find("QUICK Race Laps=\"5\"\n"), std::string::npos);
  EXPECT_NE(text.find("\n[ Controls ]\nCurrent Control File=\"Controller\"\n"), std::string::npos);

  PlayerFile started;
  started.ParseCommandLine("+profile \"Alice\"");
  EXPECT_EQ(started.FindAndLoad(), 0);
  EXPECT_STREQ(started.profileName.Text(), "Alice");
  EXPECT_FALSE(started.noProfileFound);
}

TEST_F(ProfileTest, TheNewestProfileIsFoundFirst) {
  CreateProfile("Alice");
  CreateProfile("Bob");
  SetAge(ProfileFile("Alice"), 100);
  SetAge(ProfileFile("Bob"), 200);
  {
    PlayerFile started;
    EXPECT_EQ(started.FindAndLoad(), 0);
    EXPECT_STREQ(started.profileName.Text(), "Alice");
  }
  // Neither the dedicated server's profile nor the master's is chosen, even
  // when they are the newest.
  fs::create_directories(ProfileFolder("DedicatedServer"));
  fs::copy_file(ProfileFile("Bob"), ProfileFolder("DedicatedServer") + "/DedicatedServer.plr");
  fs::create_directories(ProfileFolder("Master"));
  fs::copy_file(ProfileFile("Bob"), ProfileFolder("Master") + "/master.PLR");
  config.MasterPlayerFile = "Master";
  PlayerFile started;
  EXPECT_EQ(started.FindAndLoad(), 0);
  EXPECT_STREQ(started.profileName.Text(), "Alice");
}

TEST_F(ProfileTest, TheProfileOnTheCommandLineIsLoadedWhateverItsCase) {
  CreateProfile("John");
  CreateProfile("Bob");
  struct Case {
    const char* commandLine;
    const char* loaded;
  };
  const Case cases[] = {
      {"+profile \"John\"", "John"},
      {"+profile \"john.PLR\"", "john"},            // the same profile, named as it was asked for
      {"+profile \"Nobody\"", "Bob"},               // missing: the newest other one
      {"+profile \"..\\..\\John\"", "Bob"},         // never outside the user-data folder
      {"+profile \"PlAyErNaMeNeVeRuSeD\"", "Bob"},  // the reserved name is no profile
  };
  for (const Case& c : cases) {
    SetAge(ProfileFile("John"), 300);  // a profile loaded from the command line is saved, and so the newest
    PlayerFile started;
    started.ParseCommandLine(c.commandLine);
    EXPECT_EQ(started.FindAndLoad(), 0) << c.commandLine;
    EXPECT_STREQ(started.profileName.Text(), c.loaded) << c.commandLine;
    EXPECT_EQ(started.requestedProfile.Length(), 0);
  }
  // The same profile whatever the case: it is found, and never made twice.
  EXPECT_STREQ(Loaded("JOHN")->profileName.Text(), "JOHN");
  EXPECT_EQ(PlayerFile().CreateProfile("jOhN"), -1);
  EXPECT_EQ(FileNames(temp / "UserData"), (std::vector<std::string>{"Bob", "John"}));
}

TEST_F(ProfileTest, WithoutAnyProfileNoneIsFound) {
  PlayerFile started;
  EXPECT_EQ(started.FindAndLoad(), -1);
  EXPECT_TRUE(started.noProfileFound);
  EXPECT_EQ(started.Enter(), 0);
  EXPECT_EQ(started.raceTimeScale[kModeChampionship].value, 1);  // a fresh season's settings
  EXPECT_EQ(started.Setup(), 0);                                 // nothing to save or read back
  EXPECT_EQ(started.Save(), PlayerFile::kSaveRefused);
  EXPECT_EQ(FileNames(temp / "UserData"), std::vector<std::string>{});
}

TEST_F(ProfileTest, UnsafeProfileNamesAreRefused) {
  const char* refused[] = {"",
                           ".",
                           "..",
                           "../Evil",
                           "a/b",
                           "a\\b",
                           "C:x",
                           "CON",
                           "nul",
                           " Alice",
                           "Alice ",
                           "Alice.",
                           "a*b",
                           "tab\tname",
                           "quo\"te",
                           "x|y",
                           "a+~41b",
                           "PlAyErNaMeNeVeRuSeD",
                           "0123456789012345678901234567890123456789"};
  for (const char* name : refused) {
    EXPECT_FALSE(IsValidProfileName(name)) << name;
    EXPECT_EQ(PlayerFile().CreateProfile(name), -1) << name;
    EXPECT_EQ(PlayerFile().LoadFrom(name), -1) << name;
  }
  EXPECT_EQ(PlayerFile().CreateProfile(nullptr), -1);
  EXPECT_EQ(FileNames(temp / "UserData"), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(temp / "Evil"));
  // A path below the user-data folder must stay below it.
  fs::create_directories(temp / "Evil");
  WriteWholeFile(temp / "Evil/Evil.PLR", "Team=\"Evil\"\n");
  EXPECT_EQ(PlayerFile().LoadFrom((config.SaveDir + "..\\Evil\\Evil.PLR").c_str()), -1);

  for (const char* name : {"Alice", "Mr. X", "A-B_C (2)", "Zo\xC3\xAB"}) EXPECT_TRUE(IsValidProfileName(name)) << name;
  CreateProfile("Zo\xC3\xAB");
  EXPECT_STREQ(Loaded("Zo\xC3\xAB")->profileName.Text(), "Zo\xC3\xAB");
}

TEST_F(ProfileTest, SavingTwiceLeavesOnePlayerFileAndNoTemporaryFile) {
  CreateProfile("Alice");
  auto alice = Loaded("Alice");
  alice->team.Set("Second save");
  EXPECT_EQ(alice->Save(), 0);
  EXPECT_EQ(alice->Save(), 0);
  EXPECT_EQ(FileNames(ProfileFolder("Alice")),
            (std::vector<std::string>{"Alice.PLR", "Controller.ini", "FavoriteAndFixedSetups.gal", "Multiplayer.ini"}));
  EXPECT_STREQ(Loaded("Alice")->team.value.Text(), "Second save");
}

TEST_F(ProfileTest, ASaveOntoAFullDiskKeepsTheOldFile) {
  CreateProfile("Alice");
  auto alice = Loaded("Alice");
  const std::string before = ReadWholeFile(ProfileFile("Alice"));
  alice->team.Set("Never written");

  // Files may grow to 4 kB only: every longer write fails as on a full disk.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = alice->Save();
  // The next pass through the front end keeps the settings in memory rather
  // than reading the old file over them.
  const int setup = alice->Setup();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result, PlayerFile::kSaveFailed);
  EXPECT_EQ(ReadWholeFile(ProfileFile("Alice")), before);
  EXPECT_EQ(FileNames(ProfileFolder("Alice")),
            (std::vector<std::string>{"Alice.PLR", "Controller.ini", "FavoriteAndFixedSetups.gal", "Multiplayer.ini"}));
  EXPECT_EQ(setup, 0);
  EXPECT_STREQ(alice->team.value.Text(), "Never written");
}

// Runs the job in a child process as the unprivileged user "nobody" (for a
// test run as root, which folder permissions do not bind); the result is the
// job's exit code, or -1 when the child could not drop its privileges.
int RunAsNobody(const std::function<int()>& job) {
  constexpr uid_t kNobody = 65534;
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(255);
    _exit(job());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
    return -1;
  return WEXITSTATUS(status);
}

TEST_F(ProfileTest, ASaveIntoAReadOnlyFolderKeepsTheOldFile) {
  CreateProfile("Alice");
  auto alice = Loaded("Alice");
  const std::string before = ReadWholeFile(ProfileFile("Alice"));
  alice->team.Set("Never written");
  // Readable and searchable by everyone, writable by no one.
  for (const std::string& open : {temp.path(), ProfileFolder("")})
    fs::permissions(open, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(ProfileFolder("Alice"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                              fs::perms::others_exec);
  const auto save = [&alice] { return alice->Save() == PlayerFile::kSaveFailed ? 0 : 1; };
  // A user who may write anyway saves as "nobody" in a child process.
  const bool bound = access(ProfileFolder("Alice").c_str(), W_OK) != 0;
  const int refused = bound ? save() : RunAsNobody(save);
  fs::permissions(ProfileFolder("Alice"), fs::perms::owner_all);
  EXPECT_EQ(refused, 0) << (bound ? "" : "as nobody");
  EXPECT_EQ(ReadWholeFile(ProfileFile("Alice")), before);
  EXPECT_EQ(FileNames(ProfileFolder("Alice")),
            (std::vector<std::string>{"Alice.PLR", "Controller.ini", "FavoriteAndFixedSetups.gal", "Multiplayer.ini"}));
}

TEST_F(ProfileTest, ADamagedPlayerFileLoadsWithDefaultsAndClampedValues) {
  fs::create_directories(ProfileFolder("Damaged"));
  // Lines out of order, unknown keys, no "[ CHAT ]" or "[ SCENE ]" sections,
  // values out of range or no numbers, junk lines.
  WriteWholeFile(ProfileFile("Damaged"),
                 "Team=\"Late Braking\"\r\n"
                 "QUICK Race Laps=\"500\"\n"
                 "[ DRIVING AIDS ]\n"
                 "Steering Help=\"-4\"\n"
                 "Unknown Key=\"1\"\n"
                 "=====\n"
                 "no equals sign here\n"
                 "Music Volume=\"nan\"\n"
                 "Texture Detail=\"lots\"\n"
                 "MULTI Opponents=\"2000000000000\"\n"
                 "CURNT Race Laps=\"77\"\n" +
                     std::string(3000, 'x') + "\n" +
                     "Garage Detail=\"0.0001\"\n"
                     "[ DRIVER ]\n"
                     "Vehicle File=\"GT\\Blue.veh\"\n");
  std::unique_ptr<PlayerFile> damaged;
  std::vector<std::string> traced;
  {
    ScopedTestTrace log(temp.folder());
    damaged = Loaded("Damaged");
    traced = log.Messages();
  }
  PlayerFile defaults;
  EXPECT_STREQ(damaged->team.value.Text(), "Late Braking");
  EXPECT_STREQ(damaged->vehicleFile.value.Text(), "GT\\Blue.veh");
  EXPECT_EQ(damaged->raceLaps[kModeQuickRace].value, 100);
  EXPECT_EQ(damaged->steeringHelp.value, 0);
  EXPECT_FLOAT_EQ(damaged->musicVolume.value, 0.6f);
  EXPECT_EQ(damaged->textureDetail.value, 0);
  EXPECT_EQ(damaged->opponents[kModeMultiplayer].value, 103);
  EXPECT_FLOAT_EQ(damaged->garageDetail.value, 0.01f);
  // Each value held to its range is traced with what was read and kept.
  for (const char* line : {
           "Setting \"QUICK Race Laps\" read as \"500\" lies outside its range 0 to 100: 100 is used",
           "Setting \"Steering Help\" read as \"-4\" lies outside its range 0 to 3: 0 is used",
           "Setting \"MULTI Opponents\" read as \"2000000000000\" lies outside its range 0 to 103: 103 is used",
           "Setting \"Garage Detail\" read as \"0.0001\" lies outside its range 0.01000 to 1.00000: 0.01000 is used",
       }) {
    EXPECT_NE(std::find(traced.begin(), traced.end(), line), traced.end()) << line;
  }
  // A value that is no number reads as 0, which this range holds: no line.
  for (const std::string& message : traced) EXPECT_EQ(message.find("Texture Detail"), std::string::npos) << message;
  EXPECT_STREQ(damaged->quickChat[0].value.Text(), defaults.quickChat[0].value.Text());
  EXPECT_EQ(damaged->throttleControl.value, defaults.throttleControl.value);
  EXPECT_EQ(damaged->maxVisibleVehicles.value, defaults.maxVisibleVehicles.value);
  // The current copy is never read from the file: it comes from the mode.
  EXPECT_EQ(damaged->settingsType.value, kModeGrandPrix);
  EXPECT_EQ(damaged->raceLaps[kModeCurrent].value, 0);  // grand prix by time: the laps are 0
  // The companions that were missing are made.
  EXPECT_TRUE(fs::exists(ProfileFolder("Damaged") + "/Multiplayer.ini"));
}

// "Scene Description" chooses the track; "Scene File" only while it is
// empty. A track the mod does not have keeps the profile from being written
// and a session from starting.
TEST_F(ProfileTest, SceneDescriptionChoosesTheTrackAndAMissingOneKeepsTheProfile) {
  links.raceKeys = {"Oval", "Ridge"};
  struct Case {
    const char* description;
    const char* selected;
    bool missing;
  };
  const Case cases[] = {
      {"Ridge", "race Ridge", false},
      {"", "file Tracks\\Oval\\Oval.SCN", false},
      {"Nowhere", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    fs::create_directories(ProfileFolder("Driver"));
    const std::string text = std::string("[ SCENE ]\nScene File=\"Tracks\\Oval\\Oval.SCN\"\nScene Description=\"") +
                             c.description + "\"\n";
    WriteWholeFile(ProfileFile("Driver"), text);
    links.selectedScene.clear();
    PlayerFile started;
    ASSERT_EQ(started.LoadFrom("Driver"), 0);
    EXPECT_EQ(links.selectedScene, c.selected);
    EXPECT_EQ(started.NamesMissingScene(), c.missing);
    started.Enter();
    EXPECT_EQ(started.Setup(), c.missing ? 1 : 0);
    EXPECT_EQ(ReadWholeFile(ProfileFile("Driver")) == text, c.missing);
  }
}

TEST_F(ProfileTest, TheMasterPlayerFileSuppliesTheDefaults) {
  // The master file lives in USERDATA\M\M.plr below the working folder.
  const fs::path workingFolder = fs::current_path();
  fs::current_path(temp.path());
  config.SaveDir = "UserData\\";
  CreateProfile("Master");
  {
    auto master = Loaded("Master");
    master->steeringHelp.Set(3);
    master->team.Set("Master Team");
    ASSERT_EQ(master->Save(), 0);
  }
  multiplayerOptions.maxMpPlayers.Set(40);
  ASSERT_EQ(multiplayerOptions.WriteFile(), 0);
  CreateProfile("Alice");
  config.MasterPlayerFile = "Master";

  std::string plr, multiplayer;
  {
    auto alice = Loaded("Alice");
    EXPECT_TRUE(alice->masterApplied);
    // Every value equal to the master's: only the section headers are stored.
    alice->items.ResetAll();
    multiplayerOptions.items.ResetAll();
    links.controller.items.ResetAll();
    ASSERT_EQ(alice->Save(), 0);
    plr = ReadWholeFile(temp / "UserData/Alice/Alice.PLR");
    multiplayer = ReadWholeFile(temp / "UserData/Alice/Multiplayer.ini");
  }
  fs::current_path(workingFolder);
  for (const std::string& line : Lines(plr)) EXPECT_EQ(KeyOf(line), "") << line;
  EXPECT_NE(plr.find("\n[ SCENE ]\n"), std::string::npos);
  EXPECT_NE(plr.find("\n[ Controls ]\n"), std::string::npos);
  for (const std::string& line : Lines(multiplayer)) EXPECT_EQ(KeyOf(line), "") << line;

  fs::current_path(temp.path());
  auto alice = Loaded("Alice");
  fs::current_path(workingFolder);
  EXPECT_EQ(alice->steeringHelp.value, 3);
  EXPECT_STREQ(alice->team.value.Text(), "Master Team");
  EXPECT_EQ(multiplayerOptions.maxMpPlayers.value, 40);
}

// "Current Control File" comes from a file anyone may edit, the profile's
// own or the master player file: a name that leads out of the folder is
// neither read nor written, even where the file it names is read-only.
TEST_F(ProfileTest, AControlFileNameThatLeavesTheFolderIsRefused) {
  struct WorkingFolder {
    fs::path saved = fs::current_path();
    ~WorkingFolder() { fs::current_path(saved); }
  } restore;
  fs::current_path(temp.path());
  config.SaveDir = "UserData\\";
  CreateProfile("Master");
  CreateProfile("Alice");
  const std::string outside = temp / "Outside.ini";
  const std::string outsideText = "[CONTROLS]\nFilter Samples=\"9\"\n";
  WriteWholeFile(outside, outsideText);
  fs::permissions(outside, fs::perms::owner_read);
  const std::string good = "Current Control File=\"Controller\"";
  const std::string bad = "Current Control File=\"..\\..\\Outside\"";

  for (const char* holder : {"Alice", "Master"}) {
    SCOPED_TRACE(holder);
    const std::string plr = ProfileFile(holder);
    const std::string text = ReadWholeFile(plr);
    const std::size_t at = text.find(good);
    ASSERT_NE(at, std::string::npos);
    WriteWholeFile(plr, text.substr(0, at) + bad + text.substr(at + good.size()));
    config.MasterPlayerFile = std::string(holder) == "Master" ? "Master" : "";
    links.controller.items.ResetAll();
    {
      auto alice = Loaded("Alice");
      EXPECT_EQ(links.controller.filterSamples.value, 3);
      EXPECT_EQ(links.controller.filterSamples.defaultValue, 3);
      alice->Save();
    }
    EXPECT_EQ(ReadWholeFile(outside), outsideText);
    EXPECT_EQ(fs::status(outside).permissions() & fs::perms::all, fs::perms::owner_read);
    WriteWholeFile(plr, text);
  }
  config.MasterPlayerFile.clear();
}

TEST_F(ProfileTest, ThePasswordIsStoredProtected) {
  CreateProfile("Alice");
  auto alice = Loaded("Alice");
  alice->gridBeamPassword.Set("hunter2 \"//\"");
  ASSERT_EQ(alice->Save(), 0);
  std::string text = ReadWholeFile(ProfileFile("Alice"));
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
  EXPECT_NE(text.find("GridBeam Password=\"$vsb1$"), std::string::npos);
  EXPECT_STREQ(Loaded("Alice")->gridBeamPassword.value.Text(), "hunter2 \"//\"");

  // A plain password of an older file is read, and protected at the next save.
  const std::size_t start = text.find("GridBeam Password=");
  text.replace(start, text.find('\n', start) - start, "GridBeam Password=\"plainpw\"");
  WriteWholeFile(ProfileFile("Alice"), text);
  auto older = Loaded("Alice");
  EXPECT_STREQ(older->gridBeamPassword.value.Text(), "plainpw");
  ASSERT_EQ(older->Save(), 0);
  EXPECT_EQ(ReadWholeFile(ProfileFile("Alice")).find("plainpw"), std::string::npos);
}

TEST_F(ProfileTest, AMissingModIsReplacedByAnInstalledOne) {
  fs::create_directories(temp / "SKM/Other");
  WriteWholeFile(temp / "SKM/Other/Other.skm", "mod");
  WriteWholeFile(temp / "SKM/Velora Circuit.skm", "mod");
  CreateProfile("Alice");
  {
    auto alice = Loaded("Alice");
    alice->gameDescription.Set("Gone.skm");
    alice->season.Set("Winter");
    ASSERT_EQ(alice->Save(), 0);
  }
  links.modLoads.clear();
  auto alice = Loaded("Alice");
  EXPECT_STREQ(alice->gameDescription.value.Text(), "Velora Circuit.skm");
  ASSERT_EQ(links.modLoads.size(), 1u);
  EXPECT_EQ(links.modLoads[0].mod, "Velora Circuit.skm");
  EXPECT_EQ(links.modLoads[0].season, "Winter");
  EXPECT_EQ(links.modLoads[0].flag, 0);
  EXPECT_EQ(alice->CareerFilePath(), alice->GetFolder() + "Velora Circuit.cch");
  PlayerFile noProfile;  // no folder: no career file either
  noProfile.gameDescription.Set("Velora Circuit.skm");
  EXPECT_EQ(noProfile.CareerFilePath(), "");

  fs::remove(temp / "SKM/Velora Circuit.skm");
  EXPECT_STREQ(Loaded("Alice")->gameDescription.value.Text(), "Other\\Other.skm");
}

TEST_F(ProfileTest, NewModsAreNoticedAndLoaded) {
  const std::string list = temp / "UserData/KnownSKMs.ini";
  fs::create_directories(temp / "SKM/Series");
  WriteWholeFile(temp / "SKM/Alpha.skm", "mod");
  WriteWholeFile(temp / "SKM/Series/Mod (v 2).skm", "mod");
  PlayerFile started;

  // The first start: every mod is new; the list is written, nothing loaded.
  started.CheckKnownMods();
  EXPECT_TRUE(links.modLoads.empty());
  EXPECT_EQ(ReadWholeFile(list),
            "// Known SKMs so we can detect new mods and automatically bring them up after they are installed\n"
            "Series\\Mod (v 2).skm\n"
            "Alpha.skm\n");

  // Nothing new: the list stays as it is.
  SetAge(list, 50);
  const auto aged = fs::last_write_time(list);
  started.CheckKnownMods();
  EXPECT_EQ(fs::last_write_time(list), aged);
  EXPECT_TRUE(links.modLoads.empty());

  // One new mod beside the known ones is loaded and listed.
  WriteWholeFile(temp / "SKM/Beta.skm", "mod");
  started.CheckKnownMods();
  ASSERT_EQ(links.modLoads.size(), 1u);
  EXPECT_EQ(links.modLoads[0].mod, "Beta.skm");
  EXPECT_EQ(links.modLoads[0].flag, 1);
  EXPECT_NE(ReadWholeFile(list).find("\nBeta.skm\n"), std::string::npos);

  // A removed mod rewrites the list and loads nothing.
  fs::remove(temp / "SKM/Alpha.skm");
  started.CheckKnownMods();
  EXPECT_EQ(links.modLoads.size(), 1u);
  EXPECT_EQ(ReadWholeFile(list).find("Alpha.skm"), std::string::npos);

  // A list written with the engine header line (an older file) is read the
  // same: nothing is new, so it stays as it is.
  FileStream older;
  ASSERT_TRUE(older.OpenWrite(list, FileStream::kBackEndStandard, 1, true, false));
  ASSERT_TRUE(older.WriteText((std::string(kKnownModsComment) + "\nbeta.SKM\nSeries\\Mod (v 2).skm\n").c_str()));
  ASSERT_TRUE(older.Close());
  const std::string olderText = ReadWholeFile(list);
  started.CheckKnownMods();
  EXPECT_EQ(links.modLoads.size(), 1u);
  EXPECT_EQ(ReadWholeFile(list), olderText);
}

TEST_F(ProfileTest, LoadingBringsTheSessionUpToDate) {
  // The music plays at the loaded profile's volume.
  struct MusicVolumeSound : SoundService {
    void SetMusicVolume(float volume) override { musicVolume = volume; }
    float musicVolume = -1.0f;
  } sound;
  LinkRegistration<SoundService> soundLink{sound};
  CreateProfile("Alice");
  auto alice = Loaded("Alice");
  EXPECT_FLOAT_EQ(sound.musicVolume, 0.6f);
  EXPECT_EQ(links.vehicleCount, 10);  // grand prix: 9 opponents and the player
  EXPECT_EQ(links.signIns, 0);

  alice->miscellaneous.Set(57);
  alice->settingsType.Set(kModeMultiplayer);
  alice->uiStarted = true;
  alice->musicVolume.Set(0.25f);
  ASSERT_EQ(alice->Setup(), 0);  // saves and reads back
  EXPECT_FLOAT_EQ(sound.musicVolume, 0.25f);
  EXPECT_EQ(links.vehicleCount, 0);
  EXPECT_EQ(alice->miscellaneous.value, 1);
  EXPECT_EQ(links.signIns, 1);

  // The season race limits the field.
  DataTree tree;
  DataNode* race = tree.AddChild("Test Race", nullptr, "race.gdb", nullptr);
  tree.AddChild("Max Vehicles", "6", nullptr, race);
  links.seasonRace = race;
  alice->settingsType.Set(kModeQuickRace);
  ASSERT_EQ(alice->Setup(), 0);
  EXPECT_EQ(links.vehicleCount, 6);
}

TEST_F(ProfileTest, StartingLoadsTheNewestProfileAndRestoresWhatMultiplayerChanged) {
  links.vehicles = {{"GT\\Blue.veh", "Blue Team", "A. Driver"}};
  CreateProfile("Alice");
  {
    auto alice = Loaded("Alice");
    alice->saveGameDescription.Set("Home.skm");
    alice->saveSeason.Set("Spring");
    alice->saveVehicleFile.Set("GT\\Blue.veh");
    ASSERT_EQ(alice->Save(), 0);
  }
  links.modLoads.clear();
  PlayerFile started;
  ASSERT_EQ(started.Enter(), 0);
  EXPECT_STREQ(started.profileName.Text(), "Alice");
  ASSERT_GE(links.modLoads.size(), 2u);  // the profile's own mod, then the one to restore
  EXPECT_EQ(links.modLoads[1].mod, "Home.skm");
  EXPECT_EQ(links.modLoads[1].season, "Spring");
  EXPECT_EQ(links.modLoads[1].flag, 1);
  EXPECT_STREQ(started.gameDescription.value.Text(), "Home.skm");
  EXPECT_STREQ(started.vehicleFile.value.Text(), "GT\\Blue.veh");
  EXPECT_STREQ(started.team.value.Text(), "Blue Team");
  // The restored state is what the start saved.
  auto saved = Loaded("Alice");
  EXPECT_STREQ(saved->saveGameDescription.value.Text(), "");
  EXPECT_STREQ(saved->saveVehicleFile.value.Text(), "");
  EXPECT_STREQ(saved->vehicleFile.value.Text(), "GT\\Blue.veh");
}

}  // namespace
