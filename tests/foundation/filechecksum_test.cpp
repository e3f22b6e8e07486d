/*
 * Checks a weighted checksum over a file or a memory block and pins its exact results. The same
 * function name serves both: with a length as fifth argument the first is the address of a block,
 * without it the first is a path. Each call also updates a byte total and a last sum that are read
 * through separate functions, so these describe the latest call and have to be read before the
 * next one.
 */
#include "foundation/files/filechecksum.h"

#include <gtest/gtest.h>

#include <string>

#include "tempfolder.h"

namespace {

// Gives the bytes 7, 138, 13 and so on; since 131 is odd, all 256 values occur before the pattern
// repeats. The sums in KnownSums depend on this formula.
std::string SampleBytes(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
  return bytes;
}

TEST(FileChecksumTest, FileAndMemoryBlockGiveTheSameSum) {
  TempFolder folder;
  // The sizes cover no data, a single byte, both sides of the 384-byte block limit, and 13 full
  // blocks with 8 bytes left over.
  for (std::size_t size : {0u, 1u, 383u, 384u, 385u, 5000u}) {
    const std::string bytes = SampleBytes(size);
    WriteWholeFile(folder / "data.bin", bytes);
    // The two start values differ, so a call that leaves its output unwritten can't pass as equal.
    std::int32_t fromFile = 1, fromMemory = 2;
    ASSERT_TRUE(FileChecksum((folder / "data.bin").c_str(), 0x11, 3, fromFile));
    EXPECT_EQ(ChecksumTotal(), static_cast<std::int64_t>(size));
    ASSERT_TRUE(FileChecksum(bytes.data(), 0x11, 3, fromMemory, static_cast<std::int64_t>(size)));
    EXPECT_EQ(fromFile, fromMemory) << size;
    EXPECT_EQ(ChecksumLast(), fromMemory);
  }
}

TEST(FileChecksumTest, SumDependsOnContentAndParameters) {
  const std::string bytes = SampleBytes(1000);
  std::string changed = bytes;
  changed[700] = static_cast<char>(changed[700] + 1);
  std::int32_t a = 0, b = 0, c = 0;
  FileChecksum(bytes.data(), 0x11, 3, a, 1000);
  FileChecksum(changed.data(), 0x11, 3, b, 1000);
  FileChecksum(bytes.data(), 0x12, 3, c, 1000);
  EXPECT_NE(a, b);
  EXPECT_NE(a, c);
}

TEST(FileChecksumTest, CaptureReceivesTheRunningSumAtItsOffset) {
  const std::string bytes = SampleBytes(1000);
  // The capture goes in as an offset and comes out as the sum up to and including that byte:
  // offset 499 matches the sum of the first 500 bytes.
  std::int32_t capture = 499, prefix = 0, whole = 0;
  FileChecksum(bytes.data(), 0x40, 9, whole, 1000, &capture);
  FileChecksum(bytes.data(), 0x40, 9, prefix, 500);
  EXPECT_EQ(capture, prefix);
}

// Sums are compared with those of other machines and builds: the weight
// schedule (range = max((parameter + 0x5B) mod 256, 16), a quarter range step
// after every 384-byte block) must never change.
TEST(FileChecksumTest, KnownSums) {
  struct Case {
    std::string bytes;
    std::uint8_t rangeParameter;
    int startWeight;
    std::int32_t sum;
  };
  // The parameters give these ranges: 0x11 gives 108, 0xC0 wraps round to 27, 0xA5 wraps to 0 and
  // is raised to 16, 0 gives 91 and 0x20 gives 123.
  const Case cases[] = {
      {SampleBytes(1000), 0x11, 3, -34920},
      {SampleBytes(1000), 0xC0, 255, -63498},
      {SampleBytes(1000), 0xA5, 200, -61368},  // range raised to the minimum
      {"Velora Circuit", 0, 0, 9163},
      // Many blocks, each starting its weights where the last left them.
      {SampleBytes(100000), 0x11, 3, -2780004},
      {SampleBytes(100000), 0xC0, 255, -709026},
      {SampleBytes(99999), 0xA5, 200, -463308},
      {SampleBytes(77777), 0x20, 0, -2629433},
  };
  for (const Case& c : cases) {
    std::int32_t sum = 0;
    ASSERT_TRUE(FileChecksum(c.bytes.data(), c.rangeParameter, c.startWeight, sum,
                             static_cast<std::int64_t>(c.bytes.size())));
    EXPECT_EQ(sum, c.sum) << c.bytes.size() << " " << int{c.rangeParameter};
  }
}

TEST(FileChecksumTest, UnreadableSourcesFail) {
  TempFolder folder;
  WriteWholeFile(folder / "Data.bin", "abc");
  // Starts away from zero, so the zero expected after the failures shows that a failing call
  // clears its output.
  std::int32_t sum = 5;
  EXPECT_FALSE(FileChecksum("/nonexistent/velora/file.bin", 1, 1, sum));
  EXPECT_FALSE(FileChecksum(folder.path().c_str(), 1, 1, sum));  // a folder
  EXPECT_FALSE(FileChecksum("?|Data.bin", 1, 1, sum));           // memory files are not plain files
  EXPECT_FALSE(FileChecksum(nullptr, 1, 1, sum));
  EXPECT_EQ(sum, 0);
  // Program paths: either separator, any case.
  const std::string name = folder.path() + "\\DATA.BIN";
  EXPECT_TRUE(FileChecksum(name.c_str(), 1, 1, sum));
  EXPECT_EQ(ChecksumTotal(), 3);
}

}  // namespace
