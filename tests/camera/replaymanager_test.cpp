// The replay manager's rules: seeking within the recorded range, naming and
// numbering the saved replays, the lap timing shown for a car, and a session
// whose recording is not saved leaving the older replays alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/config.h"
#include "app/game.h"
#include "app/services/scene.h"
#include "camera/replay/replay.h"
#include "camera/replay/replaynumbering.h"
#include "camera/replay/timingarray.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "support/tempfolder.h"

namespace {

void Touch(const std::string& path) { std::ofstream(path) << "replay"; }

TEST(ReplaySeekTest, TimesWrapIntoTheRangeOrAreClampedDuringAnInstantReplay) {
  struct Case {
    float start;
    float end;
    bool instant;
    double seek;
    double current;
    double previous;
  };
  const Case cases[] = {
      {10.0f, 70.0f, false, 75.0, 15.0, 75.0}, {10.0f, 70.0f, false, 5.0, 65.0, 5.0},
      {10.0f, 70.0f, false, 40.0, 40.0, 0.0},  {10.0f, 70.0f, true, 75.0, 70.0, 0.0},
      {10.0f, 70.0f, true, 5.0, 10.0, 0.0},    {10.0f, 10.0f, false, 75.0, 10.0, 0.0},
      {10.0f, 70.0f, false, 1e30, 10.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seek);
    Vcr vcr;
    vcr.start = c.start;
    vcr.end = c.end;
    vcr.instantActive = c.instant;
    vcr.SeekTo(c.seek);
    if (c.seek < 1e20) {
      EXPECT_DOUBLE_EQ(vcr.currentTime, c.current);
      EXPECT_DOUBLE_EQ(vcr.previousTime, c.previous);
    } else {
      EXPECT_GE(vcr.currentTime, c.start);
      EXPECT_LE(vcr.currentTime, c.end);
    }
  }
}

TEST(ReplayNamingTest, SavedReplaysAreNamedByTrackAndSessionAndNumbered) {
  EXPECT_EQ(Replay::RecordingName("R\\", "", 10, true), "R\\VCR R1.Vcr");
  EXPECT_EQ(Replay::RecordingName("R\\", "Kestrel Ridge, short", 5, true), "R\\Kestrel Ridge Q1.Vcr");
  EXPECT_EQ(Replay::RecordingName("R\\", "Kestrel", 10, false), "R\\Kestrel.Vcr");
  EXPECT_EQ(Replay::RecordingName("R\\", "Kestrel", 42, true), "R\\Kestrel NA.Vcr");
  EXPECT_EQ(Replay::RecordingName("R\\", "../up/Kestrel", 0, true), "R\\.._up_Kestrel TD.Vcr");

  TempFolder folder;
  Touch(folder / "Track R1 3.Vcr");
  Touch(folder / "Track R1 7.Vcr");
  Touch(folder / "Track R1.Vcr");
  EXPECT_EQ(NumberReplayFile(folder / "Track R1.Vcr", 2), folder / "Track R1 8.Vcr");
  EXPECT_FALSE(std::filesystem::exists(folder / "Track R1 3.Vcr"));
  EXPECT_TRUE(std::filesystem::exists(folder / "Track R1 7.Vcr"));
  EXPECT_TRUE(std::filesystem::exists(folder / "Track R1 8.Vcr"));
  EXPECT_FALSE(std::filesystem::exists(folder / "Track R1.Vcr"));

  // A replay that is not there cannot be numbered: it keeps its name and
  // nothing older goes.
  EXPECT_EQ(NumberReplayFile(folder / "Track R1.Vcr", 1), folder / "Track R1.Vcr");
  EXPECT_TRUE(std::filesystem::exists(folder / "Track R1 7.Vcr"));
}

TEST(ReplayTimingTest, TheTimingShownFollowsTheLapEntries) {
  auto entry = [](int kind, int lap, float a, float b) {
    VehicleMessage m;
    m.WriteFloat(0, a);
    m.WriteFloat(4, b);
    m.WriteU16(8, static_cast<std::uint16_t>((kind << 14) | lap));
    return m;
  };
  TimingArray timing;
  EXPECT_EQ(timing.At(10.0f).lapNumber, -1.0f);
  timing.Add(entry(1, 3, 30.0f, 130.0f));
  timing.Add(entry(2, 3, 62.0f, 162.0f));
  timing.Add(entry(0, 3, 95.0f, 195.0f));
  struct Case {
    float c;
    TimingValues expected;
  };
  const Case cases[] = {
      {170.0f, {0.0f, 4.0f, 8.0f, 33.0f, 70.0f, 95.0f}},
      {140.0f, {2.0f, 4.0f, 40.0f, 62.0f, 40.0f, 95.0f}},
      {300.0f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c);
    const TimingValues v = timing.At(c.c);
    EXPECT_EQ(v.sectorKind, c.expected.sectorKind);
    EXPECT_EQ(v.lapNumber, c.expected.lapNumber);
    EXPECT_EQ(v.sectorElapsed, c.expected.sectorElapsed);
    EXPECT_EQ(v.sectorTime, c.expected.sectorTime);
    EXPECT_EQ(v.lapElapsed, c.expected.lapElapsed);
    EXPECT_EQ(v.lapTime, c.expected.lapTime);
  }
  // A session taken again from an earlier time replaces what it passes.
  timing.Add(entry(1, 3, 31.0f, 131.0f));
  ASSERT_EQ(timing.Entries().size(), 2u);
  EXPECT_EQ(timing.Entries().back().a, 31.0f);
}

class ClockAt : public VidManService {
 public:
  double SessionClock() const override { return clock; }
  double clock = 0.0;
};

TEST(ReplayModuleTest, ASessionWithNothingSavedLeavesTheOlderReplays) {
  TempFolder folder;
  const std::string savedDir = config.ReplayDir;
  config.ReplayDir = folder.folder();
  PlayerFileItems settings;
  settings.recordReplays.value = 0;
  settings.recordHotlaps.value = 1;
  settings.numberTrackReplays.value = 1;
  LinkRegistration<PlayerFileItems> settingsLink{settings};
  ClockAt clock;
  LinkRegistration<VidManService> clockLink{clock};
  game.sessionType = 10;
  Touch(folder / "VCR R1 3.Vcr");
  {
    Replay replay;
    replay.Init();
    ASSERT_EQ(replay.GetState(), ReplayService::kRecording);
    replay.Restart();
    ASSERT_EQ(replay.GetState(), ReplayService::kRecording);
    EXPECT_EQ(replay.GetVcr().OutputFileName(), folder.folder() + "VCR R1.Vcr");
    for (clock.clock = 0.0; clock.clock < 20.0; clock.clock += 0.5) replay.Update();
    replay.SaveSessionReplay(false);
    EXPECT_EQ(replay.GetState(), ReplayService::kOff);
    replay.Exit();
  }
  EXPECT_TRUE(std::filesystem::exists(folder / "VCR R1 3.Vcr"));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++files;
  EXPECT_EQ(files, 1u) << "neither a new replay nor the recording's temporary file is left";
  config.ReplayDir = savedDir;
}

}  // namespace
