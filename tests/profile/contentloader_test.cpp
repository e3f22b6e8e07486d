// The content loading through real files: an installation in a temporary
// folder (the working folder during each test) with three mods, their tracks
// and vehicles, add-on seasons and driver files.
#include "profile/content/contentloader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game.h"
#include "app/osman.h"
#include "app/services/content.h"
#include "app/services/menus.h"
#include "app/services/net.h"
#include "contentfixture.h"
#include "foundation/base/link.h"
#include "foundation/files/filechecksum.h"
#include "foundation/text/textutil.h"
#include "platform/process.h"
#include "platform/windowsystem.h"
#include "profile/career/career.h"
#include "profile/content/modlist.h"
#include "profile/content/nationalitylist.h"
#include "profile/content/skinlist.h"
#include "profile/content/vehiclechoicelist.h"
#include "profile/playerfile/playerfile.h"

namespace {

// Keeps the current cursor shape and logs each shape it is given. It starts at 7, not the 1 the
// loader sets while busy, so the log shows whether and when the earlier shape was put back.
class CursorUI : public AppUIService {
 public:
  std::int32_t GetCursor() const override { return cursor; }
  void SetCursor(std::int32_t shape) override {
    cursor = shape;
    shapes.push_back(shape);
  }
  std::int32_t cursor = 7;
  std::vector<std::int32_t> shapes;
};

// Runs the loader on real files. Each test gets the same installation with nothing loaded yet, so
// the first load in a test has no earlier mod to fall back on.
class ContentLoaderTest : public ContentFixture {
 protected:
  // The base class points config at folders under the temporary one. The defaults that replace
  // them here are relative, so they lead to the test files only once the working folder has moved.
  // If the move fails, ASSERT_TRUE ends the set-up and the test body does not run.
  void SetUp() override {
    ContentFixture::SetUp();
    previousFolder_ = platform::WorkingFolder();
    ASSERT_TRUE(platform::ChangeWorkingFolder(root.path()));
    config = Config();  // the installation's relative folders
    osMan.AttachWindowSystem(platform::CreateHeadlessWindowSystem());
    WriteInstallation();
  }
  // Leaves the temporary folder before root is destroyed, because Windows does not remove a folder
  // that is a process's working folder. The base class does not reset these four global lists, so
  // they are emptied here; otherwise their entries would reach the next test.
  void TearDown() override {
    platform::ChangeWorkingFolder(previousFolder_);
    config = Config();
    modList = ModList();
    skinList = SkinList();
    nationalityList = NationalityList();
    vehicleChoiceList = VehicleChoiceList();
    ContentFixture::TearDown();
  }

