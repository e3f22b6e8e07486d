// Which setup file each car takes for a session, the favourites file, and
// the garage setup's label and imposed setups, through real folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/config.h"
#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/datatree/datanode.h"
#include "foundation/datatree/datatree.h"
#include "foundation/text/textutil.h"
#include "profile/content/sceneentry.h"
#include "profile/content/scenelist.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "profile/playerfile/favoritesetuplist.h"
#include "profile/playerfile/playerfile.h"
#include "profile/playerfile/playerfilelinks.h"
#include "tempfolder.h"
#include "vehicle/definition/garagecar.h"
#include "vehicle/definition/garagerestriction.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/garagesessionlink.h"
#include "vehicle/slots/slot.h"
#include "vehicle/vehiclefixture.h"
#include "vehiclegfx/setupmanager.h"
#include "vehiclegfx/setupnames.h"

namespace {

// Parent folders are made first because an output stream does not create them. An existing file is
// overwritten, not appended to.
void Touch(const std::string& path, const std::string& text = "[GENERAL]\n") {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

// A server and a race whose answers the test sets.
class FakeGarageSession : public GarageSession {
 public:
  // Only ParcFermeFuel is answered. A negative parcFermeFuel plays the part of a setting that is
  // not there: the call returns false and leaves value untouched.
  bool ScoringSetting(const char* key, std::int32_t& value) override {
    if (std::string(key) != "ParcFermeFuel" || parcFermeFuel < 0) return false;
    value = parcFermeFuel;
    return true;
  }
  std::int32_t ParcFermeMode() override { return parcFermeMode; }
  std::vector<std::uint8_t> ServerFixedSetup() override { return fixedSetup; }
  std::int32_t parcFermeFuel = -1;
  std::int32_t parcFermeMode = 0;
  std::vector<std::uint8_t> fixedSetup;
};

// A profile, two tracks sharing the settings folder "Kestrel" and a third of
// its own, and one car in the vehicle list.
class SetupManagerTest : public VehicleFixture {
 protected:
  // The base fixture runs first because every path below is built from its root folder. The
  // config, data tree, scene list, vehicle list and setup manager filled here are shared by the
  // whole program, so TearDown has to undo what is added.
  void SetUp() override {
    VehicleFixture::SetUp();
    base = root.folder();
    config.SaveDir = base + "UserData/";
    playerFile.path = base + "UserData/Ada/Ada.plr";
    DataNode* races = dataTree.AddChild("SeasonRaces", nullptr, "test", nullptr);
    for (const char* key : {"KestrelRidge", "KestrelNight"}) {
      DataNode* race = dataTree.AddChild(key, nullptr, "test", races);
      dataTree.AddChild("SettingsFolder", "Kestrel", "test", race);
    }
    // This race gets no SettingsFolder and is kept in a member, so that a test can hang its own
    // settings nodes under it.
    harbour = dataTree.AddChild("PortHalloran", nullptr, "test", races);
    for (const char* key : {"KestrelRidge", "KestrelNight", "PortHalloran"}) {
      SceneEntry scene;
      scene.scenePath = base + "Locations/" + key + "/" + key;
      scene.raceKey = key;
      sceneList.entries.push_back(scene);
    }
    auto entry = std::make_unique<VehicleEntry>();
    // The list spells the file CAR.VEH and the slot spells it Car.veh, so comparing the two with
    // case would not match them.
    entry->fileName = base + "Vehicles/GT/CAR.VEH";
    entry->classes = "GTM";
    vehicleList.entries.push_back(std::move(entry));
    // Count() - 1 is the entry just pushed, so this line must come after the push_back.
    slot.entry.vehicleIndex = vehicleList.Count() - 1;
    slot.entry.vehicleFile = base + "Vehicles/GT/Car.veh";
    slot.entry.controlKind = 1;
    // One setup manager serves all tests in the process, so names and favourites left by an
    // earlier test are dropped here.
    TheSetupManager().Clear();
  }
  // Puts the shared state back for the next test. pop_back removes this fixture's car only while
  // it is still the last entry, so a test that adds cars must take them off again. The restriction
  // mask and the session type are reset because tests change them.
  void TearDown() override {
    vehicleList.entries.pop_back();
    sceneList.entries.clear();
    DataNode::Unlink(dataTree.FindChild("SeasonRaces"));
    TheSetupManager().Clear();
    garageRestrictionMask = kAllSetupFree;
    game.sessionType = 0;
    VehicleFixture::TearDown();
  }
  // Setup choice depends on both the selected race and the session type, so they are set together.
  // The key must be one of the raceKey values listed in SetUp.
  void OnTrack(const char* key, std::int32_t sessionType) {
    sceneList.SelectByRaceKey(key);
    game.sessionType = sessionType;
  }
  // The path starts empty, so a lookup that writes nothing reads as an empty string.
  std::string SessionPath() {
    std::string path;
    TheSetupManager().GetSessionSetupPath(slot, path);
    return path;
  }

  std::string base;
  PlayerFile playerFile;
  // The registrations are declared after the object they refer to. Members are destroyed in
  // reverse order, so the links end before playerFile does. For the same reason dynMan stands
  // before the slot built on it.
  LinkRegistration<PlayerFile> playerFileLink{playerFile};
  LinkRegistration<PlayerFileItems> itemsLink{playerFile};
  DynMan dynMan;
  Slot slot{dynMan};
  DataNode* harbour = nullptr;
};

// The file name is the race's settings folder plus the session kind. KestrelRidge in session 4
// gives the folder Kestrel and the qualifying kind, hence Kestrel.qual.svm.
TEST_F(SetupManagerTest, SessionKindsNameTheFilesInTheCarsFolder) {
  Touch(base + "Vehicles/GT/Kestrel.qual.svm");
  Touch(base + "Vehicles/GT/Kestrel.race.svm");
  struct Case {
    const char* track;
    std::int32_t sessionType;
    const char* file;
  };
  const Case cases[] = {
      {"KestrelRidge", 4, "Kestrel.qual.svm"},  // practice 4 takes the qualifying setup
      {"KestrelRidge", 5, "Kestrel.qual.svm"},
      {"KestrelRidge", 9, "Kestrel.race.svm"},  // warm-up takes the race setup
      {"KestrelRidge", 0, "Kestrel.race.svm"},
      {"KestrelNight", 3, "Kestrel.qual.svm"},  // the shared settings folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.track) + " " + std::to_string(c.sessionType));
    OnTrack(c.track, c.sessionType);
    // Only the end of the path is compared, so the case does not depend on the temporary folder in
    // front of it.
    EXPECT_TRUE(StrIEndsWith(SessionPath().c_str(), c.file)) << SessionPath();
  }
  // Without a kind of its own, the folder's plain setup.
  std::filesystem::remove(base + "Vehicles/GT/Kestrel.qual.svm");
  // Kestrel.race.svm still exists at this point. Session 5 must therefore fall back to the plain
  // file and not to the setup of the other kind.
  Touch(base + "Vehicles/GT/Kestrel.svm");
  OnTrack("KestrelRidge", 5);
  EXPECT_TRUE(StrIEndsWith(SessionPath().c_str(), "Kestrel.svm")) << SessionPath();
}

// Setups named in the race's own data are relative to the user-data folder. The nodes are added
// one at a time, and the steps depend on each other because earlier nodes stay in place.
TEST_F(SetupManagerTest, SeasonRaceSetupsStayInsideTheUserData) {
  OnTrack("PortHalloran", 10);
  EXPECT_EQ(SessionPath(), "");
  dataTree.AddChild("SettingsCopy", "Setups\\Harbour.svm", "test", harbour);
  // The backslash in the data comes out as a forward slash, and the name is joined to SaveDir. The
  // file need not exist: none is created here.
  EXPECT_EQ(SessionPath(), config.SaveDir + "Setups/Harbour.svm");
  dataTree.AddChild("SettingsAIQual", "Setups\\HarbourQual.svm", "test", harbour);
  // A qualifying setup does not affect session 10; it is taken only once the session type becomes
  // 6 below.
  EXPECT_EQ(SessionPath(), config.SaveDir + "Setups/Harbour.svm");
  game.sessionType = 6;
  EXPECT_EQ(SessionPath(), config.SaveDir + "Setups/HarbourQual.svm");
  // Two steps up from UserData end above the base folder, so the name is refused. SettingsCopy is
  // still there with a good path, so the empty result also shows that a refused SettingsAI does
  // not fall back to it.
  dataTree.AddChild("SettingsAI", "..\\..\\outside.svm", "test", harbour);
  game.sessionType = 10;
  EXPECT_EQ(SessionPath(), "");
  EXPECT_TRUE(TracedPart("leaves the user-data folder"));
}

TEST_F(SetupManagerTest, FavouritesChosenByTrackClassAndSessionKind) {
  const std::string race = base + "race.svm", qual = base + "qual.svm", other = base + "other.svm";
  for (const std::string& file : {race, qual, other}) Touch(file);
  std::vector<AutoLoadEntry>& entries = TheSetupManager().Entries();
  // The entries are put in directly and the list is marked as loaded, so the test needs no
  // favourites file.
  TheSetupManager().entriesLoaded = true;
  // The order matters. In session 5 the first entry fits the track and the kind but not the class
  // GTM, the second has kind 10, and only the third fits on all three. Session 11 counts as kind
  // 10 and so reaches the second.
  entries = {{"Kestrel", "Other Class", 5, other}, {"Kestrel", "", 10, race}, {"Kestrel", "GTM", 5, qual}};
  std::string path;
  OnTrack("KestrelRidge", 5);
  ASSERT_TRUE(TheSetupManager().FindFixedSetup(slot, path));
  EXPECT_EQ(path, qual);
  OnTrack("KestrelRidge", 11);
  ASSERT_TRUE(TheSetupManager().FindFixedSetup(slot, path));
  EXPECT_EQ(path, race);  // the empty class fits every car
  OnTrack("PortHalloran", 11);
  EXPECT_FALSE(TheSetupManager().FindFixedSetup(slot, path));

  // A favourite whose file is gone is dropped when it is chosen.
  std::filesystem::remove(race);
  OnTrack("KestrelRidge", 11);
  EXPECT_FALSE(TheSetupManager().FindFixedSetup(slot, path));
  // entries refers to the manager's own list, so the drop from three to two shows that the lookup
  // itself removed the dead favourite.
  EXPECT_EQ(entries.size(), 2u);
}

TEST_F(SetupManagerTest, FavouritesFileReadsBackWhatWasWritten) {
  FavoriteSetupList list;
  // The blanks in the class and in the file name, and the empty class, test that the quoting
  // survives a round trip.
  list.entries = {{"Kestrel", "GTM Meridian Base", 5, base + "a b.svm"}, {"Harbour", "", 10, base + "h.svm"}};
  const std::string folder = base + "UserData/Ada/";
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(list.Save(folder));
  const std::string text = ReadWholeFile(folder + FavoriteSetupList::kFileName);
  EXPECT_EQ(text.rfind("//[[Kv", 0), 0u);
  EXPECT_NE(text.find("AutoLoadEntry\n{\n  Track=\"Kestrel\"\n  Classes=\"GTM Meridian Base\"\n"
                      "  Session=5 // not currently used\n  File=\"" + base + "a b.svm\"\n}\n\n"),
            std::string::npos)
      << text;
  FavoriteSetupList read;
  read.Load(folder);
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.entries[0].Classes, "GTM Meridian Base");
  EXPECT_EQ(read.entries[0].Session, 5);
  EXPECT_EQ(read.entries[1].File, base + "h.svm");

  // Hand-written: any case, a trailing blank in the classes, unknown lines.
  const std::vector<AutoLoadEntry> parsed = FavoriteSetupList::Parse(
      "autoloadentry\r\n{\r\n  Track=\"T\"\r\n  Colour=red\r\n  Classes=\"GTM \"\r\n}\r\nstray=1\n");
  // The lower-case block name is accepted, the Colour line is skipped, and the stray line after
  // the closing brace does not start a second entry.
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed[0].Classes, "GTM");
  // The text has no Session line, so the entry keeps the default of 10, the race kind.
  EXPECT_EQ(parsed[0].Session, 10);
}

