/*
 * Checks how the text of a vehicle file becomes a VehicleEntry, and which faults make the reader
 * refuse the vehicle. Most tests go through the fixture's Read, which puts a file on disk, points
 * the entry at it and reads it; 0 means the vehicle is usable and -1 that it is dropped. Reasons
 * for a refusal are looked for in the trace messages. Set-up writes shared companion files, so a
 * test can vary one line and leave the other references intact. The last test also depends on a
 * static upgrade reader and a global counter, which it sets before its first read.
 */
#include "profile/content/vehicleentry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "contentfixture.h"
#include "foundation/base/link.h"
#include "platform/paths.h"
#include "profile/content/findmodfile.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehiclescancontext.h"

namespace {

class VehicleEntryTest : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    WriteSharedCompanions();
  }
  // Writes a vehicle file below the vehicles folder and reads it as the list would.
  int Read(VehicleEntry& entry, const std::string& belowVehicles, const std::string& text, const char* filter = "*",
           VehicleScanContext* context = nullptr) const {
    // The file has to exist and fileName has to be set before entry.Read runs, because the entry
    // takes no path argument and finds its file through fileName. Tests use the same fileName
    // afterwards to build the expected messages.
    Write(Vehicles(belowVehicles), text);
    entry.fileName = VehicleKey(belowVehicles);
    return entry.Read(filter, context);
  }
};