  // The shared text already begins with Classes=GTM, so each file carries two Classes lines. The
  // mods' vehicle filters match on the class given here, for example BETA for B1.veh.
  static std::string Vehicle(const char* team, const char* classes, const char* description) {
    return VehicleText(std::string("Team=\"") + team + "\"\nClasses=\"" + classes + "\"\nDescription=\"" +
                       description + "\"\n");
  }
  // Filter Properties is what a mod's Track Filter is matched against: with BETA for BetaRing, a
  // mod filtering on ALPHA does not list that track.
  void WriteTrack(const std::string& name, const char* filter) const {
    Write(Tracks(name + "/" + name + ".scn"), "MASFile=cmaps.mas\n");
    Write(Tracks(name + "/" + name + ".gdb"),
          name + "\n{\n  Filter Properties = " + filter + "\n  VenueName = " + name + "\n}\n");
  }
  void WriteInstallation() const {
    WriteSharedCompanions();
    Write(Vehicles("Alpha/A1.veh"), Vehicle("Alpha Team", "ALPHA", "Alpha car"));
    Write(Vehicles("Beta/B1.veh"), Vehicle("Beta Team", "BETA", "Beta car"));
    Write(Vehicles("Beta/B2.veh"), Vehicle("Beta Team", "BETA", "Beta spare"));
    WriteTrack("AlphaRing", "ALPHA");
    WriteTrack("BetaRing", "BETA");
    Write("GameData/Talent/Drivers/One.rcd", "Driver One\n{\n  Speed = 90\n}\n");
    Write("BetaHelmets/blue.dds", "helmet");

    Write("SKM/moda.skm",
          "Mod Name = Alpha Cup\nVehicle Filter = ALPHA\nTrack Filter = ALPHA\nAlphaOnly = 1\n"
          "Season = Alpha 2026\n{\n  Vehicle Filter = ALPHA\n}\n");
    Write("SKM/modb.skm",
          "Mod Name = Beta Series\nVehicle Filter = BETA\nTrack Filter = BETA\nBetaOnly = 1\n"
          "ConfigOverrides\n{\n"
          "  HelmetsDir = BetaHelmets\n"
          "  LogDir = /tmp/elsewhere\n"
          "  SaveDir = ..\\..\\Saves\n"
          "  ShadersDir = +~2e+~2e\\Shaders\n"
          "  PluginsDir = BetaPlugins\n"
          "  MasterPlayerFile = Master.PLR\n"
          "  GamesDir = Other\n"
          "}\n");
    // The track filter finds BetaRing but the vehicle filter finds nothing, so loading this mod
    // fails for want of vehicles alone.
    Write("SKM/modc.skm", "Mod Name = Gamma\nVehicle Filter = NOTHING\nTrack Filter = BETA\n");
    // Add-on seasons: Alpha's, Beta's, a second one of the same name, one
    // with two seasons and one with an entry of another kind.
    Write("SKM/a1.aos", "SKM = Alpha Cup\nSeason = Alpha Extra\n{\n}\n");
    Write("SKM/b1.aos", "SKM = Beta Series\nSeason = Beta Extra\n{\n  Vehicle Filter = BETA\n}\n");
    // The mod name in another case still counts as Beta Series, so this file competes with b1.aos
    // for the season name and one of the two is turned down.
    Write("SKM/b2.aos", "SKM = beta series\nSeason = Beta Extra\n{\n}\n");
    Write("SKM/b3.aos", "SKM = Beta Series\nSeason = One\n{\n}\nSeason = Two\n{\n}\n");
    Write("SKM/b4.aos", "SKM = Beta Series\nSeason = Sneaky\n{\n}\nRogue = 1\n");
  }

  // Collects the season names from the top level of the global data tree, in tree order. Seasons
  // nested in other nodes are not seen.
  static std::vector<std::string> Seasons() {
    std::vector<std::string> seasons;
    for (const DataNode* entry = dataTree.firstChild; entry != nullptr; entry = entry->nextSibling)
      if (StrIEqual(entry->Name(), "Season")) seasons.emplace_back(entry->value.Text());
    return seasons;
  }
  // Computes the expected value from the file itself, so no checksum is written into the tests.
  // The path is relative to the working folder; a file that cannot be read fails the test.
  static std::int32_t Checksum(const std::string& path, std::uint8_t range, int weight) {
    std::int32_t sum = 0;
    EXPECT_TRUE(FileChecksum(path.c_str(), range, weight, sum)) << path;
    return sum;
  }
  bool TraceHas(const std::string& text) const { return TraceText().find(text) != std::string::npos; }

  CursorUI ui;
  GameStatsService stats{"GameStats"};
  PlayerFile playerFile;
  ContentLoader loader{playerFile};
  LinkRegistration<AppUIService> uiLink{ui};
  LinkRegistration<GameStatsService> statsLink{stats};
  // Hides the base class's link of the same name and registers the loader's own player file, so
  // the content lists and the loader work on the same choices. Like the links above, it is
  // declared after the object it refers to and so is destroyed before it.
  LinkRegistration<PlayerFileItems> choicesLink{playerFile};

