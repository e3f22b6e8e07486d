// The sky box and clouds: texture names of a chosen picture, the clouds'
// fades, the cloud lists' limit, and the names a client takes from the host.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/config.h"
#include "foundation/archives/maswriter.h"
#include "foundation/messages/vehiclemessage.h"
#include "world/weather/skyclouds.h"
#include "weatherfixture.h"

namespace {

// Checks how the sky picks, names and fades its cloud textures, using a small picture archive
// written to a temporary folder. The constructor points the tracks folder at that archive and
// makes the game a client; the destructor puts the folder setting back. Names builds the record a
// client receives, and ReceiveNames checks its contents against the archive before taking them.
// Names meant for another session wait until Update sees that session running.
class SkyCloudsTest : public WeatherFixture {
 protected:
  SkyCloudsTest() {
    folder_ = std::filesystem::temp_directory_path() / "velora-sky-test";
    std::filesystem::create_directories(folder_);
    MASWriter archive;
    // Two cloud pictures, one rain picture and one that is neither, so a choice by the host can be
    // told from a wrong pick.
    for (const char* name : {"CLOUDS1.DDS", "CLOUDS2B.DDS", "CLOUDR1.DDS", "LOGOTEAM.BMP"})
      archive.Add(name, "picture", false);
    EXPECT_TRUE(archive.Write((folder_ / "LOGOMAP.MAS").string()));
    // The configuration outlives the fixture, so later tests would look in this folder if the old
    // value were lost.
    keptTracks_ = config.TracksDir;
    config.TracksDir = folder_.string() + "/";
    game.networkRole = 2;  // a client
  }
  ~SkyCloudsTest() override { config.TracksDir = keptTracks_; }

  // A names record as the host sends it, with the given payload.
  static VehicleMessage Names(std::string_view payload, std::int32_t sessionType) {
    VehicleMessage record;
    record.header = VehicleMessage::MakeHeader(1, 3, 5, static_cast<int>(payload.size()), 255, sessionType);
    // Copies by length and not up to a terminator, because the payload holds two names separated
    // by a zero byte.
    for (std::size_t i = 0; i < payload.size(); ++i) record.WriteU8(i, static_cast<std::uint8_t>(payload[i]));
    return record;
  }

  std::filesystem::path folder_;
  std::string keptTracks_;
  SkyClouds sky;
};

TEST(SkyCloudsNamesTest, APictureGivesEachMaterialItsThreeTextures) {
  struct Case {
    const char* file;
    char letter;
    std::array<std::string, 3> textures;
  };
  // For CLOUDS2B the B is dropped before the material's letter is added, giving CLOUDS2A, then the
  // plain CLOUDS2, then the picture itself. CLOUDS7 has no letter to drop, so its last two are
  // equal. A name without extension gets .TGA except in the last place, where it stays as given.
  for (const Case& c : {Case{"CLOUDS2B.DDS", 'A', {"CLOUDS2A.DDS", "CLOUDS2.DDS", "CLOUDS2B.DDS"}},
                        Case{"CLOUDS7.DDS", 'C', {"CLOUDS7C.DDS", "CLOUDS7.DDS", "CLOUDS7.DDS"}},
                        Case{"CLOUDR", 'D', {"CLOUDRD.TGA", "CLOUDR.TGA", "CLOUDR"}}}) {
    EXPECT_EQ(SkyClouds::TextureNames(c.file, c.letter), c.textures) << c.file;
  }
}

TEST(SkyCloudsFadeTest, RainCloudsRollInAndClearCloudsGoOnlyWhenFullyDark) {
  EXPECT_EQ(SkyClouds::RainCloudAlpha(0.75f, 0.0f, true), 127);
  EXPECT_EQ(SkyClouds::RainCloudAlpha(0.75f, 0.5f, true), 254);
  EXPECT_EQ(SkyClouds::RainCloudAlpha(0.75f, 1.0f, true), 254);
  // 0.75 * 255 is 191.25, cut to 191.
  EXPECT_EQ(SkyClouds::RainCloudAlpha(0.75f, 0.0f, false), 191) << "without the blend the layer darkens evenly";
  EXPECT_EQ(SkyClouds::ClearCloudAlpha(0.5f), 254);
  EXPECT_GT(SkyClouds::ClearCloudAlpha(0.99f), 0);
  EXPECT_EQ(SkyClouds::ClearCloudAlpha(1.0f), 0);
}

TEST_F(SkyCloudsTest, TheCloudListsKeep128) {
  scene.clearCount = 300;
  sky.FindInstances();
  EXPECT_EQ(sky.clearClouds.size(), SkyClouds::kMaxListed);
  EXPECT_TRUE(sky.rainClouds.empty());
}

TEST_F(SkyCloudsTest, NamesForTheNextSessionLoadWhenItBegins) {
  game.sessionType = Game::kQualify1;
  // The length is given because a string made from the bare literal would end at the first zero
  // byte.
  sky.ReceiveNames(Names(std::string("CLOUDS2B.DDS\0CLOUDR1.DDS\0", 26), Game::kRace1));
  EXPECT_EQ(sky.cloudsName, "CLOUDS2B.DDS");
  EXPECT_EQ(sky.rainName, "CLOUDR1.DDS");
  EXPECT_EQ(sky.waitingSessionType, Game::kRace1);
  sky.Update(0.0f, 0.0f, false);
  EXPECT_EQ(sky.waitingSessionType, Game::kRace1) << "still qualifying";
  game.sessionType = Game::kRace1;
  sky.Update(0.0f, 0.0f, false);
  EXPECT_EQ(sky.waitingSessionType, -1) << "loaded as the race began";
}

TEST_F(SkyCloudsTest, NamesThatAreNoPlainPicturesOfTheArchiveAreDropped) {
  // A known name set beforehand shows whether a record was dropped.
  sky.cloudsName = "CLOUDS1.DDS";
  struct Case {
    std::string payload;
    const char* why;
  };
  // The first name here is valid and in the archive, yet it is not taken either: a bad second name
  // rejects the whole record.
  for (const Case& c : {Case{std::string("CLOUDS2B.DDS\0CLOUDR1", 20), "the second name runs past the record"},
                        Case{std::string("..\\..\\x.DDS\0CLOUDR1.DDS\0", 24), "a path"},
                        Case{std::string("CLOUDS9.DDS\0CLOUDR1.DDS\0", 24), "not in the archive"},
                        Case{std::string("/etc/passwd\0\0", 13), "an absolute path"}}) {
    // The record carries the current session type, so waiting for a later session cannot be why
    // the name stays.
    sky.ReceiveNames(Names(c.payload, game.sessionType));
    EXPECT_EQ(sky.cloudsName, "CLOUDS1.DDS") << c.why;
  }
}

TEST_F(SkyCloudsTest, TheHostChoosesFromTheArchiveAndSendsTheNames) {
  sky.LoadTextures(true);
  // Either cloud picture may be chosen, while the archive has just one rain picture.
  EXPECT_TRUE(sky.cloudsName == "CLOUDS1.DDS" || sky.cloudsName == "CLOUDS2B.DDS") << sky.cloudsName;
  EXPECT_EQ(sky.rainName, "CLOUDR1.DDS");
  // This folder is never created, so the archive cannot be found in it.
  config.TracksDir = (folder_ / "none").string() + "/";
  const std::string kept = sky.cloudsName;
  sky.LoadTextures(true);
  EXPECT_EQ(sky.cloudsName, kept) << "no archive: nothing changes";
}

}  // namespace
