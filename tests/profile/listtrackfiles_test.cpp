/*
 * Checks whether the track and mod named by a network session are complete on disk. The fixture
 * writes one whole track with its archive and mod file, and answers the session query through
 * RecordingServices. Each test then removes, moves or renames something and calls Check, which
 * gives the overall result together with the number of missing files marked.
 */
#include "profile/content/listtrackfiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "contentfixture.h"
#include "foundation/base/link.h"

namespace {

class ListTrackFilesTest : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    // All files get the same text, the images included, because they only have to exist. CMaps.mas
    // is named but written nowhere, and the track still counts as complete.
    for (const char* file :
         {"KestrelRidge.scn", "KestrelRidge.aiw", "KestrelRidge.cam", "KestrelRidge.gdb", "KestrelRidgeTrack.bmp",
          "KestrelRidgeThmb.bmp", "KestrelRidgeINFO.jpg", "KestrelRidge_LOD.jpg"}) {
      Write(Tracks(std::string("Ridges/KestrelRidge/") + file), "MASFile=CMaps.mas\nMASFile=\"ridge.mas\"\n");
    }
    Write(Tracks("Ridges/ridge.mas"), "");
    // The mod file lies in a subfolder and the session names it in another case; it must be found
    // all the same.
    Write("SKM/Meridian/MeridianGT.skm", "Mod Name = Meridian GT\n");
    services.networkState = 3;
    services.infoArrived = true;
    services.info = SessionContentInfo{"KestrelRidge", "meridiangt.SKM"};
  }
  // The result, with how often the transfer was told of missing files.
  std::pair<bool, int> Check() {
    // Reset here so that each count belongs to one call and does not add up over a test.
    services.trackFilesMarked = 0;
    const bool complete = ListTrackFiles();
    return {complete, services.trackFilesMarked};
  }
  void Remove(const std::string& relative) const { std::filesystem::remove(root / relative); }

  RecordingServices services;
  LinkRegistration<ContentServices> servicesLink{services};
};

TEST_F(ListTrackFilesTest, OutsideASessionOrBeforeItsDescriptionEverythingIsPresent) {
  {
    // The base class's own answers apply inside this block; when the link ends, the recording
    // services answer again.
    ContentServices plain;
    LinkRegistration<ContentServices> plainLink{plain};
    EXPECT_TRUE(ListTrackFiles());
  }
  services.networkState = 0;
  EXPECT_EQ(Check(), std::make_pair(true, 0));
  services.networkState = 3;
  services.infoArrived = false;
  EXPECT_EQ(Check(), std::make_pair(true, 0));
}

TEST_F(ListTrackFilesTest, EachMissingFileIsMarkedAndTheImagesDoNotCount) {
  EXPECT_EQ(Check(), std::make_pair(true, 0));
  Remove(Tracks("Ridges/KestrelRidge/KestrelRidgeThmb.bmp"));
  EXPECT_EQ(Check(), std::make_pair(true, 1));
  Remove(Tracks("Ridges/KestrelRidge/KestrelRidge.cam"));
  // The count is 2 because the thumbnail is still missing; only the camera file makes the result
  // false.
  EXPECT_EQ(Check(), std::make_pair(false, 2));
  Write(Tracks("Ridges/KestrelRidge/KestrelRidge.cam"), "");
  Remove("SKM/Meridian/MeridianGT.skm");
  EXPECT_EQ(Check(), std::make_pair(false, 2));
  Write("SKM/MeridianGT.skm", "");
  // Archives are looked up one level above the track's folder, not inside it.
  std::filesystem::rename(root / Tracks("Ridges/ridge.mas"), root / Tracks("Ridges/KestrelRidge/ridge.mas"));
  EXPECT_EQ(Check(), std::make_pair(false, 2));
  std::filesystem::rename(root / Tracks("Ridges/KestrelRidge/ridge.mas"), root / Tracks("Ridges/ridge.mas"));
  EXPECT_EQ(Check(), std::make_pair(true, 1));
  Remove(Tracks("Ridges/KestrelRidge/KestrelRidge.scn"));
  EXPECT_EQ(Check(), std::make_pair(false, 2));
}

TEST_F(ListTrackFilesTest, SessionNamesMustBePlainFileNames) {
  // This file exists, so the path ..\SKM\other.skm below is refused for its form and not because
  // the mod is missing.
  Write("SKM/other.skm", "");
  for (const char* name : {"..\\KestrelRidge", "*", "Ridges\\KestrelRidge", ""}) {
    services.info.trackName = name;
    EXPECT_FALSE(Check().first) << name;
  }
  services.info = SessionContentInfo{"KestrelRidge", "..\\SKM\\other.skm"};
  EXPECT_FALSE(Check().first);
  Write(Tracks("Ridges/KestrelRidge/KestrelRidge.scn"), "MASFile=..\\..\\ridge.mas\n");
  // Both session names are plain now, so the failure comes from the archive path written into the
  // .scn file.
  services.info = SessionContentInfo{"KestrelRidge", "other.skm"};
  EXPECT_FALSE(Check().first);
}

}  // namespace
