/*
 * Writes texts in several storage forms and checks that TextReader gives the same lines back from
 * all of them. Store writes a text and returns its name, ReadStored opens that name and collects
 * the lines through ReadLines, and ExpectedLines works out the same list independently for random
 * texts. Further tests cover how the header and key switch deciphering on, and what rewinding,
 * reopening, raw reads and refused operations do. The file names are fixed per storage form, so a
 * second Store of the same form in one folder replaces the first.
 */
#include "foundation/text/textreader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/files/cipherfilter.h"
#include "foundation/files/memoryfilestore.h"
#include "tempfolder.h"

namespace {

constexpr int kKey = 0x5a17c0de;

// How a text is stored before it is read back.
enum class Storage {
  kPlain,          // the bytes alone, no header
  kPlainHeader,    // a FileStream file: header, then the bytes
  kCiphered,       // written by TextReader::OpenWrite
  kCipheredGzip,   // the same through the gzip back end
  kCipheredMemory  // the same in a memory file
};

struct StorageCase {
  const char* label;
  Storage storage;
};

constexpr StorageCase kStorages[] = {
    {"plain", Storage::kPlain},
    {"plain with header", Storage::kPlainHeader},
    {"ciphered", Storage::kCiphered},
    {"ciphered gzip", Storage::kCipheredGzip},
    {"ciphered memory", Storage::kCipheredMemory},
};

// Stores text as asked and returns the name to open.
std::string Store(const TempFolder& folder, Storage storage, const std::string& text) {
  const int count = static_cast<int>(text.size());
  switch (storage) {
    case Storage::kPlain:
      WriteWholeFile(folder / "plain.txt", text);
      return folder / "plain.txt";
    case Storage::kPlainHeader: {
      FileStream stream;
      EXPECT_TRUE(stream.OpenWrite(folder / "header.txt", FileStream::kBackEndStandard, 0, false, false));
      EXPECT_EQ(stream.Write(text.data(), count), count);
      // Closed here, with the result checked, so that the bytes are written out before a reader
      // opens the file.
      EXPECT_TRUE(stream.Close());
      return folder / "header.txt";
    }
    case Storage::kCiphered:
    case Storage::kCipheredGzip:
    case Storage::kCipheredMemory: {
      const std::string name = storage == Storage::kCipheredMemory ? "?|textreader_test.txt"
                               : storage == Storage::kCipheredGzip ? folder / "ciphered.gz"
                                                                   : folder / "ciphered.txt";
      const int backEnd =
          storage == Storage::kCipheredGzip ? FileStream::kBackEndGzipLevel9 : FileStream::kBackEndStandard;
      TextReader writer;
      EXPECT_TRUE(writer.OpenWrite(name, backEnd, kKey, false, false));
      EXPECT_EQ(writer.Write(text.data(), count), count);
      EXPECT_TRUE(writer.Close());
      return name;
    }
  }
  // Reached only by a value outside the enumeration, as the cases above all return.
  return {};
}

std::vector<std::string> ReadLines(TextReader& reader, int size) {
  std::vector<std::string> lines;
  // The '#' filling makes bytes that ReadLine fails to set visible in the compared text, where
  // zeros would pass for a terminator.
  std::vector<char> buffer(static_cast<std::size_t>(size), '#');
  // The limit turns a reader that never reports the end into a failed comparison instead of an
  // endless test.
  for (int guard = 0; guard < 1'000'000; ++guard) {
    const char* line = reader.ReadLine(buffer.data(), size);
    if (line == nullptr) break;
    EXPECT_EQ(line, buffer.data());
    // This copies up to the first zero byte, so a zero inside a plain line shortens the collected
    // string.
    lines.emplace_back(line);
  }
  return lines;
}

std::vector<std::string> ReadStored(const TempFolder& folder, Storage storage, const std::string& text, int size) {
  const std::string name = Store(folder, storage, text);
  TextReader reader;
  EXPECT_TRUE(reader.Open(name, kKey, false));
  EXPECT_EQ(reader.filterOn, storage != Storage::kPlain && storage != Storage::kPlainHeader);
  std::vector<std::string> lines = ReadLines(reader, size);
  reader.Close();
  // The memory file does not lie in the temporary folder and would outlive it, so it is removed by
  // the name Store gave it, after the reader is closed.
  memoryFileStore.Delete("?|textreader_test.txt");
  return lines;
}

// What ReadLine must hand out: lines split at line feeds, a carriage return
// before a line end dropped, the last line also without a line feed, and
// lines longer than size - 2 characters cut into pieces; each with a line feed.
std::vector<std::string> ExpectedLines(const std::string& text, int size) {
  std::vector<std::string> lines;
  // Two bytes of the buffer are kept for the line feed and the terminator: size 6 leaves 4
  // characters, so "abcdefghij" becomes "abcd", "efgh" and "ij". The size must be at least 3,
  // because with no room the cutting loop below would not advance.
  const std::size_t room = static_cast<std::size_t>(size - 2);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // Taken before end is replaced below, while npos still tells a last line without a line feed
    // from one that has it.
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // One carriage return goes, and before the line is cut: "abcd\r\n" with size 6 is therefore a
    // single full piece, with no empty piece after it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t at = 0;
    // The body runs at least once, so an empty line still yields its "\n". A line of exactly room
    // characters stops after one piece, because at then equals its length.
    do {
      lines.push_back(line.substr(at, room) + "\n");
      at += room;
    } while (at < line.size());
    start = next;
  }
  return lines;
}

