#include "foundation/filechecksum.h"

#include <gtest/gtest.h>

#include <string>

#include "tempfolder.h"

namespace {

std::string SampleBytes(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
  return bytes;
}

TEST(FileChecksumTest, FileAndMemoryBlockGiveTheSameSum) {
  TempFolder folder;
  for (std::size_t size : {0u, 1u, 383u, 384u, 385u, 5000u}) {
    const std::string bytes = SampleBytes(size);
    WriteWholeFile(folder / "data.bin", bytes);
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
  std::int32_t capture = 499, prefix = 0, whole = 0;
  FileChecksum(bytes.data(), 0x40, 9, whole, 1000, &capture);
  FileChecksum(bytes.data(), 0x40, 9, prefix, 500);
  EXPECT_EQ(capture, prefix);
}

TEST(FileChecksumTest, MissingFileFails) {
  std::int32_t sum = 5;
  EXPECT_FALSE(FileChecksum("/nonexistent/velora/file.bin", 1, 1, sum));
}

}  // namespace
