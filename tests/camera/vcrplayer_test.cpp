// The player's replayed records: a paused playback reads nothing, a long jump
// replays only the span next to the time reached, a span of more records than
// the local queue holds reaches the handlers whole, and two trackside objects
// of one kind keep tracks of their own.
#include <gtest/gtest.h>

#include <vector>

#include "camera/replay/replay.h"
#include "foundation/base/link.h"
#include "replayfixture.h"
#include "support/tempfolder.h"
#include "world/events/eventbuffer.h"

namespace {

// A replay from 0 to 120 s with a class-1 record every 0.1 s, and `burst`
// records more in the block at 50 s.
void WriteTimeline(const std::string& path, int burst = 0) {
  ReplayFixture f;
  ReplayPreamble(f);
  f.U32(0);
  f.F32(0.0f);
  f.F32(0.0f);
  const int blocks = 1201;
  f.U32(blocks);
  f.U32(static_cast<std::uint32_t>(blocks + burst));
  f.F32(-10.0f);
  f.F32(0.0f);
  f.F32(120.0f);
  f.F32(120.0f);
  for (int n = 0; n < blocks; ++n) {
    const float t = static_cast<float>(n) * 0.1f;
    const int count = n == 500 ? 1 + burst : 1;
    f.F32(t);
    f.U16(static_cast<std::uint32_t>(count));
    for (int e = 0; e < count; ++e) f.Event(1, 2, 255, 0, {});
  }
  f.Save(path);
}

class VcrPlayerTest : public ::testing::Test {
 protected:
  void Open(int burst = 0) {
    WriteTimeline(folder / "timeline.Vcr", burst);
    ASSERT_TRUE(vcr.OpenPlayback(folder / "timeline.Vcr")) << vcr.Error();
    vcr.replayedEvent = [this](const VehicleMessage& m) { times.push_back(m.time); };
    vcr.ApplyPlaybackTime();
    times.clear();
  }
  TempFolder folder;
  Vcr vcr;
  std::vector<float> times;
};

TEST_F(VcrPlayerTest, APausedPlaybackReadsNothing) {
  Open();
  vcr.SeekTo(30.0);
  vcr.ApplyPlaybackTime();
  times.clear();
  vcr.SeekTo(30.0);
  vcr.ApplyPlaybackTime();
  EXPECT_TRUE(times.empty());
}

TEST_F(VcrPlayerTest, LongJumpsReplayOnlyTheSpanNextToTheTimeReached) {
  struct Case {
    double from;
    double to;
    float lo;
    float hi;
  };
  const Case cases[] = {{10.0, 70.0, 68.333f, 70.0f}, {70.0, 10.0, 10.0f, 11.667f}, {20.0, 20.5, 20.0f, 20.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    Open();
    vcr.SeekTo(c.from);
    vcr.ApplyPlaybackTime();
    times.clear();
    vcr.SeekTo(c.to);
    vcr.ApplyPlaybackTime();
    ASSERT_FALSE(times.empty());
    for (float t : times) {
      EXPECT_GE(t, c.lo - 1e-3f);
      EXPECT_LE(t, c.hi + 1e-3f);
    }
    EXPECT_GE(times.size(), static_cast<std::size_t>((c.hi - c.lo) / 0.1f));
  }
}

TEST(ReplayedRecordsTest, MoreRecordsThanTheQueueHoldsAllReachTheirHandlers) {
  TempFolder folder;
  WriteTimeline(folder / "burst.Vcr", 1500);
  EventBuffer queue;
  LinkRegistration<EventBuffer> queueLink{queue};
  std::size_t delivered = 0;
  queue.AddReceiver([&delivered](const VehicleMessage&) { ++delivered; });
  Replay replay;
  Vcr& vcr = replay.GetVcr();
  ASSERT_TRUE(vcr.OpenPlayback(folder / "burst.Vcr")) << vcr.Error();
  vcr.SeekTo(49.95);
  vcr.ApplyPlaybackTime();
  delivered = 0;
  vcr.SeekTo(50.05);
  vcr.ApplyPlaybackTime();
  EXPECT_EQ(delivered, 1501u);
  EXPECT_EQ(queue.LostCount(), 0);
}

TEST(ObjectTracksTest, ObjectsOfOneKindKeepTracksByTheirIds) {
  ObjectTracks tracks;
  tracks.Prepare(10.0f);
  for (std::uint16_t id : {40, 296, 40}) {
    VehicleMessage m;
    m.header = VehicleMessage::MakeHeader(0, 0, 3, 24, 255, 0);
    m.time = id == 40 ? 9.0f : 11.0f;
    m.WriteU16(0, id);
    tracks.AddSample(m);
  }
  ASSERT_EQ(tracks.Tracks().size(), 2u);
  EXPECT_EQ(tracks.Tracks()[0].id, 40);
  EXPECT_EQ(tracks.Tracks()[1].id, 296);
  EXPECT_FALSE(tracks.HasAllLater());
  EXPECT_FALSE(tracks.HasAllEarlier());
}

}  // namespace