TEST(TextReaderTest, LinesReadTheSameInEveryStorage) {
  struct Case {
    const char* label;
    std::string text;
    int size;
    std::vector<std::string> lines;
  };
  const std::string longLine(600, 'x');
  // The 511-character texts aim at a 512-byte block: after 511 'y' the carriage return is byte 512
  // and its line feed byte 513, while after 511 'w' the line feed itself is byte 512.
  const Case cases[] = {
      {"line feeds", "a\nb\n", 768, {"a\n", "b\n"}},
      {"carriage returns", "a\r\nb\r\n", 768, {"a\n", "b\n"}},
      {"no final line feed", "a\nlast", 768, {"a\n", "last\n"}},
      {"final carriage return", "a\r", 768, {"a\n"}},
      {"lone carriage return", "a\rb\n", 768, {"a\rb\n"}},
      {"empty lines", "\n\r\n\n", 768, {"\n", "\n", "\n"}},
      {"nothing", "", 768, {}},
      {"pieces", "abcdefghij\nk\n", 6, {"abcd\n", "efgh\n", "ij\n", "k\n"}},
      {"a line that just fits", "abcd\nxy\n", 6, {"abcd\n", "xy\n"}},
      {"just fits before \\r\\n", "abcd\r\nxy", 6, {"abcd\n", "xy\n"}},
      {"across the block boundary", longLine + "\nend\n", 768, {longLine + "\n", "end\n"}},
      {"\\r\\n split by the block boundary",
       std::string(511, 'y') + "\r\nz",
       768,
       {std::string(511, 'y') + "\n", "z\n"}},
      {"line end exactly at the block end", std::string(511, 'w') + "\n", 768, {std::string(511, 'w') + "\n"}},
      {"smallest buffer", "ab\n", 3, {"a\n", "b\n"}},
  };
  TempFolder folder;
  for (const StorageCase& storage : kStorages) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(storage.label) + ": " + c.label);
      EXPECT_EQ(ReadStored(folder, storage.storage, c.text, c.size), c.lines);
    }
  }
}

// The length 22 is given with the text because it contains a zero byte, at which a plain C string
// would end.
TEST(TextReaderTest, ZeroByteEndsALineOnlyWhenDeciphered) {
  // Plain text: the zero is part of the line, whose text ends there. Ciphered
  // text: line feeds and zeros alike come out of deciphering as zeros.
  const std::string text("Key=1\0Hidden=2\nNext=3\n", 22);
  struct Case {
    Storage storage;
    std::vector<std::string> lines;
  };
  // In plain storage the first line feed comes after "Hidden=2", so the collected string stops at
  // the zero and "Key=1" has no line feed. Deciphered, the zero is a line end of its own and
  // "Hidden=2" becomes a separate line.
  const Case cases[] = {
      {Storage::kPlain, {"Key=1", "Next=3\n"}},
      {Storage::kPlainHeader, {"Key=1", "Next=3\n"}},
      {Storage::kCiphered, {"Key=1\n", "Hidden=2\n", "Next=3\n"}},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.storage));
    EXPECT_EQ(ReadStored(folder, c.storage, text, 768), c.lines);
  }
}

