// The recorder: where a message goes in the ring of buckets, how a bucket is
// cut into blocks, which car samples the thinning removes, and what the saved
// recording and the hot lap hold when read back from their files.
#include <gtest/gtest.h>

#include <filesystem>

#include "camera/replay/framebucket.h"
#include "camera/replay/replaybytes.h"
#include "camera/replay/vcr.h"
#include "foundation/math/vector3.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "support/tempfolder.h"

namespace {

using VSM = VehicleStateMessage;

// The arguments come in another order than in MakeHeader, which takes the delivery before the
// type. The record has length 0, so a test that needs a payload must set the length itself, as the
// hot lap test does. Slot 255 is the default, for records not tied to one of the car slots used
// here.
VehicleMessage Record(int cls, int type, float time, int delivery = 0, int slot = 255) {
  VehicleMessage m;
  m.header = VehicleMessage::MakeHeader(cls, delivery, type, 0, slot, 0);
  m.time = time;
  return m;
}

// A car sample moving along x at speed v (m/s), offset by `offset`.
VehicleMessage Sample(int slot, float time, float v, Vector3 offset = {}, std::uint32_t parts = VSM::kPartFlagMask) {
  VehicleMessage m;
  m.header = VehicleMessage::MakeHeader(0, 0, 8, VSM::kFullLength, slot, 0);
  m.time = time;
  VSM::SetPosition(m, Vector3{v * time, 0.0f, 0.0f} + offset);
  VSM::SetOrientation(m, Vector3{});
  VSM::PackLinearVelocity(m, Vector3{v, 0.0f, 0.0f});
  std::uint32_t status = 0;
  VSM::SetPartFlags(status, parts);
  m.WriteU32(VSM::kStatusWord, status);
  return m;
}

// Each test starts with an open recording whose blocks go to a temporary file, and looks at it
// either through Written(), which flushes first, or through PendingSamples(), which must be asked
// while the samples are still in the ring.
class VcrRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(vcr.OpenRecording(folder / "Track R1.Vcr", folder / "_vcr1.tmp")); }

  // Every event the recording holds after a flush, in file order.
  std::vector<VehicleMessage> Written() {
    // Buckets still in the ring have no index entry to read back, so they are written out before
    // the loop below walks the index.
    vcr.Flush();
    Vcr reader;
    std::vector<VehicleMessage> all;
    // The temporary file has no header: read its blocks through the index.
    std::vector<VehicleMessage> events;
    for (std::size_t n = 0; n < vcr.Index().size(); ++n) {
      EXPECT_TRUE(ReadTemporaryBlock(static_cast<std::int32_t>(n), events));
      all.insert(all.end(), events.begin(), events.end());
    }
    return all;
  }
  // Finds the block by its offset in the index, then reads the header for the record count and
  // that many records. The contents of events count only when the result is true.
  bool ReadTemporaryBlock(std::int32_t n, std::vector<VehicleMessage>& events) {
    FileStream stream;
    if (!stream.OpenRead(vcr.TempFileName(), 0) || stream.Seek(vcr.Index()[static_cast<std::size_t>(n)].offset) < 0)
      return false;
    ReplayInput in(stream);
    float time = 0.0f;
    std::uint16_t count = 0;
    if (!ReadBlockHeader(in, time, count)) return false;
    events.resize(count);
    for (auto& event : events)
      if (!ReadEvent(in, time, event)) return false;
    return true;
  }
  // Samples of the slot still pending in the ring.
  int PendingSamples(int slot) {
    int count = 0;
    for (int b = 0; b < Vcr::kBucketCount; ++b)
      if (vcr.Bucket(b).IsOpen() && vcr.Bucket(b).Sample(slot) != nullptr) ++count;
    return count;
  }

  // Declared before the recorder so that it is destroyed after it: the recorder goes while its
  // folder still exists.
  TempFolder folder;
  Vcr vcr;
};