 private:
  std::string previousFolder_;
};

TEST_F(ContentLoaderTest, SwitchingModsLeavesOnlyTheNewModsEntriesAndAppliesItsSafeOverrides) {
  // The extension may be left out, as here, and a folder in front is dropped, as in the next load.
  ASSERT_EQ(loader.LoadMod("moda", "", false), ContentLoadingService::kLoaded);
  EXPECT_NE(dataTree.FindChild("AlphaOnly"), nullptr);
  EXPECT_EQ(Seasons(), (std::vector<std::string>{"Alpha 2026", "Alpha Extra"}));
  EXPECT_NE(dataTree.FindChild("Driver One"), nullptr);

  ASSERT_EQ(loader.LoadMod("SKM\\modb.skm", "", false), ContentLoadingService::kLoaded);
  EXPECT_EQ(dataTree.FindChild("AlphaOnly"), nullptr);
  EXPECT_NE(dataTree.FindChild("BetaOnly"), nullptr);
  EXPECT_STREQ(playerFile.gameDescription.value.Text(), "modb.skm");
  EXPECT_EQ(loader.modChecksum,
            Checksum("SKM/modb.skm", ContentLoader::kModChecksumRange, ContentLoader::kModChecksumWeight));

  // Only Beta's add-on season, with its checksum; the rejected files traced.
  EXPECT_EQ(Seasons(), (std::vector<std::string>{"Beta Extra"}));
  // Four add-on files name Beta. One Beta Extra is dropped as a duplicate, b3.aos for its two
  // seasons and b4.aos for its extra entry, which leaves one.
  ASSERT_EQ(loader.addOnFiles.size(), 1u);
  const std::int32_t sum =
      Checksum(loader.addOnFiles[0], ContentLoader::kAddOnChecksumRange, ContentLoader::kAddOnChecksumWeight);
  // The season's node keeps the checksum as decimal text, so the expected number is turned into
  // text as well.
  EXPECT_EQ(dataTree.FindChild("Season")->GetValue("SeasonSum"), std::to_string(sum));
  EXPECT_TRUE(TraceHas("Trying to add season Beta Extra but it already exists")) << TraceText();
  EXPECT_TRUE(TraceHas("There can be only one season per AOS file (One and Two found")) << TraceText();

  // The content of the new mod.
  ASSERT_EQ(vehicleList.Count(), 2);
  EXPECT_EQ(sceneList.Count(), 1);
  EXPECT_EQ(sceneList.entries[0].raceKey, "BetaRing");
  EXPECT_EQ(modList.Count(), 3);
  EXPECT_EQ(nationalityList.Count(), 165);
  EXPECT_EQ(vehicleChoiceList.names, (std::vector<std::string>{"Beta Team"}));
  // The name comes from BetaHelmets/blue.dds, so the override of HelmetsDir must be in force
  // before the skins are listed.
  EXPECT_EQ(skinList.names, (std::vector<std::string>{"blue"}));
  EXPECT_EQ(modList.current, 1);

  // Overrides: the helmets folder moves; folders outside the installation,
  // the plugins, the master player file and the mods folder do not.
  EXPECT_EQ(config.HelmetsDir, "BetaHelmets\\");
  const Config defaults;
  EXPECT_EQ(config.LogDir, defaults.LogDir);
  EXPECT_EQ(config.SaveDir, defaults.SaveDir);
  EXPECT_EQ(config.ShadersDir, defaults.ShadersDir);  // an escaped ".." too
  EXPECT_EQ(config.PluginsDir, defaults.PluginsDir);
  EXPECT_EQ(config.MasterPlayerFile, defaults.MasterPlayerFile);
  EXPECT_EQ(config.GamesDir, defaults.GamesDir);
  for (const char* line :
       {"ConfigOverrides: refused LogDir = \"/tmp/elsewhere\": only a relative folder inside the installation is taken",
        "ConfigOverrides: refused SaveDir = \"..\\..\\Saves\": only a relative folder inside the installation is taken",
        "ConfigOverrides: refused ShadersDir = \"+~2e+~2e\\Shaders\": only a relative folder inside the installation is "
        "taken",
        "ConfigOverrides: a mod may not change PluginsDir", "ConfigOverrides: a mod may not change MasterPlayerFile",
        "ConfigOverrides: GamesDir is not a setting a mod may change"})
    EXPECT_TRUE(Traced(line)) << line << "\n" << TraceText();

  // Back to Alpha: its entries again, and the configuration without Beta's override.
  ASSERT_EQ(loader.LoadMod("moda.skm", "", false), ContentLoadingService::kLoaded);
  EXPECT_EQ(dataTree.FindChild("BetaOnly"), nullptr);
  EXPECT_EQ(Seasons(), (std::vector<std::string>{"Alpha 2026", "Alpha Extra"}));
  EXPECT_EQ(config.HelmetsDir, defaults.HelmetsDir);
  // The busy cursor showed while each mod loaded, and the old one came back.
  EXPECT_EQ(ui.shapes, (std::vector<std::int32_t>{1, 7, 1, 7, 1, 7}));
}

// A failed load must leave the earlier mod in use. The checks cover what a load replaces: the
// profile's mod name, the data tree, the vehicle list and the configuration.
TEST_F(ContentLoaderTest, ModWithoutVehiclesOrUnreadableKeepsThePreviousMod) {
  ASSERT_EQ(loader.LoadMod("modb", "", false), ContentLoadingService::kLoaded);
  EXPECT_EQ(loader.LoadMod("modc", "", false), ContentLoadingService::kNoContent);
  EXPECT_TRUE(Traced("No vehicle files found")) << TraceText();
  EXPECT_EQ(loader.loadedMod, "modb.skm");
  EXPECT_STREQ(playerFile.gameDescription.value.Text(), "modb.skm");
  EXPECT_NE(dataTree.FindChild("BetaOnly"), nullptr);
  EXPECT_STREQ(dataTree.GetValue("Mod Name"), "Beta Series");
  EXPECT_EQ(vehicleList.Count(), 2);
  EXPECT_EQ(config.HelmetsDir, "BetaHelmets\\");

  EXPECT_EQ(loader.LoadMod("missing", "", false), ContentLoadingService::kModUnreadable);
  EXPECT_TRUE(TraceHas("Unable to load")) << TraceText();
  EXPECT_EQ(loader.loadedMod, "modb.skm");
  EXPECT_STREQ(dataTree.GetValue("Mod Name"), "Beta Series");
  EXPECT_EQ(loader.LoadStartupMod(), 0);  // a mod is loaded: the program goes on
}

// Each new ContentLoader acts as a new program start: it has no loaded mod, so LoadStartupMod has
// to load one. The data tree is global and outlives the loader, so it is cleared by hand in
// between.
TEST_F(ContentLoaderTest, StartUpLoadsTheProfilesModOrTheFirstAndFailsWithoutContent) {
  playerFile.gameDescription.Set("modb.skm");
  EXPECT_EQ(loader.LoadStartupMod(), 0);
  EXPECT_EQ(loader.loadedMod, "modb.skm");

  ContentLoader fresh{playerFile};
  dataTree.DeleteChildren();
  playerFile.gameDescription.Set("gone.skm");
  EXPECT_EQ(fresh.LoadStartupMod(), 0);
  EXPECT_EQ(fresh.loadedMod, "moda.skm");  // the first installed mod

  ContentLoader failing{playerFile};
  dataTree.DeleteChildren();
  // The first mod steps in when the profile's mod file is gone, as with gone.skm. modc.skm exists
  // but has no vehicles, so start-up gives 1 although moda.skm could be loaded, and no mod entries
  // stay in the tree.
  playerFile.gameDescription.Set("modc.skm");
  EXPECT_EQ(failing.LoadStartupMod(), 1);
  EXPECT_EQ(failing.loadedMod, "");
  EXPECT_EQ(dataTree.FindChild("Mod Name"), nullptr);
  EXPECT_TRUE(TraceHas("The mod \"modc.skm\" has no tracks or no vehicles.")) << TraceText();
  EXPECT_EQ(failing.LoadStartupMod(), 1);  // asked again, the answer stays
}

// A result of 0 tells only that the program may go on, not that a mod was loaded; loadedMod has to
// be checked for that.
TEST_F(ContentLoaderTest, NoModInstalledLetsTheProgramRunWithoutContent) {
  config.GamesDir = "Empty\\";
  EXPECT_EQ(loader.LoadStartupMod(), 0);
  EXPECT_EQ(loader.loadedMod, "");
  EXPECT_TRUE(TraceHas("No mod file found in \"Empty\\\"")) << TraceText();
}

TEST_F(ContentLoaderTest, SeasonsAndTheirChecksums) {
  // The season is given as a file path. Folder and extension are cut off, which leaves Beta Extra,
  // the name to find among the mod's seasons.
  ASSERT_EQ(loader.LoadMod("modb", "Add-ons\\Beta Extra.aos", false), ContentLoadingService::kLoaded);
  EXPECT_STREQ(playerFile.season.value.Text(), "Beta Extra");
  EXPECT_EQ(loader.seasonChecksum, std::stoi(dataTree.FindChild("Season")->GetValue("SeasonSum")));
  EXPECT_STREQ(Linked<PlayerFileItems>().season.value.Text(), "Beta Extra");

  // The same mod with an unknown season changes nothing.
  const auto seasonBefore = loader.seasonChecksum;
  EXPECT_EQ(loader.LoadMod("modb.skm", "Nope", false), ContentLoadingService::kLoaded);
  EXPECT_TRUE(Traced("Unable to find season \"Nope\"")) << TraceText();
  EXPECT_STREQ(playerFile.season.value.Text(), "Beta Extra");
  EXPECT_EQ(loader.seasonChecksum, seasonBefore);

  // The same mod without a season: only the season changes.
  dataTree.AddChild("Marker", "kept", "marker", nullptr);
  // Mod names are compared without regard to case, so this counts as the mod already loaded.
  EXPECT_EQ(loader.LoadMod("MODB.SKM", "", false), ContentLoadingService::kLoaded);
  EXPECT_NE(dataTree.FindChild("Marker"), nullptr);  // the mod was not read again
  EXPECT_STREQ(playerFile.season.value.Text(), "");
  EXPECT_EQ(loader.seasonChecksum, ContentLoader::kNoSeasonChecksum);

  // A season without "SeasonSum"; a season the next mod lacks is dropped.
  ASSERT_EQ(loader.LoadMod("moda", "Alpha 2026", false), ContentLoadingService::kLoaded);
  EXPECT_STREQ(playerFile.season.value.Text(), "Alpha 2026");
  EXPECT_EQ(loader.seasonChecksum, ContentLoader::kNoSeasonChecksum);
  ASSERT_EQ(loader.LoadMod("modb", "Alpha 2026", false), ContentLoadingService::kLoaded);
  EXPECT_STREQ(playerFile.season.value.Text(), "");
}

TEST_F(ContentLoaderTest, NamesAndTheirLimits) {
  // Any case of the extension is kept; the folder part does not count.
  ASSERT_EQ(loader.LoadMod("Elsewhere/MODB.SKM", nullptr, false), ContentLoadingService::kLoaded);
  EXPECT_STREQ(playerFile.gameDescription.value.Text(), "MODB.SKM");

  // A mod in a folder below the mods folder loads by its file name.
  Write("SKM/More/modd.skm", "Mod Name = Delta\nVehicle Filter = ALPHA\nTrack Filter = ALPHA\n");
  ASSERT_EQ(loader.LoadMod("modd", "", false), ContentLoadingService::kLoaded);
  EXPECT_STREQ(dataTree.GetValue("Mod Name"), "Delta");

  // The mod name has 20 characters and the season name 25, both over the limit of 19. No file has
  // this name, so the result says nothing about length; the two trace lines show that both names
  // were measured.
  EXPECT_EQ(loader.LoadMod("TwentyCharactersLong", "A season name of 25 chars", false),
            ContentLoadingService::kModUnreadable);
  EXPECT_TRUE(Traced("SKM filename \"TwentyCharactersLong.skm\" too long for multiplayer transfer, allowed 19 "
                     "characters excluding path and extension"))
      << TraceText();
  EXPECT_TRUE(Traced("Season name \"A season name of 25 chars\" for SKM \"TwentyCharactersLong.skm\" too long for "
                     "multiplayer transfer, allowed 19 characters excluding path and extension"))
      << TraceText();
  // As a search pattern a star would find any mod, so it must be refused as a name, and Delta
  // stays loaded.
  EXPECT_EQ(loader.LoadMod("*", "", false), ContentLoadingService::kModUnreadable);
  EXPECT_STREQ(dataTree.GetValue("Mod Name"), "Delta");
}

// A stored filter is kept if it lets at least one of the new mod's vehicles through. ALPHA matches
// neither Beta car, so the mod's own BETA replaces it; BETA|GAMMA matches through BETA and stays
// as it was set.
TEST_F(ContentLoaderTest, FiltersThatLeaveNoVehicleGiveWayToTheModsOwn) {
  playerFile.allowedVehicles[kModeQuickRace].Set("ALPHA");
  playerFile.allowedVehicles[kModeMultiplayer].Set("BETA|GAMMA");
  ASSERT_EQ(loader.LoadMod("modb", "", false), ContentLoadingService::kLoaded);
  EXPECT_STREQ(playerFile.allowedVehicles[kModeQuickRace].value.Text(), "BETA");
  EXPECT_STREQ(playerFile.allowedVehicles[kModeMultiplayer].value.Text(), "BETA|GAMMA");
  EXPECT_STREQ(playerFile.allowedVehicles[kModeCurrent].value.Text(), "BETA");
  // The filtered list then holds the mod's vehicles, ordered by description.
  ASSERT_EQ(vehicleFilterList.Count(), 2);
  EXPECT_EQ(vehicleFilterList.GetVehicle(0)->description, "Beta car");
}

TEST_F(ContentLoaderTest, ACareersPerModChoicesAreTakenOver) {
  Career career(playerFile);
  career.SinglePlayerFilter = "BETA";
  career.AIRealism = 0.5f;
  career.SinglePlayerAIStrength = 95;
  career.MultiPlayerAIStrength = 0;  // none kept
  // Read before the load, because a career strength of 0 must leave the profile's value as it was.
  const std::int32_t multiplayerStrength = playerFile.aiDriverStrength[kModeMultiplayer].value;
  loader.career = &career;
  ASSERT_EQ(loader.LoadMod("modb", "", true), ContentLoadingService::kLoaded);
  for (const int mode : {kModePractice, kModeQuickRace, kModeGrandPrix})
    EXPECT_STREQ(playerFile.allowedVehicles[static_cast<std::size_t>(mode)].value.Text(), "BETA") << mode;
  EXPECT_FLOAT_EQ(playerFile.aiRealism.value, 0.5f);
  EXPECT_EQ(playerFile.aiDriverStrength[kModeQuickRace].value, 95);
  EXPECT_EQ(playerFile.aiDriverStrength[kModeMultiplayer].value, multiplayerStrength);
}

// Driver entries are removed apart from the mod's own: unloading takes out Driver One but leaves
// BetaOnly in the tree.
TEST_F(ContentLoaderTest, UnloadingRemovesTheDriverFiles) {
  ASSERT_EQ(loader.LoadMod("modb", "", false), ContentLoadingService::kLoaded);
  ASSERT_NE(dataTree.FindChild("Driver One"), nullptr);
  loader.UnloadContent();
  EXPECT_EQ(dataTree.FindChild("Driver One"), nullptr);
  EXPECT_NE(dataTree.FindChild("BetaOnly"), nullptr);
}

}  // namespace