TEST(TextReaderTest, RandomTextsMatchTheLineRules) {
  TempFolder folder;
  // The fixed seed and the standard generator, used without a distribution, give the same texts on
  // every run, so a failing round can be repeated.
  std::mt19937 random(20261214);
  const char alphabet[] = "ab=(1,2) \r\n\n\"/";
  for (int round = 0; round < 12; ++round) {
    std::string text;
    const int length = 1 + static_cast<int>(random() % 3000);
    // Leaving out the array's terminator keeps zero bytes out of the text; ciphered storage would
    // split lines at them and break the common expectation.
    for (int i = 0; i < length; ++i) text += alphabet[random() % (sizeof alphabet - 1)];
    if (round % 3 == 0) text += std::string(random() % 900, 'q');  // a long last line
    for (const StorageCase& storage : kStorages) {
      // Size 3 cuts lines into single characters, while 768 leaves room for 766.
      for (int size : {3, 7, 64, 768}) {
        SCOPED_TRACE(std::string(storage.label) + " round " + std::to_string(round) + " size " + std::to_string(size));
        EXPECT_EQ(ReadStored(folder, storage.storage, text, size), ExpectedLines(text, size));
      }
    }
  }
}

TEST(TextReaderTest, OpenDecidesTheFilterFromTheHeader) {
  TempFolder folder;
  const std::string text = "Secret=1\nOther=2\n";
  const std::string ciphered = Store(folder, Storage::kCiphered, text);
  const std::string plain = Store(folder, Storage::kPlain, text);
  const std::string plainHeader = Store(folder, Storage::kPlainHeader, text);
  // A plain FileStream file carries kind 0 and key 0: a reader keyed 0 must
  // not decipher it.
  const std::string plainKeyZero = folder / "header.txt";

  const std::string stored = ReadWholeFile(ciphered);
  // The raw file must not show the text, and its size proves that ciphering keeps the length: one
  // stored byte per character after the header.
  EXPECT_EQ(stored.find("Secret"), std::string::npos);
  EXPECT_EQ(stored.size(), static_cast<std::size_t>(FileStream::kHeaderSize) + text.size());

  struct Case {
    const char* label;
    std::string name;
    int key;
    bool force;
    bool filterOn;
    bool readsText;
  };
  // The filter comes on when the header matches the key, or when it is forced. An unforced wrong
  // key leaves it off, so the ciphered bytes come out as they are; forcing it on a plain file
  // garbles readable text.
  const Case cases[] = {
      {"ciphered, right key", ciphered, kKey, false, true, true},
      {"ciphered, wrong key", ciphered, kKey + 1, false, false, false},
      {"ciphered, wrong key forced", ciphered, kKey + 1, true, true, false},
      {"plain without header", plain, kKey, false, false, true},
      {"plain forced", plain, kKey, true, true, false},
      {"plain with header", plainHeader, kKey, false, false, true},
      {"plain with header, key 0", plainKeyZero, 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TextReader reader;
    // A wrong key is no reason for Open to fail; it shows in filterOn and in the line read below.
    ASSERT_TRUE(reader.Open(c.name, c.key, c.force));
    EXPECT_EQ(reader.filterOn, c.filterOn);
    char line[768];
    ASSERT_NE(reader.ReadLine(line, sizeof line), nullptr);
    EXPECT_EQ(std::string(line) == "Secret=1\n", c.readsText) << line;
  }

  TextReader reader;
  EXPECT_FALSE(reader.Open(folder / "missing.txt", kKey, false));
  char line[16];
  // After a failed Open the reader has no file, and reading must report the end.
  EXPECT_EQ(reader.ReadLine(line, sizeof line), nullptr);
}

TEST(TextReaderTest, WritesGoThroughTheFilterWhole) {
  TempFolder folder;
  const std::string name = folder / "written.txt";
  const std::string longValue(3000, 'v');  // longer than any fixed buffer
  {
    TextReader writer;
    ASSERT_TRUE(writer.OpenWrite(name, FileStream::kBackEndStandard, kKey, false, true));
    EXPECT_TRUE(writer.Printf("Count=%d\n", 42));
    EXPECT_TRUE(writer.Printf("Long=%s\n", longValue.c_str()));
    EXPECT_TRUE(writer.WriteText("Last=\"x\"\n"));
    ASSERT_TRUE(writer.Close());
  }
  EXPECT_EQ(ReadWholeFile(name).find("Count"), std::string::npos);

  TextReader reader;
  ASSERT_TRUE(reader.Open(name, kKey, false));
  EXPECT_EQ(reader.headerKind, CipherFilter::kKind);
  EXPECT_EQ(reader.headerKey, kKey);
  // The size 4000 takes the long line, 3006 characters with its line feed, in one piece.
  EXPECT_EQ(ReadLines(reader, 4000),
            (std::vector<std::string>{"Count=42\n", "Long=" + longValue + "\n", "Last=\"x\"\n"}));
}

TEST(TextReaderTest, RewindStartsOverAndReopeningForgetsTheOldFile) {
  TempFolder folder;
  const std::string first = Store(folder, Storage::kCiphered, "one\ntwo\nthree\n");
  const std::string second = Store(folder, Storage::kPlain, "other\n");
  TextReader reader;
  char line[64];
  ASSERT_TRUE(reader.Open(first, kKey, false));
  ASSERT_NE(reader.ReadLine(line, sizeof line), nullptr);
  ASSERT_NE(reader.ReadLine(line, sizeof line), nullptr);
  EXPECT_STREQ(line, "two\n");
  // One line is still unread here; rewinding must drop the reader's position and decipher again
  // from the first byte.
  ASSERT_TRUE(reader.Rewind());
  EXPECT_EQ(ReadLines(reader, 64), (std::vector<std::string>{"one\n", "two\n", "three\n"}));

  ASSERT_TRUE(reader.Open(first, kKey, false));
  ASSERT_NE(reader.ReadLine(line, sizeof line), nullptr);
  // Opened without a Close in between and with lines of the first file unread: none of them may
  // turn up, and the filter must go off for the plain file and on again afterwards.
  ASSERT_TRUE(reader.Open(second, kKey, false));
  EXPECT_EQ(ReadLines(reader, 64), (std::vector<std::string>{"other\n"}));
  ASSERT_TRUE(reader.Open(first, kKey, false));
  EXPECT_EQ(ReadLines(reader, 64), (std::vector<std::string>{"one\n", "two\n", "three\n"}));
}

TEST(TextReaderTest, ReadHandsOutDecipheredBytes) {
  TempFolder folder;
  const std::string text(2500, 'r');
  for (Storage storage : {Storage::kPlain, Storage::kCiphered}) {
    const std::string name = Store(folder, storage, text + "\n");
    TextReader reader;
    ASSERT_TRUE(reader.Open(name, kKey, false));
    std::string all;
    char buffer[1500];
    // The 2501 bytes do not fit the 1500-byte buffer, so at least two reads are needed, and
    // deciphering must carry on correctly from one to the next.
    for (int got; (got = reader.Read(buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<std::size_t>(got));
    EXPECT_EQ(all, text + "\n");
  }
}

TEST(TextReaderTest, UnavailableOperationsReportFailure) {
  TempFolder folder;
  TextReader reader;
  EXPECT_FALSE(reader.OpenAppend(folder / "append.txt", FileStream::kBackEndStandard, 0, false));
  ASSERT_TRUE(reader.Open(Store(folder, Storage::kPlain, "abc\n"), kKey, false));
  EXPECT_FALSE(reader.SeekEnd());
  EXPECT_EQ(reader.Seek(1), -1);
  EXPECT_EQ(reader.SeekRelative(1), -1);
  char line[8];
  // The refused call must not use up any text: the next one still gets the whole line.
  EXPECT_EQ(reader.ReadLine(line, 2), nullptr);  // no room for a character
  EXPECT_STREQ(reader.ReadLine(line, sizeof line), "abc\n");

  reader.Reset();
  EXPECT_FALSE(reader.IsOpen());
  // Reset leaves the filter marked as on although no file is open, so filterOn alone does not tell
  // that there is something to read.
  EXPECT_TRUE(reader.filterOn);
  EXPECT_EQ(reader.headerKind, CipherFilter::kKind);
  EXPECT_EQ(reader.ReadLine(line, sizeof line), nullptr);
}

}  // namespace