TEST_F(SetupManagerTest, LabelsAndImposedSetups) {
  const std::string folder = SetupManager::SetupFolder();
  // Inside the setup folder the label keeps the subfolder and loses the extension. Outside it only
  // the bare file name is left, and an empty path stands for the factory defaults.
  EXPECT_EQ(SetupDisplayName(folder + "Track1\\Quali.svm", folder), "Track1\\Quali");
  EXPECT_EQ(SetupDisplayName(base + "elsewhere\\Fast.svm", folder), "Fast");
  EXPECT_EQ(SetupDisplayName("", folder), "<Factory Defaults>");

  FakeGarageSession session;
  LinkRegistration<GarageSession> sessionLink{session};
  // This is a reference to the linked garage car's setup, so what SelectSetup loads below shows up
  // here.
  VehicleSetup& garage = Linked<GarageCar>().setup;
  garage.Reset();
  garage.changed = false;
  TheSetupManager().loadedName = folder + "Track1\\Quali.svm";
  // A null pointer is accepted when the caller does not want the changed flag. The asterisk
  // follows garage.changed in either case.
  EXPECT_EQ(TheSetupManager().GetLoadedSetupLabel(nullptr), "Track1\\Quali");
  garage.changed = true;
  bool changed = false;
  EXPECT_EQ(TheSetupManager().GetLoadedSetupLabel(&changed), "Track1\\Quali*");
  EXPECT_TRUE(changed);
  garage.changed = false;

  // A server's fixed setup: the garage takes it, names no file, and the label says so.
  VehicleSetup sent;
  sent.Notes = "server";
  session.fixedSetup.resize(395);
  ASSERT_GT(sent.Pack(session.fixedSetup.data(), 395), 0);
  // The value 16 is what garageRestrictionMask must hold after the selection. TearDown frees the
  // mask again.
  playerFile.freeSettings[kModeCurrent].value = 16;
  TheSetupManager().SelectSetup(slot, true, true);
  EXPECT_EQ(TheSetupManager().loadedName, "");
  EXPECT_EQ(garage.Notes, "server");
  EXPECT_EQ(garageRestrictionMask, 16);
  EXPECT_EQ(TheSetupManager().GetLoadedSetupLabel(nullptr), "<Fixed Setup>");
  // A fixed setup takes precedence over parc ferme: the label changes only once the server's setup
  // is cleared.
  session.parcFermeMode = 1;
  EXPECT_EQ(TheSetupManager().GetLoadedSetupLabel(nullptr), "<Fixed Setup>");
  session.fixedSetup.clear();
  EXPECT_EQ(TheSetupManager().GetLoadedSetupLabel(nullptr), "<Parc Ferme>");
}

