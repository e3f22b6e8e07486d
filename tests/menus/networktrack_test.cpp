// A network session's track: the front end takes the circuit the session's
// description names, and only from the tracks the mod lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/services/net.h"
#include "foundation/base/link.h"
#include "menus/networktrack.h"
#include "profile/content/contentservices.h"
#include "profile/content/scenelist.h"
#include "profile/playerfile/playerfile.h"

namespace {

// A session whose description names `track` (or has not arrived).
class DescribedSession : public ContentServices {
 public:
  int NetworkState() override { return state; }
  bool QuerySessionInfo(SessionContentInfo& info) override {
    info.trackName = track;
    return arrived;
  }

  int state = 3;
  bool arrived = true;
  std::string track;
};

// Where the player's notices go.
class Notices : public NetCommService {
 public:
  void ShowMessage(const char* text) override { shown.emplace_back(text); }
  std::vector<std::string> shown;
};

class NetworkTrackTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = sceneList.entries;
    sceneList.entries.clear();
    for (const char* key : {"KestrelRidge", "PortHalloran"}) {
      SceneEntry& scene = sceneList.entries.emplace_back();
      scene.scenePath = std::string("GameData\\Locations\\") + key + "\\" + key;
      scene.raceKey = key;
    }
    sceneList.SetCurrent(1);
    playerFile.sceneFile.Set("GameData\\Locations\\PortHalloran\\PortHalloran.SCN");
  }
  void TearDown() override { sceneList.entries = saved_; }

  DescribedSession session;
  LinkRegistration<ContentServices> sessionLink{session};
  Notices notices;
  LinkRegistration<NetCommService> noticesLink{notices};
  PlayerFile playerFile;

 private:
  std::vector<SceneEntry> saved_;
};

TEST_F(NetworkTrackTest, TheDescribedTrackBecomesTheProfilesTrack) {
  session.track = "kestrelridge";  // the host's spelling may differ in case
  EXPECT_EQ(SetUpNetworkTrack(playerFile), "");
  EXPECT_STREQ(playerFile.sceneFile.value.Text(), "GameData\\Locations\\KestrelRidge\\KestrelRidge.SCN");
  EXPECT_STREQ(playerFile.sceneDescription.value.Text(), "KestrelRidge");
  EXPECT_STREQ(playerFile.aiDatabaseFile.value.Text(), "GameData\\Locations\\KestrelRidge\\KestrelRidge.AIW");
  EXPECT_TRUE(notices.shown.empty());
}

TEST_F(NetworkTrackTest, WithoutASessionTheProfilesTrackStays) {
  session.state = 0;
  session.track = "KestrelRidge";
  EXPECT_EQ(SetUpNetworkTrack(playerFile), "");
  EXPECT_STREQ(playerFile.sceneFile.value.Text(), "GameData\\Locations\\PortHalloran\\PortHalloran.SCN");
}

TEST_F(NetworkTrackTest, ATrackThatIsNotListedOrNoDescriptionRefusesTheStart) {
  struct Case {
    const char* track;
    bool arrived;
    const char* says;
  };
  const Case cases[] = {
      {"Nowhere", true, "Cannot find the current track (or SKM mismatch): Nowhere.SCN"},
      // A folder name of a listed track is no track.
      {"Locations", true, "Cannot find the current track (or SKM mismatch): Locations.SCN"},
      // What the session gives for a name with folders or a drive.
      {"", true, "names no track"},
      {"KestrelRidge", false, "has not arrived"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track);
    session.track = c.track;
    session.arrived = c.arrived;
    const std::string failure = SetUpNetworkTrack(playerFile);
    EXPECT_NE(failure.find(c.says), std::string::npos) << failure;
    EXPECT_STREQ(playerFile.sceneFile.value.Text(), "GameData\\Locations\\PortHalloran\\PortHalloran.SCN");
  }
  // The player sees the missing track's name; the refusal lists what is here.
  ASSERT_EQ(notices.shown.size(), 2u);
  EXPECT_EQ(notices.shown[0], "Cannot find the current track (or SKM mismatch): Nowhere.SCN");
  session.track = "Nowhere";
  session.arrived = true;
  EXPECT_NE(SetUpNetworkTrack(playerFile).find("the tracks here are: KestrelRidge PortHalloran"), std::string::npos);
}

}  // namespace