TEST_F(VehicleEntryTest, FieldsReadFromTheVehicleFile) {
  struct Case {
    const char* label;
    std::string lines;
    std::function<void(const VehicleEntry&)> check;
  };
  // Two expectations need working out. "b, A,c a" splits at commas and blanks into b, A, c, a;
  // sorting without regard to case makes A and a equal, so they keep file order and give "A a b
  // c". Number "12345" gives the description "#1234 Blue", since the default text takes four
  // characters of the number.
  const Case cases[] = {
      {"category defaults to Misc and gets the team", "Team=\"Red\"\n",
       [](const VehicleEntry& e) {
         // The team is appended to the category after a comma, but CategoryLeaf answers the last
         // part before it. Without a PitGroup line the pit group takes the team's name as well.
         EXPECT_EQ(e.category, "Misc,Red");
         EXPECT_EQ(e.CategoryLeaf(), "Misc");
         EXPECT_EQ(e.pitGroup, "Red");
       }},
      {"category leaf is the declared category's last part", "Category=\"GT,GT2\"\nTeam=\"Blue\"\n",
       [](const VehicleEntry& e) {
         EXPECT_EQ(e.category, "GT,GT2,Blue");
         EXPECT_EQ(e.CategoryLeaf(), "GT2");
       }},
      {"class words sorted ignoring case, equal words in file order", "Classes=\"b, A,c a\"\n",
       [](const VehicleEntry& e) { EXPECT_EQ(e.classes, "A a b c"); }},
      {"description defaults to number and team", "Number=\"12345\"\nTeam=\"Blue\"\n",
       [](const VehicleEntry& e) { EXPECT_EQ(e.description, "#1234 Blue"); }},
      {"driver 1 overwrites the plain driver key", "Driver=\"Ann Vale\"\nDriver1=\"Bea Moss\"\nDriver2=\"Cy Rowe\"\n",
       [](const VehicleEntry& e) {
         // Driver and Driver1 both fill index 0, so the later line wins; Driver2 goes to index 1.
         EXPECT_EQ(e.drivers[0], "Bea Moss");
         EXPECT_EQ(e.drivers[1], "Cy Rowe");
       }},
      {"colour packs as 0xFFRRGGBB", "Color=(255,0,0)\n",
       [](const VehicleEntry& e) { EXPECT_EQ(e.color, 0xFFFF0000u); }},
      {"colour needs three numbers", "Color=(255,0)\n", [](const VehicleEntry& e) { EXPECT_EQ(e.color, 0xFFFFFFFFu); }},
      {"a pit group read first stays", "PitGroup=\"Pits\"\nTeam=\"Red\"\n",
       [](const VehicleEntry& e) { EXPECT_EQ(e.pitGroup, "Pits"); }},
      {"long texts are cut to their width", "Team=\"" + std::string(100, 't') + "\"\nNumber=\"123456789\"\n",
       [](const VehicleEntry& e) {
         // The team keeps 63 characters and the number 7. The category is built from the team
         // after the cut: 4 for "Misc", 1 for the comma and 63 for the team, 68 in all.
         EXPECT_EQ(e.team, std::string(63, 't'));
         EXPECT_EQ(e.number, "1234567");
         EXPECT_EQ(e.category.size(), 4u + 1 + 63);
       }},
      {"extras and their texture stages", "Extra3=\"wing.dds\"\nExtra3TexStage=2\nExtra10=\"none\"\n",
       [](const VehicleEntry& e) {
         // The number inside the key is the index, so Extra3 and Extra3TexStage meet at index 3. A
         // stage that is not given stays 0.
         EXPECT_EQ(e.extras[3], "wing.dds");
         EXPECT_EQ(e.extraTexStages[3], 2);
         EXPECT_EQ(e.extraTexStages[0], 0);
       }},
      {"track liveries", "TrackLivery=\"Kestrel Ridge ,, Blue Stripe \"\nTrackLivery=\"Port,Gold\"\n",
       [](const VehicleEntry& e) {
         // Only the first comma splits the value, and both halves lose their outer blanks.
         // "Kestrel Ridge ,, Blue Stripe " therefore gives the caption "Kestrel Ridge" and the
         // file ", Blue Stripe", with the second comma kept. Repeated lines add up instead of
         // replacing each other.
         ASSERT_EQ(e.trackLiveries.size(), 2u);
         EXPECT_EQ(e.trackLiveries[0].caption, "Kestrel Ridge");
         EXPECT_EQ(e.trackLiveries[0].file, ", Blue Stripe");
         EXPECT_EQ(e.trackLiveries[1].file, "Gold");
       }},
      {"prices not given come from the upgrade list (empty here)", "BaseVehiclePrice=25000\n",
       [](const VehicleEntry& e) {
         EXPECT_EQ(e.baseVehiclePrice, 25000);
         EXPECT_EQ(e.unlockExperience, -1);  // not given anywhere
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    VehicleEntry entry;
    // The counter gives each case a folder of its own (Case0, Case1 and so on), so no case sees
    // the file of another. ASSERT ends the test when a read fails, which keeps the check from
    // running on a half-filled entry.
    ASSERT_EQ(Read(entry, "Case" + std::to_string(n++) + "/Car.veh", VehicleText(c.lines)), 0);
    c.check(entry);
  }
}

TEST_F(VehicleEntryTest, TrackLiveryWithoutCommaIsReported) {
  VehicleEntry entry;
  // A livery line in the wrong form costs the vehicle that livery only: the read still answers 0
  // and the mistake shows up in the trace.
  ASSERT_EQ(Read(entry, "Car/Car.veh", VehicleText("TrackLivery=\"Kestrel Ridge\"\n")), 0);
  EXPECT_TRUE(entry.trackLiveries.empty());
  EXPECT_TRUE(Traced("Format is: TrackLivery=\"<trackname>,<liveryname>\" in file \"" + entry.fileName + "\""));
}

TEST_F(VehicleEntryTest, EveryImportantCompanionMustBeFound) {
  struct Case {
    const char* label;
    // The whole file text, not lines added to a usable one, because most cases have to leave out
    // or misname a reference that VehicleText would supply.
    std::string text;
    std::string message;  // one line it must write
  };
  // Each case breaks one reference and keeps the others valid, so the failure can come from
  // nowhere else. Missing files are reported in capitals with the extension filled in:
  // "HDVehicle=gone" becomes GONE.HDV. The empty message marks the case that is checked for the
  // general refusal line alone.
  const Case cases[] = {
      {"no physics file", "Classes=GTM\nHeadPhysics=head.ini\nSounds=car.sfx\nGraphics=car.gen\n",
       "Couldn't find cam file or load cam file default.cam for vehicle "},
      {"physics file missing", "Classes=GTM\nHDVehicle=gone\nHeadPhysics=head.ini\nSounds=car.sfx\nGraphics=car.gen\n",
       "Could not find GONE.HDV"},
      {"no head physics", "Classes=GTM\nHDVehicle=shared.hdv\nSounds=car.sfx\nGraphics=car.gen\n", ""},
      {"sounds missing", "Classes=GTM\nHDVehicle=shared.hdv\nHeadPhysics=head.ini\nSounds=quiet\nGraphics=car.gen\n",
       "Could not find QUIET.SFX"},
      {"graphics missing", "Classes=GTM\nHDVehicle=shared.hdv\nHeadPhysics=head.ini\nSounds=car.sfx\nGraphics=ghost\n",
       "Could not find GHOST.GEN"},
      {"camera file missing", VehicleText("Cameras=blind\n"), "Could not find BLIND.CAM"},
      {"archive of the graphics file missing", VehicleText("Graphics=archived.gen\n"), "Could not find BODY.MAS"},
  };
  // This graphics file does exist, so its own look-up succeeds and the failure comes one step
  // later, at the archive it names: "body" is looked for as BODY.MAS.
  Write(Vehicles("archived.gen"), "MASFile=body\n");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    VehicleEntry entry;
    EXPECT_EQ(Read(entry, "Bad" + std::to_string(n++) + "/Car.veh", c.text), -1);
    EXPECT_TRUE(
        Traced("Not using vehicle " + entry.fileName + " because one or more important references could not be found"));
    if (!c.message.empty()) {
      // A message ending in a blank is a beginning that the vehicle's file name completes. It
      // can't stand in the table, since the name is known only once Read has set it.
      const std::string expected = c.message.back() == ' ' ? c.message + entry.fileName : c.message;
      EXPECT_TRUE(Traced(expected)) << expected;
    }
  }
}

TEST_F(VehicleEntryTest, PhysicsFileReferencesMustBeFound) {
  // The physics file is found beside the vehicle, but both files it names are missing. TireBrand
  // is looked up with .TBC and DamageFile with .INI, and the search stops at the first miss, so
  // just one of them is reported.
  Write(Vehicles("Own/broken.hdv"), "[GENERAL]\nTireBrand=nowhere\nDamageFile=gone\n");
  VehicleEntry entry;
  EXPECT_EQ(Read(entry, "Own/Car.veh", VehicleText("HDVehicle=broken\n")), -1);
  EXPECT_TRUE(Traced("Could not find NOWHERE.TBC"));
  EXPECT_FALSE(Traced("Could not find GONE.INI"));  // no look-up after the first failure
  EXPECT_TRUE(Traced("May have failed to find HDV references for " + entry.hdvFile));
}

TEST_F(VehicleEntryTest, ClassesThatFailTheFilterDropTheVehicleSilently) {
  VehicleEntry entry;
  // The file is complete and only its class LMP misses the filter GTM. The answer is the same -1
  // as for a broken vehicle, so the empty trace is what tells the two apart.
  EXPECT_EQ(Read(entry, "Car/Car.veh", VehicleText("Classes=\"LMP\"\n"), "GTM"), -1);
  EXPECT_TRUE(TraceMessages().empty());
}

TEST_F(VehicleEntryTest, CompanionsAreLookedUpFromTheVehicleFolderUpToTheVehiclesFolder) {
  // The files sit at different heights around the start folder Series/Team: in it, one level up,
  // in a side folder, and above the vehicles folder. The search may climb as far as the vehicles
  // folder, so the last two must stay out of reach although they exist.
  Write(Vehicles("Series/Team/own.cam"), "");
  Write(Vehicles("Series/series.sfx"), "");
  Write(Vehicles("common/shared.gen"), "");
  Write("GameData/above.ini", "");
  Write("outside.ini", "");
  const std::string vehicleFolder = VehicleKey("Series\\Team\\");
  // Declared before its registration, the recorder is destroyed after it, so the link does not
  // outlast the object it refers to.
  RecordingServices services;
  LinkRegistration<ContentServices> servicesLink{services};

  struct Case {
    const char* name;
    const char* extension;
    // When false, FindModFile gets a null start folder. A bare name is then found even in a
    // subfolder: shared.gen turns up in common, which lies on no upward path from Series/Team.
    bool fromVehicleFolder;
    std::string found;  // below the temporary folder; "" when not found
  };
  // The extension is added only to a name that has none, so head.ini is found in spite of ".X".
  // From Series\Team three steps up lead to GameData, where above.ini really lies, and four lead
  // to outside.ini; both must still be answered with -1.
  const Case cases[] = {
      {"own", ".CAM", true, "GameData/Vehicles/Series/Team/own.cam"},
      {"SERIES", ".SFX", true, "GameData/Vehicles/Series/series.sfx"},
      {"head.ini", ".X", true, "GameData/Vehicles/head.ini"},
      {"above", ".INI", true, ""},
      {"..\\..\\..\\above.ini", ".INI", true, ""},
      {"../../../../outside.ini", ".INI", true, ""},
      {"car.sfx", ".SFX", false, "GameData/Vehicles/car.sfx"},
      {"shared.gen", ".GEN", false, "GameData/Vehicles/common/shared.gen"},
      {"", ".INI", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A marker value, to show that a failed look-up leaves the caller's string alone.
    std::string result = "unchanged";
    const int answer =
        FindModFile(c.name, c.extension, c.fromVehicleFolder ? vehicleFolder.c_str() : nullptr, result, true);
    EXPECT_EQ(answer, c.found.empty() ? -1 : 0);
    if (c.found.empty()) {
      EXPECT_EQ(result, "unchanged");
    } else {
      // Compares the files themselves, not the spelling of the paths, which may differ in case or
      // separators.
      EXPECT_TRUE(std::filesystem::equivalent(platform::ResolvePath(result), root / c.found)) << result;
    }
  }
  // The absolute form of an existing file is refused too.
  std::string result;
  EXPECT_EQ(FindModFile((root / "outside.ini").c_str(), ".INI", vehicleFolder.c_str(), result, false), -1);
  EXPECT_TRUE(Traced("Could not find above.INI"));
  // An empty name fails without a message; otherwise the trace would hold the bare extension.
  EXPECT_FALSE(Traced("Could not find .INI"));
  EXPECT_FALSE(services.requested.empty());
}

TEST_F(VehicleEntryTest, CamerasAreReadOrSharedWithTheFirstListedVehicleOfTheFile) {
  // Two cameras have names with fields of their own and 34 more go to otherCameras, to run into
  // its limit. The first ones are kept: index 31 still holds Extra31 with FLAGS1=31. Names and
  // keys come out in capitals.
  std::string cameras = "LocalCam=NoseCam\n{\n  Size=(0.5,0.5)\n}\nLocalCam=TVCockpit\n{\n}\n";
  for (int i = 0; i < 34; ++i)
    cameras += "LocalCam=Extra" + std::to_string(i) + "\n{\n  Flags1=" + std::to_string(i) + "\n}\n";
  Write(Vehicles("Team/team.cam"), cameras);

  VehicleScanContext context;
  context.IndexFolder(config.VehiclesDir);
  VehicleEntry first;
  ASSERT_EQ(Read(first, "Team/First.veh", VehicleText("Cameras=team\n"), "*", &context), 0);
  EXPECT_EQ(first.noseCamera.settings, (std::vector<std::string>{"SIZE=(0.5,0.5)"}));
  EXPECT_EQ(first.tvCockpitCamera.name, "TVCOCKPIT");
  EXPECT_TRUE(first.cockpitCamera.settings.empty());
  ASSERT_EQ(first.otherCameras.size(), VehicleEntry::kMaxOtherCameras);
  EXPECT_EQ(first.otherCameras[31].settings, (std::vector<std::string>{"FLAGS1=31"}));
  // Only a vehicle handed to the context can lend its cameras to a later one. The camera file is
  // rewritten right after this, so a second read of it would show up as SIZE=(9,9).
  context.AddListed(first);

  // The second vehicle of the same camera file copies the first one's cameras.
  Write(Vehicles("Team/team.cam"), "LocalCam=NoseCam\n{\n  Size=(9,9)\n}\n");
  VehicleEntry second;
  // The first vehicle wrote "team" and this one writes "team.cam". Sharing still works, so it must
  // go by the file found and not by the text of the line.
  ASSERT_EQ(Read(second, "Team/Second.veh", VehicleText("Cameras=team.cam\n"), "*", &context), 0);
  EXPECT_EQ(second.noseCamera.settings, first.noseCamera.settings);
  EXPECT_EQ(second.otherCameras.size(), first.otherCameras.size());

  // Without a Cameras line the vehicle takes the nearest default.cam.
  VehicleEntry plain;
  ASSERT_EQ(Read(plain, "Other/Plain.veh", VehicleText("")), 0);
  EXPECT_EQ(plain.cockpitCamera.settings, (std::vector<std::string>{"SIZE=(1.0,1.0)"}));
  EXPECT_EQ(plain.otherCameras.size(), 1u);
  EXPECT_EQ(plain.otherCameras[0].name, "BUMPER");
}

TEST_F(VehicleEntryTest, SkinsAreTheVehiclesImagesSortedByFile) {
  // An image counts if it bears the vehicle's name, in whatever subfolder (Misc/car.tga), or if it
  // lies in a folder called Skins or the vehicle's name plus Skins, at any depth here.
  // Car/other.dds meets neither condition, car.dds.dds is not the vehicle's name, and notes.txt is
  // no image.
  for (const char* file : {"Car/car.dds", "Car/other.dds", "Car/Skins/other.dds", "Car/CARSkins/second.TGA",
                           "Car/Deep/Skins/deep.bmp", "Car/car.dds.dds", "Car/Misc/car.tga", "Car/notes.txt"}) {
    Write(Vehicles(file), "image");
  }
  // A text file named like the image describes it: Description becomes the caption and Painter its
  // own field, while other lines are kept with the key in capitals. Skins without such a file are
  // captioned with their file name, without folder and extension.
  Write(Vehicles("Car/car.txt"), "Description=\"Gloss Red\"\nPainter=\"Ida Kerr\"\nNumber=7\n");
  VehicleEntry entry;
  ASSERT_EQ(Read(entry, "Car/CAR.VEH", VehicleText("")), 0);
  std::vector<std::string> files, captions;
  for (const SkinEntry& skin : entry.skins) {
    files.push_back(skin.file);
    captions.push_back(skin.caption);
  }
  // The order ignores case: car.dds comes before CARSkins because the dot sorts before the S. A
  // plain byte comparison would put the capitals first.
  EXPECT_EQ(files, (std::vector<std::string>{"car.dds", "CARSkins\\second.TGA", "Deep\\Skins\\deep.bmp",
                                             "Misc\\car.tga", "Skins\\other.dds"}));
  EXPECT_EQ(captions, (std::vector<std::string>{"Gloss Red", "second", "deep", "car", "other"}));
  EXPECT_EQ(entry.skins[0].painter, "Ida Kerr");
  EXPECT_EQ(entry.skins[0].lines, (std::vector<std::string>{"NUMBER=7"}));
}

TEST_F(VehicleEntryTest, SpinnerFallsBackToTheGraphicsFile) {
  VehicleEntry entry;
  // A missing spinner file is no reason to refuse the vehicle, unlike a missing graphics file, so
  // the read still answers 0.
  ASSERT_EQ(Read(entry, "Car/Car.veh", VehicleText("Spinner=whirl\n")), 0);
  EXPECT_EQ(entry.spinnerFile, entry.graphicsFile);
  EXPECT_TRUE(Traced("Could not find special spinner GEN file WHIRL, defaulting to normal GEN file CAR.GEN"));
}

TEST_F(VehicleEntryTest, ReadKeyTakesTheFirstLineThatHasTheKey) {
  VehicleEntry entry;
  ASSERT_EQ(Read(entry, "Car/Car.veh", VehicleText("Engine=\"V8 4.0\"\nEngine=\"V6\"\n")), 0);
  // The result of ReadKey tells whether the file could be read, not whether the key is in it. An
  // unknown key still answers true and empties the value, which the old text here makes visible; a
  // file that is gone answers false.
  std::string value = "old";
  EXPECT_TRUE(entry.ReadKey("ENGINE", value));
  EXPECT_EQ(value, "V8 4.0");
  EXPECT_TRUE(entry.ReadKey("Unknown", value));
  EXPECT_EQ(value, "");
  entry.fileName += ".gone";
  EXPECT_FALSE(entry.ReadKey("Engine", value));
}

// An upgrade list reader for the tests: classes Base (score 0) and Evo (10),
// one type Engine whose level 1 counts 10 towards the class.
int upgradeFilesRead = 0;
// Ignores the path and always reports success, so the list is the same whatever the file holds.
// The counter shows whether a second vehicle caused a second read.
bool ReadTestUpgrades(const char*, UpgradeList& list) {
  ++upgradeFilesRead;
  UpgradeType engine;
  engine.name = "Engine";
  engine.levels.resize(2);
  engine.levels[1].price = 5000;
  engine.levels[1].classScore = 10;
  list.types.push_back(engine);
  list.classes.resize(2);
  list.classes[0].name = "Base";
  list.classes[0].MaxScoreForClass = 0;
  list.classes[1].name = "Evo";
  list.classes[1].MaxScoreForClass = 10;
  // The selection that a vehicle with AIUpgradeClass=evo receives as its aiUpgrades.
  list.classes[1].aiSelection.SetLevel("Engine", 1);
  list.baseVehiclePrice = 40000;
  return true;
}

TEST_F(VehicleEntryTest, UpgradeListsAreSharedAndNameTheClasses) {
  upgradeFilesRead = 0;
  // The reader must be in place before the first vehicle with an Upgrades line is read. It is
  // taken out again after the second, as the checks that follow work on lists already loaded.
  UpgradeList::SetReader(&ReadTestUpgrades);
  Write(Vehicles("upgrades.ini"), "// upgrades\n");
  VehicleEntry first, second;
  ASSERT_EQ(Read(first, "A/A.veh", VehicleText("Upgrades=upgrades\nAIUpgradeClass=evo\nClasses=\"Base GTM NO_AI\"\n")),
            0);
  // "upgrades" and "UPGRADES.INI" lead to the same file, so both entries must point to one list
  // and the reader runs once. The price in this vehicle's own file wins over the 40000 from the
  // list.
  ASSERT_EQ(Read(second, "B/B.veh", VehicleText("Upgrades=UPGRADES.INI\nBaseVehiclePrice=1\n")), 0);
  UpgradeList::SetReader(nullptr);

  ASSERT_NE(first.upgradeList, nullptr);
  EXPECT_EQ(first.upgradeList, second.upgradeList);
  EXPECT_EQ(upgradeFilesRead, 1);
  EXPECT_EQ(first.baseVehiclePrice, 40000);
  EXPECT_EQ(second.baseVehiclePrice, 1);
  EXPECT_EQ(first.aiUpgrades.GetLevel("engine"), 1);

  // Engine level 1 scores 10, which is the limit of Evo, so this selection belongs to that class.
  // The file's words are "Base GTM NO_AI": names of upgrade classes are taken out and the class
  // reached is added at the end, giving "GTM Evo". Without a selection no class is added. Passing
  // true as the second argument also drops NO_AI.
  UpgradeSelection tuned;
  tuned.SetLevel("Engine", 1);
  first.ParseClasses(&tuned, true);
  EXPECT_EQ(first.classSet, "GTM Evo");
  EXPECT_EQ(first.ClassText(), "GTM Evo");
  first.ParseClasses(nullptr, false);
  EXPECT_EQ(first.classSet, "GTM NO_AI");
  first.ParseClasses(nullptr, true);
  EXPECT_EQ(first.classSet, "GTM");

  // The class for records is the upgrade class reached; with no selection it is the category leaf,
  // and a displayClassOverride in the list given goes before the score.
  EXPECT_EQ(first.RecordClass(&tuned, first.upgradeList), "Evo");
  EXPECT_EQ(first.RecordClass(nullptr, first.upgradeList), first.CategoryLeaf());
  UpgradeList custom;
  custom.displayClassOverride = "Cup";
  EXPECT_EQ(first.RecordClass(&tuned, &custom), "Cup");
}

}  // namespace
