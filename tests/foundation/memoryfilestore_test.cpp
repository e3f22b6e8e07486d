/*
 * Checks a global store of files held in memory, mostly through streams opened on names that begin
 * with "?|", partly on the store itself. Bytes written by one stream land in the pages of a file
 * object and are read back by another stream. The tests share one store, so each removes its file
 * at the end, and the stream must be closed or reset before that, because an open file is not
 * deleted. Streams and Delete take the plain name, while Find, the store's own open calls and
 * Remove take the escaped one.
 */
#include "foundation/files/memoryfilestore.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "foundation/files/filenames.h"
#include "foundation/files/filestream.h"
#include "foundation/files/memoryfile.h"

namespace {

// Bytes of a memory file's data, written through a stream without header
// (appending writes none).
void Fill(const std::string& name, const std::string& data) {
  // Appending keeps what a file already holds, so a leftover file of this name has to go first. A
  // failed ASSERT below returns from this helper alone, not from the calling test.
  memoryFileStore.Delete(name);
  FileStream writer;
  ASSERT_TRUE(writer.OpenAppend(name, 0, 0, false));
  ASSERT_EQ(writer.Write(data.data(), static_cast<int>(data.size())), static_cast<int>(data.size()));
  ASSERT_TRUE(writer.Close());
}

TEST(MemoryFileStoreTest, PagesHoldEachByteMaskedWithItsPosition) {
  const std::string name = "?|pages.bin";
  std::string data;
  // 31 is odd, so the bytes run through all 256 values before they repeat: 0, 31, 62, and 279 %
  // 256 = 23 at i = 9.
  for (int i = 0; i < 4097; ++i) data += static_cast<char>(i * 31 % 256);
  Fill(name, data);

  const MemoryFile* file = memoryFileStore.Find(EscapeFileName(name));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size, 4097);
  ASSERT_EQ(file->PageCount(), 2);
  for (int p = 0; p < 4097; ++p) {
    const std::uint8_t stored = file->Page(p / MemoryFile::kPageSize)[p % MemoryFile::kPageSize];
    // Position 1 holds 31 and is stored as 31 ^ 1 = 30; at position 256 the mask is 0 again.
    ASSERT_EQ(stored, static_cast<std::uint8_t>(data[p] ^ (p & 0xff))) << p;
  }

  FileStream reader;
  ASSERT_TRUE(reader.OpenRead(name, 0));
  std::string back(5000, '\0');
  EXPECT_EQ(reader.Read(back.data(), 5000), 4097);
  back.resize(4097);
  EXPECT_EQ(back, data);
  // At the end: reads give nothing more and line reading ends.
  char buffer[16];
  EXPECT_EQ(reader.Read(buffer, sizeof buffer), 0);
  EXPECT_EQ(reader.ReadLine(buffer, sizeof buffer), nullptr);
  reader.Close();
  EXPECT_TRUE(memoryFileStore.Delete(name));
}