TEST_F(VcrRecorderTest, MessagesFindTheirBucketOrAreDroppedByTheRules) {
  struct Case {
    const char* what;
    VehicleMessage message;
    bool stored;
    float storedTime;
  };
  // The ring holds buckets from 10 s and 12 s. A time of 8 s or 14 s fits neither, so an ordinary
  // record is dropped, while a local-only or lap timing record is kept with its time moved to the
  // nearest limit: 10 s, or 13.5 s, which is 1.5 s past the start of the current bucket.
  const Case cases[] = {
      {"2 s before the oldest bucket", Record(1, 2, 8.0f), false, 0.0f},
      {"the same, local only", Record(1, 2, 8.0f, VehicleMessage::kLocalOnly), true, 10.0f},
      {"2 s after the current bucket", Record(3, 2, 14.0f), false, 0.0f},
      {"the same, local only", Record(3, 2, 14.0f, VehicleMessage::kLocalOnly), true, 13.5f},
      {"a lap timing record 2 s before the oldest bucket", Record(3, 6, 8.0f, 3, 4), true, 10.0f},
      {"a lap timing record 2 s after the current bucket", Record(3, 6, 14.0f, 2, 4), true, 13.5f},
      {"inside the older bucket", Record(5, 2, 10.7f), true, 10.7f},
      {"class 4 is never recorded", Record(4, 2, 12.1f), false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vcr.ResetRecording();
    vcr.NextBucket(10.0f);
    vcr.NextBucket(12.0f);
    vcr.AddEvent(c.message, 12.0f);
    const std::vector<VehicleMessage> written = Written();
    ASSERT_EQ(written.size(), c.stored ? 1u : 0u);
    if (c.stored) {
      EXPECT_NEAR(written[0].time, c.storedTime, 0.0003f);
    }
  }
}

TEST_F(VcrRecorderTest, ACarHasOneSamplePerBucket) {
  vcr.NextBucket(10.0f);
  vcr.AddEvent(Sample(3, 10.0f, 10.0f), 10.0f);
  vcr.AddEvent(Sample(3, 10.01f, 10.0f), 10.01f);
  vcr.AddEvent(Sample(4, 10.01f, 10.0f), 10.01f);
  // The second sample of slot 3 falls into a bucket that already has one and is not added; slot 4
  // has its own place there, which makes two.
  EXPECT_EQ(Written().size(), 2u);
}

TEST(FrameBucketTest, EventsWithinTwoHundredthsShareABlock) {
  FrameBucket bucket;
  bucket.Reset(10.0f);
  // Added out of order on purpose. The first block starts at the earliest time, 10.0, and takes
  // 10.01 with it; 10.03 is more than 0.02 s later and opens the second block.
  for (float t : {10.03f, 10.0f, 10.01f}) ASSERT_TRUE(bucket.AddEvent(Record(1, 2, t)));
  ReplayBytes out;
  float time = 0.0f;
  EXPECT_EQ(bucket.WriteBlock(out, time), 2);
  EXPECT_EQ(time, 10.0f);
  EXPECT_EQ(bucket.WriteBlock(out, time), 1);
  EXPECT_EQ(time, 10.03f);
  EXPECT_EQ(bucket.WriteBlock(out, time), 0);
  EXPECT_FALSE(bucket.AddEvent(Record(1, 2, 10.04f))) << "a written bucket takes nothing more";
}

TEST_F(VcrRecorderTest, ThinningKeepsWhatInterpolationCannotRebuild) {
  struct Case {
    const char* what;
    int samples;
    int fidelity;
    Vector3 offset;           // moves sample 4 (counted from the newest)
    std::uint32_t newerParts;  // the part flags of the newest five samples
    int kind;
    bool player;
    int left;
  };
  const std::uint32_t all = VSM::kPartFlagMask;
  // The first and fifth cases differ only in the flags: the newest five samples lack one part, and
  // two more samples survive around the change. With nine samples, the same 0.02 m counts as a
  // deviation upwards but not sideways, so height is held to a tighter limit.
  const Case cases[] = {
      {"a straight line of 12", 12, 4, {}, all, 1, false, 3},
      {"8 samples are not thinned", 8, 4, {}, all, 1, false, 8},
      {"0.02 m above the line is kept", 9, 4, {0.0f, 0.02f, 0.0f}, all, 1, false, 5},
      {"0.02 m beside the line is dropped", 9, 4, {0.0f, 0.0f, 0.02f}, all, 1, false, 3},
      {"a part lost between samples", 12, 4, {}, all & ~1u, 1, false, 5},
      {"the player's own car keeps every sample", 12, 4, {}, all, 0, true, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vcr.ResetRecording();
    vcr.SetFidelity(c.fidelity);
    for (int n = 0; n < c.samples; ++n) {
      const float t = 10.0f + 0.1f * static_cast<float>(n);
      // Counted from 0 at the newest, so with 9 samples number 4 is the middle one, at 10.4 s.
      const int fromNewest = c.samples - 1 - n;
      vcr.NextBucket(t);
      vcr.AddEvent(Sample(5, t, 20.0f, fromNewest == 4 ? c.offset : Vector3{},
                          fromNewest < 5 ? c.newerParts : all),
                   t);
    }
    vcr.PruneSamples(5, c.kind, c.player);
    EXPECT_EQ(PendingSamples(5), c.left);
  }
}

TEST_F(VcrRecorderTest, ASavedRecordingAndAHotLapHoldTheirBlocksAndRanges) {
  // One record per block; the player's best lap: 90 s from 200 s.
  for (float t : {10.0f, 10.5f, 70.0f, 195.0f, 197.0f, 250.0f, 291.5f, 292.0f}) {
    vcr.NextBucket(t);
    vcr.AddEvent(Record(1, 2, t), t);
  }
  // The lap time of 90 s and the finish at 290 s put the start at 200 s. It goes in through
  // AddTiming alone and is not among the eight events counted below.
  VehicleMessage lap = Record(3, 6, 290.0f);
  lap.SetSlotId(0);
  lap.SetLength(10);
  lap.WriteFloat(0, 90.0f);
  lap.WriteFloat(4, 290.0f);
  lap.WriteU16(8, 4);
  vcr.AddTiming(lap);
  vcr.Flush();
  // Saved before Close, which removes the temporary file holding the blocks.
  ASSERT_TRUE(vcr.SaveHotLap(0, folder / "Track R1 HOT LAP.Vcr"));
  ASSERT_TRUE(vcr.Close(true));
  ASSERT_TRUE(vcr.LastCloseWrote());
  EXPECT_FALSE(std::filesystem::exists(folder / "_vcr1.tmp"));

  Vcr whole;
  ASSERT_TRUE(whole.OpenPlayback(folder / "Track R1.Vcr")) << whole.Error();
  EXPECT_EQ(whole.start, 10.0f);
  EXPECT_EQ(whole.end, 292.0f);
  EXPECT_EQ(whole.Header().blockCount, 8u);
  EXPECT_EQ(whole.Header().eventCount, 8u);

  Vcr hotLap;
  ASSERT_TRUE(hotLap.OpenPlayback(folder / "Track R1 HOT LAP.Vcr")) << hotLap.Error();
  // The hot lap reaches a little beyond the lap at both ends: the block 3 s before the start is in
  // and the one 5 s before is not; 1.5 s after the finish is in, 2 s after is not.
  EXPECT_EQ(hotLap.start, 197.0f);
  EXPECT_EQ(hotLap.end, 291.5f);
  ASSERT_EQ(hotLap.Index().size(), 3u);
  EXPECT_EQ(hotLap.Index().front().time, 197.0f);
  EXPECT_EQ(hotLap.Index().back().time, 291.5f);
  std::vector<VehicleMessage> events;
  for (std::int32_t n = 0; n < 3; ++n) {
    ASSERT_TRUE(hotLap.ReadBlockAt(n, events));
    ASSERT_EQ(events.size(), 1u);
  }
}

TEST_F(VcrRecorderTest, ARecordingThatCannotBeSavedStaysInItsTemporaryFile) {
  Vcr elsewhere;
  // Opening succeeds although the target folder does not exist, and the failure shows only at
  // Close. The second temporary name keeps this recording apart from the fixture's own open one.
  ASSERT_TRUE(elsewhere.OpenRecording(folder / "missing/folder/x.Vcr", folder / "_vcr2.tmp"));
  for (float t : {10.0f, 12.0f}) {
    elsewhere.NextBucket(t);
    elsewhere.AddEvent(Record(1, 2, t), t);
  }
  EXPECT_FALSE(elsewhere.Close(true));
  EXPECT_TRUE(std::filesystem::exists(folder / "_vcr2.tmp"));
  EXPECT_FALSE(std::filesystem::exists(folder / "missing/folder/x.Vcr"));
}

TEST_F(VcrRecorderTest, AHotLapWithoutALapWritesNoFile) {
  vcr.NextBucket(10.0f);
  vcr.AddEvent(Record(1, 2, 10.0f), 10.0f);
  EXPECT_FALSE(vcr.SaveHotLap(0, folder / "hot.Vcr"));
  EXPECT_FALSE(std::filesystem::exists(folder / "hot.Vcr"));
}

}  // namespace