TEST_F(SetupManagerTest, ParcFermeFuelTakesTheSentShare) {
  FakeGarageSession session;
  session.parcFermeFuel = 1;
  LinkRegistration<GarageSession> sessionLink{session};
  VehicleSetup& garage = Linked<GarageCar>().setup;
  garage.Reset();
  GarageValue& fuel = garage.General(VehicleSetup::kFuel);
  fuel.Min = 10.0;
  fuel.Step = 2.0;
  // The top value is 10 + 45 * 2 = 100, since a count of 46 means settings 0 to 45.
  fuel.Count = 46;  // 10 to 100 litres

  VehicleSetup sent;
  SetupManager::ImposedSetup message;
  // The payload is a 10-byte head followed by the packed setup, which is why Pack writes at offset
  // 10. The head's first two bytes hold the fuel share, low byte first: 0x00, 0x80 is 0x8000.
  message.payload.resize(10 + 385);
  message.payload[0] = 0x00;  // 32768 of 65535: half the top fuel, 50 litres
  message.payload[1] = 0x80;
  ASSERT_GT(sent.Pack(message.payload.data() + 10, 385), 0);
  EXPECT_EQ(TheSetupManager().LoadSetup(TheSetupManager().TempGaragePath(), false, &message, true, &slot), 0);
  // The share gives 100 * 32768 / 65535, just over 50. The value lands on the step grid at setting
  // 20, since 10 + 20 * 2 = 50, so the exact comparison holds.
  EXPECT_EQ(fuel.Value(), 50.0);

  // Without the race's setting the fuel stays as sent.
  session.parcFermeFuel = -1;
  // The message still carries its share, but ScoringSetting now returns false, so the share is
  // ignored and the packed setting 0 replaces the 20 left by the first load.
  EXPECT_EQ(TheSetupManager().LoadSetup(TheSetupManager().TempGaragePath(), false, &message, true, &slot), 0);
  EXPECT_EQ(fuel.Setting, 0);
}

TEST(SetupNamesTest, TitleCaseAndKinds) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A letter is raised at the start and after anything that is not a letter, be it a blank,
  // underscore, digit or apostrophe. Other letters are lowered.
  for (const Case& c : {Case{"kestrel ridge", "Kestrel Ridge"}, Case{"PORT_HALLORAN2x", "Port_Halloran2X"},
                        Case{"", ""}, Case{"o'neil", "O'Neil"}}) {
    EXPECT_EQ(TitleCase(c.in), c.out);
  }
  // Sessions 3 to 8 give 5 and the others up to 13 give 10, the same two numbers that the
  // favourites store as their Session.
  for (std::int32_t type = 0; type <= 13; ++type) {
    EXPECT_EQ(SessionSetupKind(type), type >= 3 && type <= 8 ? 5 : 10) << type;
  }
}

}  // namespace