TEST(MemoryFileStoreTest, ReadsStopAtTheEndOfTheData) {
  const std::string name = "?|short.txt";
  Fill(name, "0123456789");
  FileStream reader;
  ASSERT_TRUE(reader.OpenRead(name, 0));
  ASSERT_EQ(reader.Seek(7), 7);
  char buffer[16] = {};
  EXPECT_EQ(reader.Read(buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "789");
  reader.Close();
  memoryFileStore.Delete(name);
}

TEST(MemoryFileStoreTest, SeeksStayWithinTheData) {
  const std::string name = "?|seek.txt";
  FileStream writer;
  ASSERT_TRUE(writer.OpenWrite(name, 0, 0, false, false));
  ASSERT_TRUE(writer.WriteText("abcdef"));
  writer.Close();

  FileStream reader;
  ASSERT_TRUE(reader.OpenRead(name, 0));
  // Positions count from the start of the file, header included, so the six characters end at
  // kHeaderSize + 6.
  const int end = FileStream::kHeaderSize + 6;
  EXPECT_EQ(reader.Seek(end + 100), end);
  EXPECT_EQ(reader.Seek(INT_MAX), end);
  EXPECT_EQ(reader.SeekRelative(-1000), 0);
  EXPECT_EQ(reader.Tell(), FileStream::kHeaderSize);  // never before the data start
  EXPECT_EQ(reader.SeekRelative(INT_MIN), 0);
  EXPECT_EQ(reader.Tell(), FileStream::kHeaderSize);
  // INT_MAX added to a position above zero does not fit an int, so the step has to be limited
  // before it is added.
  EXPECT_EQ(reader.SeekRelative(INT_MAX), 0);
  EXPECT_EQ(reader.Tell(), end);
  EXPECT_TRUE(reader.SeekEnd());
  EXPECT_EQ(reader.Tell(), end);
  EXPECT_EQ(reader.SeekRelative(-2), 0);
  char buffer[4] = {};
  EXPECT_EQ(reader.Read(buffer, sizeof buffer), 2);
  EXPECT_EQ(std::string(buffer, 2), "ef");
  // Seek itself may go before the data start.
  EXPECT_EQ(reader.Seek(2), 2);
  reader.Close();
  memoryFileStore.Delete(name);
}

TEST(MemoryFileStoreTest, AFileIsHeldByOneStreamAtATime) {
  const std::string name = "?|held.txt";
  Fill(name, "data");
  FileStream first;
  ASSERT_TRUE(first.OpenRead(name, 0));
  FileStream second;
  EXPECT_FALSE(second.OpenRead(name, 0));
  EXPECT_FALSE(second.OpenWrite(name, 0, 0, false, false));
  EXPECT_FALSE(second.OpenAppend(name, 0, 0, false));
  EXPECT_FALSE(memoryFileStore.Delete(name));  // open: not deleted
  EXPECT_TRUE(first.Close());
  EXPECT_TRUE(second.OpenRead(name, 0));
  // Reset gives up the hold as Close does; without it the Delete below would be refused.
  second.Reset();
  EXPECT_TRUE(memoryFileStore.Delete(name));
  EXPECT_FALSE(memoryFileStore.Delete(name));
  EXPECT_FALSE(second.OpenRead(name, 0));
}

TEST(MemoryFileStoreTest, NamesCompareWithoutRegardToCase) {
  Fill("?|Results.XML", "<r/>");
  // Taken after Fill, so that a second entry made by the other spelling would show as count + 1.
  const int count = memoryFileStore.Count();
  FileStream reader;
  ASSERT_TRUE(reader.OpenRead("?|results.xml", 0));
  char buffer[8] = {};
  EXPECT_EQ(reader.Read(buffer, sizeof buffer), 4);
  reader.Close();

  // Writing under another spelling reuses the file and takes the new name.
  FileStream writer;
  ASSERT_TRUE(writer.OpenAppend("?|RESULTS.xml", 0, 0, false));
  writer.Close();
  EXPECT_EQ(memoryFileStore.Count(), count);
  EXPECT_EQ(memoryFileStore.Find(EscapeFileName("?|results.XML"))->name, EscapeFileName("?|RESULTS.xml"));
  EXPECT_TRUE(memoryFileStore.Delete("?|results.xml"));
}

TEST(MemoryFileStoreTest, WritingEmptiesAndAppendingKeeps) {
  const std::string name = "?|reuse.txt";
  Fill(name, "first");
  MemoryFile* file = memoryFileStore.OpenForWrite(EscapeFileName(name), true);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->position, 5);
  EXPECT_EQ(file->Write("+more", 5), 5);
  // No stream is involved here, so the test itself has to clear the mark that keeps the file from
  // being opened again.
  file->open = false;

  file = memoryFileStore.OpenForRead(EscapeFileName(name));
  ASSERT_NE(file, nullptr);
  char buffer[16] = {};
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 10);
  EXPECT_EQ(std::string(buffer, 10), "first+more");
  file->open = false;

  file = memoryFileStore.OpenForWrite(EscapeFileName(name), false);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size, 0);
  EXPECT_EQ(file->PageCount(), 0);
  file->open = false;
  EXPECT_TRUE(memoryFileStore.Remove(EscapeFileName(name)));
}

}  // namespace
