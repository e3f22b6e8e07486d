// The player's replayed records: a paused playback reads nothing, a long jump
// replays only the span next to the time reached, a span of more records than
// the local queue holds reaches the handlers whole, two trackside objects of
// one kind keep tracks of their own, and a car is shown at each fresh
// sample's own time whatever sample lies next to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "camera/replay/replay.h"
#include "foundation/messages/vehiclestatemessage.h"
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

// A saved replay (gzip) expanded into a plain copy that playback can open.
std::string PlainCopy(const std::string& saved, const std::string& plain) {
  FileStream in;
  FileStream out;
  EXPECT_TRUE(in.OpenRead(saved, 0) && in.SeekDataStart());
  EXPECT_TRUE(out.OpenWrite(plain, FileStream::kBackEndStandard, 0, true, false));
  char piece[1024];
  for (int got = 0; (got = in.Read(piece, sizeof(piece))) > 0;) EXPECT_EQ(out.Write(piece, got), got);
  EXPECT_TRUE(out.Close());
  return plain;
}

TEST_F(VcrPlayerTest, APlayedReplayIsSavedWholeAndAFailedSaveLeavesTheOldFile) {
  Open();
  const std::string saved = folder / "saved.Vcr";
  ASSERT_TRUE(vcr.SaveFile(saved));
  Vcr again;
  ASSERT_TRUE(again.OpenPlayback(PlainCopy(saved, folder / "saved plain.Vcr"))) << again.Error();
  EXPECT_EQ(again.start, vcr.start);
  EXPECT_EQ(again.end, vcr.end);
  ASSERT_EQ(again.Index().size(), vcr.Index().size());
  for (std::size_t n = 0; n < vcr.Index().size(); ++n) {
    EXPECT_EQ(again.Index()[n].time, vcr.Index()[n].time);
    EXPECT_EQ(again.Index()[n].count, vcr.Index()[n].count);
  }

  // The blocks can no longer be read: the replay already there stays as it was.
  const std::string before = ReadWholeFile(saved);
  std::filesystem::remove(folder / "timeline.Vcr");
  EXPECT_FALSE(vcr.SaveFile(saved));
  EXPECT_EQ(ReadWholeFile(saved), before);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++files;
  EXPECT_EQ(files, 2u) << "no half-written file is left beside it";

  Vcr idle;
  EXPECT_FALSE(idle.SaveFile(folder / "idle.Vcr"));
  EXPECT_FALSE(std::filesystem::exists(folder / "idle.Vcr"));
}

// A car sample of slot 2 at `time`, x = 10 m/s times the time; a stale one
// (a remote car without fresh state when it was recorded) lies far away.
std::vector<std::uint8_t> CarSample(float time, bool stale) {
  VehicleMessage m;
  m.header = VehicleMessage::MakeHeader(0, 0, 8, VehicleStateMessage::kFullLength, 2, 0);
  const float x = stale ? Vcr::kStalePosition : 10.0f * time;
  VehicleStateMessage::SetPosition(m, Vector3{x, stale ? x : 0.0f, stale ? x : 0.0f});
  VehicleStateMessage::SetOrientation(m, Vector3{});
  return {m.payload.begin(), m.payload.begin() + m.Length()};
}

TEST(VcrPlayerCarsTest, AFreshSampleIsShownAtItsOwnTimeBesideAStaleOne) {
  // Slot 2 from 0 to 10 s: fresh at 0, stale at 1, fresh at 2 and 3.
  const std::vector<std::pair<float, bool>> samples = {{0.0f, false}, {1.0f, true}, {2.0f, false}, {3.0f, false}};
  ReplayFixture f;
  ReplayPreamble(f);
  f.U32(1);
  f.Driver(2, "Bea", 0.0f, 10.0f);
  f.F32(0.0f);
  f.F32(0.0f);
  f.U32(static_cast<std::uint32_t>(samples.size()));
  f.U32(static_cast<std::uint32_t>(samples.size()));
  f.F32(-10.0f);
  f.F32(0.0f);
  f.F32(3.0f);
  f.F32(3.0f);
  for (const auto& [time, stale] : samples) {
    f.F32(time);
    f.U16(1);
    f.Event(0, 8, 2, 0, CarSample(time, stale));
  }
  TempFolder folder;
  f.Save(folder / "cars.Vcr");
  Vcr vcr;
  ASSERT_TRUE(vcr.OpenPlayback(folder / "cars.Vcr")) << vcr.Error();

  // Played in this order, so that the pair of the time before is kept where
  // it brackets the next time; -1: not shown.
  struct Case {
    float time;
    float x;
  };
  const Case cases[] = {{0.0f, 0.0f},  {0.5f, -1.0f}, {1.0f, -1.0f}, {1.5f, -1.0f},
                        {2.0f, 20.0f}, {2.5f, 25.0f}, {0.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    vcr.SeekTo(c.time);
    vcr.GatherSamples(c.time);
    VehicleMessage state;
    const bool shown = vcr.SlotStateAt(2, c.time, state);
    EXPECT_EQ(shown, c.x >= 0.0f);
    if (shown) EXPECT_NEAR(VehicleStateMessage::GetPosition(state).x, c.x, 1e-3f);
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
