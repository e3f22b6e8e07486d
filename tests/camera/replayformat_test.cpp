// The replay file's layout: sizes and values fixed by the format, a file laid
// down byte by byte and read back by the player, and damaged files that the
// player refuses (or keeps the readable part of) with a reason, never a crash.
#include <gtest/gtest.h>

#include <functional>

#include "camera/replay/replaybytes.h"
#include "camera/replay/replayformat.h"
#include "camera/replay/vcr.h"
#include "replayfixture.h"
#include "support/tempfolder.h"

namespace {

// The whole sample replay: three driver records (one of a slot past the
// last, dropped), the empty studio project, two blocks of three events.
ReplayFixture SampleReplay() {
  // The calls are in file order, and the damaged-file cases below count back from the end of these
  // bytes, so a change to a block here must be followed there. The first block takes 6 + 55 + 15 =
  // 76 bytes: time and event count, then the two events, each with five bytes of header and offset
  // before its payload. The second takes 4 + 2 + 5 = 11.
  ReplayFixture f;
  ReplayPreamble(f);
  f.U32(3);
  f.Driver(7, "Ann", -1e32f, -1e32f);
  f.Driver(2, "Bo", 0.0f, 9.0f);
  f.Driver(110, "X", 0.0f, -1e32f);
  f.F32(0.0f);
  f.F32(0.0f);
  f.U32(2);
  f.U32(3);
  // Four values give the range here, the first of them negative; the older form tested below has a
  // single positive value in their place.
  f.F32(-10.0f);
  f.F32(10.0f);
  f.F32(10.5f);
  f.F32(0.5f);
  f.F32(10.0f);
  f.U16(2);
  f.Event(0, 8, 7, 0, std::vector<std::uint8_t>(50, 0));
  // Offset 50 after the block's time of 10 s is 10.0125 s, the same time that the payload carries
  // as its second value.
  f.Event(3, 6, 7, 50, LapPayload(95.0f, 10.0125f, 0, 3));
  f.F32(10.5f);
  f.U16(1);
  f.Event(1, 2, 255, 0, {});
  return f;
}

TEST(ReplayFormatTest, RecordSizesAndTimeOffsetsAreThoseOfTheLayout) {
  ReplayDriverRecord ann;
  ann.slotId = 7;
  ann.driverName = "Ann";
  ReplayBytes record;
  WriteDriverRecord(record, ann);
  // For "Ann" the sum is 1 slot + 1 name length + 3 name + 1 second length + 32 vehicle + 32 skin
  // + 8 upgrade bytes + 4 + 4 for the times. The name counts with its own length, so records
  // differ in size.
  ASSERT_EQ(record.bytes.size(), 86u);
  EXPECT_EQ(record.bytes[0], 7);
  EXPECT_EQ(record.bytes[1], 3);
  EXPECT_EQ(std::string(record.bytes.begin() + 2, record.bytes.begin() + 5), "Ann");
  EXPECT_EQ(record.bytes[5], 0);

  // An offset counts steps of 0.0125 / 50 = 0.00025 s from the block's time. 10.0126 lies 50.4
  // steps after 10 and is stored as 50, so it reads back as 10.0125: the part of a step is lost in
  // the file.
  EXPECT_EQ(replayformat::EventOffset(10.0126f, 10.0f), 50);
  EXPECT_NEAR(replayformat::EventTime(10.0f, 50) - 10.0f, 0.0125f, 1e-6f);

  VehicleMessage empty;
  empty.header = VehicleMessage::MakeHeader(1, 0, 2, 0, 255, 0);
  ReplayBytes event;
  WriteEvent(event, empty, 0.0f);
  // Four bytes of header word and one of offset; an event without payload has nothing more.
  EXPECT_EQ(event.bytes.size(), 5u);
}

TEST(ReplayFormatTest, AFileLaidDownByteByByteIsReadWhole) {
  TempFolder folder;
  SampleReplay().Save(folder / "sample.Vcr");
  Vcr vcr;
  ASSERT_TRUE(vcr.OpenPlayback(folder / "sample.Vcr")) << vcr.Error();
  const ReplayHeader& header = vcr.Header();
  EXPECT_EQ(header.mod, "MyMod");
  EXPECT_EQ(header.season, "Season1");
  EXPECT_EQ(header.sceneFile, "Track.scn");
  EXPECT_EQ(header.waypointFile, "Track.aiw");
  EXPECT_EQ(header.playerSlot, 2);
  // The fixture packs this and the next value into one byte, 10 | 0x80: the top bit is the
  // private-qualifying flag and must be taken off before the type is used.
  EXPECT_EQ(header.sessionType, 10);
  EXPECT_TRUE(header.privateQualifying);
  EXPECT_EQ(header.raceStartingTime, 780);
  ASSERT_EQ(vcr.Drivers(7).size(), 1u);
  EXPECT_EQ(vcr.Drivers(7)[0].record.driverName, "Ann");
  EXPECT_EQ(vcr.Drivers(7)[0].record.vehicleFile, "Meridian.veh");
  EXPECT_EQ(vcr.Drivers(7)[0].record.skin, "Blue");
  // The fixture writes the codes 0 to 7, so a field read at a wrong width earlier in the record
  // would shift this last one.
  EXPECT_EQ(vcr.Drivers(7)[0].record.upgradeCode[7], 7);
  EXPECT_EQ(vcr.Drivers(2)[0].record.end, 9.0f);
  std::size_t records = 0;
  for (std::int32_t s = 0; s < Vcr::kSlots; ++s) records += vcr.Drivers(s).size();
  EXPECT_EQ(records, 2u) << "the record of slot 110 is dropped";
  ASSERT_EQ(vcr.Index().size(), 2u);
  EXPECT_EQ(vcr.Index()[0].time, 10.0f);
  EXPECT_EQ(vcr.Index()[0].count, 2);
  EXPECT_EQ(vcr.Index()[1].time, 10.5f);
  EXPECT_EQ(vcr.start, 10.0f);
  EXPECT_EQ(vcr.end, 10.5f);
  // The lap-timing event went to the timing arrays while the file was read.
  const TimingValues timing = vcr.GetTimingAt(7, 5.0f);
  EXPECT_EQ(timing.lapTime, 95.0f);
  EXPECT_EQ(timing.lapNumber, 4.0f);
  // The player slot 2 has a record; an empty one gives the lowest that has.
  EXPECT_EQ(vcr.CheckPlayerSlot(), 2);
}

TEST(ReplayFormatTest, TheOlderRangeFormTakesItsStartFromTheFirstBlock) {
  TempFolder folder;
  ReplayFixture f;
  ReplayPreamble(f);
  f.U32(0);
  f.F32(0.0f);
  f.F32(0.0f);
  f.U32(1);
  f.U32(0);
  // The single positive value is the length of the recording. The start comes from the time of the
  // first block, 12.5, and the end is 12.5 + 60 = 72.5; the block counts for this although it
  // holds no events.
  f.F32(60.0f);
  f.F32(12.5f);
  f.U16(0);
  f.Save(folder / "old.Vcr");
  Vcr vcr;
  ASSERT_TRUE(vcr.OpenPlayback(folder / "old.Vcr")) << vcr.Error();
  EXPECT_EQ(vcr.start, 12.5f);
  EXPECT_EQ(vcr.end, 72.5f);
  EXPECT_EQ(vcr.CheckPlayerSlot(), 2) << "no slot has a record: the stored one stays";
}

// Damage in the header or the driver records refuses the whole file with a reason. Damage from the
// block count onwards still opens it, with the blocks that were read whole.
TEST(ReplayFormatTest, DamagedFilesAreRefusedWithAReasonOrKeepWhatWasWhole) {
  struct Case {
    const char* what;
    std::function<ReplayFixture()> make;
    bool opens;
    const char* reason;  // part of the error when refused
    std::size_t blocks;  // blocks kept when opened
  };
  auto versioned = [](float version) {
    return [version] {
      ReplayFixture f;
      ReplayPreamble(f, version);
      return f;
    };
  };
  // The callback writes the record count as well as the records, so that a case can announce a
  // count its records do not match.
  auto withDrivers = [](std::function<void(ReplayFixture&)> drivers) {
    return [drivers] {
      ReplayFixture f;
      ReplayPreamble(f);
      drivers(f);
      return f;
    };
  };
  auto cut = [](std::size_t keep) {
    return [keep] {
      ReplayFixture f = SampleReplay();
      f.bytes.resize(keep);
      return f;
    };
  };
  // The 11 bytes are the second block. Keeping 3 bytes more cuts into that block's time; keeping
  // 20 fewer removes the 15-byte lap event and the last five payload bytes of the event before it,
  // so no block is left whole.
  const std::size_t firstBlockEnd = SampleReplay().bytes.size() - 11;
  // The cut at 30 falls inside the length of the third string: magic and version take 8 bytes,
  // "MyMod" 9 and "Season1" 11, which makes 28.
  const Case cases[] = {
      {"version 1.01", versioned(1.01f), false, "version", 0},
      {"version 1.04", versioned(1.04f), false, "version", 0},
      {"version 1.06", versioned(1.06f), false, "version", 0},
      {"another magic", [] { ReplayFixture f; f.Text("RIFF"); f.F32(1.05f); return f; }, false, "not a replay", 0},
      {"empty file", [] { return ReplayFixture{}; }, false, "ends early", 0},
      {"cut in the strings", cut(30), false, "ends early", 0},
      {"a string of 256 bytes",
       [] {
         ReplayFixture f;
         f.Text("IRSR");
         f.F32(1.05f);
         // All 256 bytes follow, so it is the length itself that is refused and not an early end
         // of the file.
         f.U32(256);
         f.Text(std::string(256, 'm'));
         return f;
       },
       false, "mod name", 0},
      {"a string claiming 4 GB",
       [] {
         ReplayFixture f;
         f.Text("IRSR");
         f.F32(1.05f);
         // Nothing follows the length, yet the expected reason is the name and not the early end:
         // the length has to be judged before its bytes are read.
         f.U32(0xFFFFFFFFu);
         return f;
       },
       false, "mod name", 0},
      {"a name of 32 bytes", withDrivers([](ReplayFixture& f) { f.U32(1); f.Driver(1, std::string(32, 'n'), 0, 0); }),
       false, "driver name", 0},
      {"a second text of 33 bytes",
       withDrivers([](ReplayFixture& f) { f.U32(1); f.Driver(1, "Al", 0, 0, -1, 33); }), false, "second text", 0},
      {"four billion driver records", withDrivers([](ReplayFixture& f) { f.U32(0xFFFFFFFFu); f.Driver(1, "Al", 0, 0); }),
       false, "ends early", 0},
      {"cut inside the second block", cut(firstBlockEnd + 3), true, "", 1},
      {"cut inside the first block's event", cut(firstBlockEnd - 20), true, "", 0},
      {"more blocks announced than there are",
       [] {
         // Counted from the end: 11 bytes of second block, 76 of first, then 24 for the six
         // four-byte values that begin with the block count.
         ReplayFixture f = SampleReplay();
         // The block count sits behind the records and the project.
         const std::size_t at = f.bytes.size() - 11 - (6 + 5 + 50 + 5 + 10) - 24;
         f.bytes[at] = 0xFF;
         f.bytes[at + 1] = 0xFF;
         f.bytes[at + 2] = 0xFF;
         f.bytes[at + 3] = 0xFF;
         return f;
       },
       true, "", 2},
      {"an event claiming 420 payload bytes",
       [] {
         ReplayFixture f = SampleReplay();
         // This takes off the second block's only event but leaves its time and its count of 1.
         // The event put there instead claims 420 bytes, which fit the header's length field but
         // not the file, so only the first block is kept.
         f.bytes.resize(f.bytes.size() - 5);
         f.Event(1, 2, 255, 0, {}, 420);
         return f;
       },
       true, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    c.make().Save(folder / "bad.Vcr");
    Vcr vcr;
    const bool opened = vcr.OpenPlayback(folder / "bad.Vcr");
    EXPECT_EQ(opened, c.opens);
    if (opened) {
      EXPECT_EQ(vcr.Index().size(), c.blocks);
      // Playing what was kept reads nothing past it.
      vcr.SeekTo(vcr.end);
      vcr.ApplyPlaybackTime();
    } else {
      EXPECT_NE(vcr.Error().find(c.reason), std::string::npos) << vcr.Error();
      EXPECT_FALSE(vcr.IsOpen());
    }
  }
}

}  // namespace
