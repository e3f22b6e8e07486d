/*
 * Runs one stream class over plain files, gzip files at four levels and files held in memory, and
 * expects the same behaviour from all of them. Opening for a new write puts a 45-byte header line
 * first; opening for reading detects it, takes over its fields and starts at dataStart. Close
 * gives the final verdict: errors that buffering had hidden and damage in compressed data make it
 * return false. Memory files are chosen by a "?|" prefix and outlive their streams in
 * memoryFileStore, so the tests delete them. Other tests cover replacing a file through a
 * temporary one, bad arguments and damaged input.
 */
#include "foundation/files/filestream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/files/filenames.h"
#include "foundation/files/memoryfilestore.h"
#include "platform/paths.h"
#include "tempfolder.h"

namespace {

namespace fs = std::filesystem;

// Text lines, every byte value, line ends of both kinds and a gzip magic in
// the middle: nothing in it may be mistaken for structure.
std::string Payload() {
  std::string payload = "first line\nsecond line\r\n\n";
  for (int i = 0; i < 256; ++i) payload += static_cast<char>(i);
  // The start of a header line is planted here as well, since the reader may look for one only at
  // the beginning of the file.
  payload += "\x1f\x8b//[[Kv";
  for (int i = 0; i < 400; ++i) payload += "line " + std::to_string(i * 7919 % 1000) + " of the payload\n";
  // The last line has no line feed, so a reader that waits for one would lose it.
  payload += "no line end at the end";
  return payload;
}

std::string ReadRest(FileStream& stream) {
  std::string all;
  char buffer[1000];
  // The limit ends the loop if Read goes on reporting data, so such a defect fails the test and
  // doesn't hang it.
  for (int guard = 0; guard < 1'000'000; ++guard) {
    const int got = stream.Read(buffer, sizeof buffer);
    if (got <= 0) break;
    all.append(buffer, static_cast<std::size_t>(got));
  }
  return all;
}

// Every piece ReadLine gives until it returns null.
std::vector<std::string> ReadLines(FileStream& stream, int size) {
  // The size includes the terminator, as with fgets. Pieces are taken as C strings, so a zero byte
  // in the data cuts the stored piece short.
  std::vector<std::string> lines;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  for (int guard = 0; guard < 1'000'000; ++guard) {
    const char* line = stream.ReadLine(buffer.data(), size);
    if (line == nullptr) break;
    lines.emplace_back(line);
  }
  return lines;
}

// The whole content of a gzip file, decoded with zlib's inflate; nothing when
// it is not a complete, valid gzip stream.
std::optional<std::string> Gunzip(const std::string& compressed) {
  // Zeroing the structure selects zlib's default allocator, which has to be in place before
  // inflateInit2.
  z_stream stream{};
  // Adding 16 to the window bits makes zlib expect a gzip wrapper and check its trailer.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
  // inflate only reads its input, but next_in may lack const, hence the cast.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  std::string out;
  int result = Z_OK;
  // Cut input can't loop for ever: once inflate can make no progress it returns Z_BUF_ERROR, which
  // ends the loop and gives nothing.
  while (result == Z_OK) {
    char chunk[4096];
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    result = inflate(&stream, Z_NO_FLUSH);
    // avail_out is what remains free in the chunk, so the difference is what this round produced.
    out.append(chunk, sizeof chunk - stream.avail_out);
  }
  inflateEnd(&stream);
  // Z_STREAM_END comes only after the checksum and length in the trailer have matched.
  if (result != Z_STREAM_END) return std::nullopt;
  return out;
}

// True only if the open, the complete write and the close all succeed. The close counts because
// buffered data may fail only then.
bool WriteFile(const std::string& name, int backEnd, const std::string& data, int textMode = 0) {
  FileStream stream;
  return stream.OpenWrite(name, backEnd, textMode, false, true) &&
         stream.Write(data.data(), static_cast<int>(data.size())) == static_cast<int>(data.size()) &&
         stream.Close();
}

struct BackEndCase {
  const char* label;
  int backEnd;
  bool memory;
};

constexpr BackEndCase kBackEnds[] = {
    {"standard", FileStream::kBackEndStandard, false}, {"gzip1", FileStream::kBackEndGzipLevel1, false},
    {"gzip4", FileStream::kBackEndGzipLevel4, false},  {"gzip7", FileStream::kBackEndGzipLevel7, false},
    {"gzip9", FileStream::kBackEndGzipLevel9, false},  {"memory", FileStream::kBackEndGzipLevel9, true},
};

// The label keeps the back ends apart within one folder. A memory name does not contain the
// folder, so it is shared by the whole process until it is deleted.
std::string NameFor(const TempFolder& folder, const BackEndCase& c, const std::string& file) {
  return c.memory ? std::string("?|") + c.label + "-" + file : folder / (std::string(c.label) + "-" + file);
}

TEST(FileStreamTest, EveryBackEndReadsBackThePayloadAndTheHeader) {
  TempFolder folder;
  const std::string payload = Payload();
  for (const BackEndCase& c : kBackEnds) {
    SCOPED_TRACE(c.label);
    const std::string name = NameFor(folder, c, "roundtrip.bin");
    {
      FileStream writer;
      // The header is written during the open, so its fields have to be set before it.
      writer.headerKind = 7;
      writer.headerKey = -123456;
      ASSERT_TRUE(writer.OpenWrite(name, c.backEnd, 0, false, true));
      EXPECT_EQ(writer.backEnd, c.memory ? FileStream::kBackEndMemory : c.backEnd);
      EXPECT_EQ(writer.dataStart, FileStream::kHeaderSize);
      // Positions count from the start of the file and include the header, so a stream just opened
      // stands at 45 and not at 0.
      EXPECT_EQ(writer.Tell(), FileStream::kHeaderSize);
      EXPECT_EQ(writer.Write(payload.data(), static_cast<int>(payload.size())), static_cast<int>(payload.size()));
      EXPECT_TRUE(writer.Close());
      // The stream is closed already, and closing it again reports false.
      EXPECT_FALSE(writer.Close());
    }

    FileStream reader;
    ASSERT_TRUE(reader.OpenRead(name, 1));
    EXPECT_TRUE(reader.IsReading());
    // The stream keeps the escaped form of the name, which is also the form used to look up memory
    // files below.
    EXPECT_EQ(reader.name, EscapeFileName(name));
    EXPECT_TRUE(reader.hasHeader);
    EXPECT_EQ(reader.textMode, 0);  // the header's mode letter wins
    EXPECT_EQ(reader.version, "1.002");
    EXPECT_FALSE(reader.headerFlag);
    EXPECT_EQ(reader.headerKind, 7);
    EXPECT_EQ(reader.headerKey, -123456);
    EXPECT_EQ(reader.headerBackEnd, c.memory ? FileStream::kBackEndMemory : c.backEnd);
    EXPECT_EQ(reader.dataStart, FileStream::kHeaderSize);
    EXPECT_EQ(ReadRest(reader), payload);

    // The data has been read to its end, so this also checks going backwards, including in a
    // compressed stream.
    ASSERT_TRUE(reader.SeekDataStart());
    EXPECT_EQ(reader.Tell(), FileStream::kHeaderSize);
    char first[16] = {};
    ASSERT_EQ(reader.Read(first, sizeof first), static_cast<int>(sizeof first));
    EXPECT_EQ(std::string(first, sizeof first), payload.substr(0, sizeof first));
    EXPECT_FALSE(reader.Failed());
    EXPECT_TRUE(reader.Close());

    if (c.memory) {
      // The "?|" prefix wins over the gzip back end asked for: nothing on disk.
      EXPECT_NE(memoryFileStore.Find(EscapeFileName(name)), nullptr);
      EXPECT_FALSE(platform::FileExists(EscapeFileName(name)));
      EXPECT_TRUE(memoryFileStore.Delete(name));
    }
  }
}

TEST(FileStreamTest, HeaderLineLayout) {
  TempFolder folder;
  struct Case {
    const char* label;
    int textMode;
    int kind, key, backEnd;
    std::string version;
    std::string expectedIntegers;
  };
  // Each integer takes four bytes, lowest first. In version 1.002 it is stored as if 0x20202020
  // had been added: 1 gives 0x21 and three blanks, -1 gives 0x1f and three blanks, and 0 gives
  // four blanks. Version 1.000 stores the plain bytes.
  const Case cases[] = {
      {"zeros are blanks", 1, 0, 0, 0, "1.002", std::string(12, ' ')},
      {"biased little-endian", 0, 1, -1, 2, "1.002", std::string("\x21   \x1f   \x22   ", 12)},
      {"old version unbiased", 0, 5, 6, 0x01020304, "1.000",
       std::string("\x05\0\0\0\x06\0\0\0\x04\x03\x02\x01", 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = folder / "header.txt";
    {
      FileStream writer;
      writer.version = c.version;
      writer.headerKind = c.kind;
      writer.headerKey = c.key;
      // Written as given in this test, even where it isn't the number of the back end in use; the
      // third case shows this with 0x01020304.
      writer.headerBackEnd = c.backEnd;
      ASSERT_TRUE(writer.OpenWrite(path, FileStream::kBackEndStandard, c.textMode, false, false));
      ASSERT_TRUE(writer.WriteText("data\n"));
      ASSERT_TRUE(writer.Close());
    }
    const std::string bytes = ReadWholeFile(path);
    // The header takes 45 bytes and "data\n" the other 5.
    ASSERT_EQ(bytes.size(), 50u);
    // Six bytes of signature, one mode letter, five characters of version and one more letter make
    // 13.
    EXPECT_EQ(bytes.substr(0, 13), std::string("//[[Kv") + (c.textMode == 1 ? "a" : "b") + c.version + "f");
    EXPECT_EQ(bytes.substr(13, 12).find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(bytes.substr(25, 5), "]] [[");
    EXPECT_EQ(bytes.substr(30, 12), c.expectedIntegers);
    EXPECT_EQ(bytes.substr(42), "]]\ndata\n");

    FileStream reader;
    ASSERT_TRUE(reader.OpenRead(path, 0));
    EXPECT_EQ(reader.textMode, c.textMode);
    EXPECT_EQ(reader.version, c.version);
    EXPECT_EQ(reader.headerKind, c.kind);
    EXPECT_EQ(reader.headerKey, c.key);
    EXPECT_EQ(reader.headerBackEnd, c.backEnd);
    EXPECT_EQ(ReadRest(reader), "data\n");
  }
}

TEST(FileStreamTest, HeaderWithCarriageReturnIsAccepted) {
  TempFolder folder;
  const std::string path = folder / "crlf.txt";
  // The integers are 9, 10 and 13, stored without bias as version 1.000 demands: a tab, a line
  // feed and a carriage return. A reader that fetched the header as a line would stop in the
  // middle of it.
  WriteWholeFile(path, std::string("//[[Kva1.000fxxxxxxxxxxxx]] [[") + std::string("\x09\0\0\0\x0a\0\0\0\x0d\0\0\0", 12) +
                           "]]\r\nKEY=1\r\n");
  FileStream reader;
  ASSERT_TRUE(reader.OpenRead(path, 0));
  EXPECT_TRUE(reader.hasHeader);
  // One more than kHeaderSize, because the carriage return belongs to the header's line end.
  // Without that step the first line of data would begin with a stray line feed.
  EXPECT_EQ(reader.dataStart, 46);
  EXPECT_EQ(reader.headerKind, 9);
  EXPECT_EQ(reader.headerKey, 10);  // integer bytes that look like line ends are data
  EXPECT_EQ(reader.headerBackEnd, 13);
  char line[64];
  ASSERT_NE(reader.ReadLine(line, sizeof line), nullptr);
  EXPECT_STREQ(line, "KEY=1\r\n");
}

TEST(FileStreamTest, GzipBackEndsWriteRealGzipAtTheirLevel) {
  TempFolder folder;
  const std::string payload = Payload();
  struct Case {
    int backEnd;
    unsigned char extraFlags;  // 4: fastest, 2: best compression, 0: in between
  };
  const Case cases[] = {{1, 4}, {2, 0}, {3, 0}, {4, 2}};
  std::size_t fastestSize = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backEnd);
    const std::string path = folder / ("level" + std::to_string(c.backEnd) + ".gz");
    ASSERT_TRUE(WriteFile(path, c.backEnd, payload));
    const std::string bytes = ReadWholeFile(path);
    // A gzip file has at least a 10-byte header and an 8-byte trailer.
    ASSERT_GT(bytes.size(), 18u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8b);
    // Byte 8 of a gzip header holds the extra flags, in which the compressor notes how hard it
    // worked, so the level can be checked without comparing sizes.
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]), c.extraFlags);
    const std::optional<std::string> inflated = Gunzip(bytes);
    ASSERT_TRUE(inflated.has_value());
    EXPECT_EQ(inflated->substr(0, 6), "//[[Kv");
    // The stream's own header line is compressed along with the data, so it has to be skipped
    // after inflating.
    EXPECT_EQ(inflated->substr(FileStream::kHeaderSize), payload);
    // The cases run from level 1 upwards, so this size is known before the last case is compared
    // with it.
    if (c.backEnd == 1) fastestSize = bytes.size();
    if (c.backEnd == 4) {
      EXPECT_LE(bytes.size(), fastestSize);
    }
  }
}

TEST(FileStreamTest, ReadLineGivesTheSamePiecesOnEveryBackEnd) {
  TempFolder folder;
  const std::string text = "short\n\n" + std::string(100, 'x') + "\ncrlf\r\nlast without end";
  // fgets: pieces of at most size - 1 characters, the line feed with the last.
  auto expected = [&](int size) {
    std::vector<std::string> pieces;
    std::string current;
    for (char c : text) {
      current += c;
      // exchange hands over the finished piece and leaves current empty for the next one.
      if (c == '\n' || static_cast<int>(current.size()) == size - 1) pieces.push_back(std::exchange(current, {}));
    }
    // What remains after the last line feed still counts as a piece.
    if (!current.empty()) pieces.push_back(current);
    return pieces;
  };
  for (const BackEndCase& c : kBackEnds) {
    SCOPED_TRACE(c.label);
    const std::string name = NameFor(folder, c, "lines.txt");
    ASSERT_TRUE(WriteFile(name, c.backEnd, text, 1));
    for (int size : {2, 7, 8, 64, 512}) {
      SCOPED_TRACE(size);
      FileStream reader;
      ASSERT_TRUE(reader.OpenRead(name, 1));
      EXPECT_EQ(ReadLines(reader, size), expected(size));
      char buffer[8];
      // The end is lasting: another call after the null gives null again.
      EXPECT_EQ(reader.ReadLine(buffer, sizeof buffer), nullptr);
    }
    if (c.memory) memoryFileStore.Delete(name);
  }
}

TEST(FileStreamTest, FormattedAndPlainTextsAreWrittenWhole) {
  TempFolder folder;
  const std::string longText(5000, 'p');
  for (const BackEndCase& c : kBackEnds) {
    SCOPED_TRACE(c.label);
    const std::string name = NameFor(folder, c, "printf.txt");
    FileStream writer;
    ASSERT_TRUE(writer.OpenWrite(name, c.backEnd, 1, false, false));
    EXPECT_TRUE(writer.Printf("%d-%s\n", 42, "x"));
    // The formatted text is 5000 characters long and must arrive uncut, so Printf can't rely on a
    // small fixed buffer.
    EXPECT_TRUE(writer.Printf("%s", longText.c_str()));
    // Printf reports false for empty output, while WriteText accepts an empty string and refuses
    // only null. Callers that may print nothing must not take this false for a write error.
    EXPECT_FALSE(writer.Printf("%s", ""));
    EXPECT_TRUE(writer.WriteText("tail"));
    EXPECT_TRUE(writer.WriteText(""));
    EXPECT_FALSE(writer.WriteText(nullptr));
    EXPECT_TRUE(writer.Flush());
    ASSERT_TRUE(writer.Close());

    FileStream reader;
    ASSERT_TRUE(reader.OpenRead(name, 1));
    EXPECT_EQ(ReadRest(reader), "42-x\n" + longText + "tail");
    if (c.memory) {
      reader.Close();
      memoryFileStore.Delete(name);
    }
  }
}

TEST(FileStreamTest, AppendingKeepsTheDataAndWritesNoHeader) {
  TempFolder folder;
  for (const bool memory : {false, true}) {
    SCOPED_TRACE(memory);
    const std::string name = memory ? "?|append.txt" : folder / "append.txt";
    ASSERT_TRUE(WriteFile(name, FileStream::kBackEndStandard, "abc"));
    FileStream appender;
    // Appending to a disk file always uses the standard back end.
    ASSERT_TRUE(appender.OpenAppend(name, FileStream::kBackEndGzipLevel9, 0, false));
    EXPECT_EQ(appender.backEnd, memory ? FileStream::kBackEndMemory : FileStream::kBackEndStandard);
    EXPECT_FALSE(appender.IsReading());
    ASSERT_EQ(appender.Write("def", 3), 3);
    ASSERT_TRUE(appender.Close());

    FileStream reader;
    ASSERT_TRUE(reader.OpenRead(name, 0));
    EXPECT_TRUE(reader.hasHeader);
    // The added bytes follow the old ones directly; a second header would show up here between
    // "abc" and "def".
    EXPECT_EQ(ReadRest(reader), "abcdef");
    reader.Close();

    // Writing anew empties the file.
    ASSERT_TRUE(WriteFile(name, FileStream::kBackEndStandard, "x"));
    ASSERT_TRUE(reader.OpenRead(name, 0));
    EXPECT_EQ(ReadRest(reader), "x");
    reader.Close();
    if (memory) {
      EXPECT_TRUE(memoryFileStore.Delete(name));
    }
  }
}

TEST(FileStreamTest, WriteAndCloseFailuresAreReported) {
  // The device accepts an open but fails every write as if the disk were full.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Data that does not compress, so the gzip back end must pass it on.
  std::string block(256 * 1024, '\0');
  std::uint32_t state = 1;
  // Unsigned arithmetic wraps by definition, so the sequence is the same everywhere. The top byte
  // is used because the low bits of such a generator repeat quickly.
  for (char& c : block) c = static_cast<char>((state = state * 1664525u + 1013904223u) >> 24);
  for (int backEnd : {FileStream::kBackEndStandard, FileStream::kBackEndGzipLevel1}) {
    SCOPED_TRACE(backEnd);
    FileStream writer;
    ASSERT_TRUE(writer.OpenWrite("/dev/full", backEnd, 0, false, false));
    // Eight blocks make 2 MiB, more than the buffers hold, so the error surfaces before the close.
    // Single results are not checked, because a write may still seem to succeed while it is
    // buffered.
    for (int i = 0; i < 8; ++i) writer.Write(block.data(), static_cast<int>(block.size()));
    EXPECT_TRUE(writer.Failed());
    EXPECT_FALSE(writer.Close());
  }
  // A small write that only fails when the buffer is flushed at the close.
  FileStream writer;
  ASSERT_TRUE(writer.OpenWrite("/dev/full", FileStream::kBackEndStandard, 0, false, false));
  EXPECT_EQ(writer.Write("abc", 3), 3);
  EXPECT_FALSE(writer.Close());
}

TEST(FileStreamTest, ReplacingWriteKeepsTheOldFileUntilCloseSucceeds) {
  TempFolder folder;
  const std::string path = folder / "Settings.INI";
  WriteWholeFile(path, "old");
  // Narrower rights than a new file usually gets, so the check further down shows that they are
  // carried over to the replacement.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  const std::string name = folder / "settings.ini";  // resolved to the existing spelling

  {
    FileStream writer;
    ASSERT_TRUE(writer.OpenWriteReplacing(name, FileStream::kBackEndStandard, 1, false, false));
    ASSERT_TRUE(writer.WriteText("new"));
    // Abandoned without Close: the old file stays, the temporary file goes.
  }
  EXPECT_EQ(ReadWholeFile(path), "old");
  // Exactly one entry: neither the temporary file nor a second spelling of the name is left
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);

  for (int backEnd : {FileStream::kBackEndStandard, FileStream::kBackEndGzipLevel4}) {
    SCOPED_TRACE(backEnd);
    FileStream writer;
    ASSERT_TRUE(writer.OpenWriteReplacing(name, backEnd, 1, false, false));
    ASSERT_TRUE(writer.WriteText("new"));
    // Until the close the new text exists only in the temporary file, so a stop at this point
    // would lose nothing.
    EXPECT_EQ(ReadWholeFile(path), "old");
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    FileStream reader;
    ASSERT_TRUE(reader.OpenRead(name, 1));
    EXPECT_EQ(ReadRest(reader), "new");
    // Puts the old content back for the next back end, whose check before the close expects it.
    WriteWholeFile(path, "old");
  }
}

TEST(FileStreamTest, ReplacingWriteThatCannotBePutInPlaceFails) {
  TempFolder folder;
  const std::string target = folder / "taken";
  fs::create_directory(target);
  WriteWholeFile(target + "/inside", "kept");
  FileStream writer;
  // The open succeeds because only the temporary file is created here. The folder at the target
  // gets in the way when Close tries to put the file in place, so callers have to check the result
  // of Close.
  ASSERT_TRUE(writer.OpenWriteReplacing(target, FileStream::kBackEndStandard, 0, false, false));
  ASSERT_TRUE(writer.WriteText("data"));
  EXPECT_FALSE(writer.Close());
  EXPECT_EQ(ReadWholeFile(target + "/inside"), "kept");
  // A failed replacement also removes its temporary file.
  EXPECT_FALSE(fs::exists(target + ".tmp"));
}

// Whatever lies at the temporary name: a plain file left by a save that
// stopped half-way is replaced (only that name goes, even for a hard link);
// a link, followed or dangling, or a folder fails the open and redirects
// nothing.
TEST(FileStreamTest, ReplacingWriteCreatesItsTemporaryFileAnew) {
  using Plant = std::function<void(const std::string& temporary, const std::string& victim)>;
  struct Case {
    const char* what;
    Plant plant;
    bool opens;
  };
  const Case cases[] = {
      {"stale file", [](const std::string& t, const std::string&) { WriteWholeFile(t, "half"); }, true},
      {"hard link", [](const std::string& t, const std::string& v) { fs::create_hard_link(v, t); }, true},
      {"link to a file", [](const std::string& t, const std::string& v) { fs::create_symlink(v, t); }, false},
      {"dangling link", [](const std::string& t, const std::string& v) { fs::create_symlink(v + ".new", t); }, false},
      {"folder", [](const std::string& t, const std::string&) { fs::create_directory(t); }, false},
  };
  for (int backEnd : {FileStream::kBackEndStandard, FileStream::kBackEndGzipLevel9}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(backEnd));
      TempFolder folder;
      const std::string target = folder / "Alice.PLR";
      const std::string victim = folder / "victim.txt";
      WriteWholeFile(target, "old");
      WriteWholeFile(victim, "victim");
      // The temporary name is the target's name with ".tmp" added, in the same folder.
      c.plant(target + ".tmp", victim);

      FileStream writer;
      ASSERT_EQ(writer.OpenWriteReplacing(target, backEnd, 1, true, true), c.opens);
      if (c.opens) {
        ASSERT_TRUE(writer.WriteText("new"));
        ASSERT_TRUE(writer.Close());
        FileStream reader;
        ASSERT_TRUE(reader.OpenRead(target, 1));
        EXPECT_EQ(ReadRest(reader), "new");
        EXPECT_FALSE(fs::exists(target + ".tmp"));
      } else {
        EXPECT_EQ(ReadWholeFile(target), "old");
        // Opening through the dangling link would have created this file.
        EXPECT_FALSE(fs::exists(victim + ".new"));
      }
      // The hard link shares its content with the victim. Emptying the temporary file in place
      // would have emptied the victim too, so the name has to be removed and the file created
      // anew.
      EXPECT_EQ(ReadWholeFile(victim), "victim");
    }
  }
}

TEST(FileStreamTest, ReadOnlyFilesAreWrittenOnlyWhenMadeWritable) {
  TempFolder folder;
  const std::string path = folder / "readonly.txt";
  WriteWholeFile(path, "old");
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
  FileStream writer;
  EXPECT_FALSE(writer.OpenWrite(path, FileStream::kBackEndGzipLevel1, 1, false, false));
  EXPECT_FALSE(writer.OpenAppend(path, FileStream::kBackEndStandard, 1, false));
  // Replacing needs no write access to the old file itself, only to its folder, so the stream has
  // to check the file's rights on its own.
  EXPECT_FALSE(writer.OpenWriteReplacing(path, FileStream::kBackEndStandard, 1, false, false));
  EXPECT_EQ(ReadWholeFile(path), "old");
  // The refusal comes without leaving a temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);

  // The fourth argument allows the stream to make the file writable, and the added owner right
  // remains after the close.
  ASSERT_TRUE(writer.OpenWrite(path, FileStream::kBackEndStandard, 1, true, false));
  ASSERT_TRUE(writer.WriteText("new"));
  ASSERT_TRUE(writer.Close());
  EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
  // This reads the raw file, which begins with the header line.
  EXPECT_EQ(ReadWholeFile(path).substr(FileStream::kHeaderSize), "new");
}

TEST(FileStreamTest, FailedOpensLeaveTheStreamReusable) {
  TempFolder folder;
  const std::string good = folder / "good.txt";
  ASSERT_TRUE(WriteFile(good, FileStream::kBackEndStandard, "good"));
  struct Case {
    const char* label;
    std::function<bool(FileStream&)> open;
  };
  // The failures arise at different points: in the checks of name and back end, or when the file
  // is opened. The stream has to end up closed in each case.
  const Case cases[] = {
      {"missing file", [&](FileStream& s) { return s.OpenRead(folder / "missing.txt", 0); }},
      {"missing folder", [&](FileStream& s) { return s.OpenWrite(folder / "no/such.txt", 0, 0, false, false); }},
      {"folder read as a file", [&](FileStream& s) { return s.OpenRead(folder.path(), 0); }},
      {"empty name", [&](FileStream& s) { return s.OpenRead("", 0); }},
      {"name too long", [&](FileStream& s) { return s.OpenWrite(folder / std::string(1100, 'n'), 0, 0, false, false); }},
      {"unknown back end", [&](FileStream& s) { return s.OpenWrite(folder / "x.txt", 9, 0, false, false); }},
      {"memory back end by number", [&](FileStream& s) { return s.OpenWrite(folder / "x.txt", 5, 0, false, false); }},
      {"missing memory file", [&](FileStream& s) { return s.OpenRead("?|missing", 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FileStream stream;
    EXPECT_FALSE(c.open(stream));
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_FALSE(stream.Close());
    char buffer[8];
    // On a closed stream, reading and writing give 0 and Tell gives -1, so callers can't tell a
    // closed stream from the end of data by Read alone.
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0);
    EXPECT_EQ(stream.Write("x", 1), 0);
    EXPECT_EQ(stream.Tell(), -1);
    // The same object is used again, so a failed open must leave no state that disturbs the next
    // one.
    ASSERT_TRUE(stream.OpenRead(good, 0));
    EXPECT_EQ(ReadRest(stream), "good");
  }
  // A refused back end has to be noticed before the file is created, or an empty file would
  // remain.
  EXPECT_FALSE(fs::exists(folder / "x.txt"));
}

TEST(FileStreamTest, OutOfRangeCountsAndPositionsAreHarmless) {
  TempFolder folder;
  const std::string data = "0123456789\nabcdef\n";
  for (const BackEndCase& c : kBackEnds) {
    SCOPED_TRACE(c.label);
    const std::string name = NameFor(folder, c, "ranges.txt");
    ASSERT_TRUE(WriteFile(name, c.backEnd, data));
    FileStream reader;
    ASSERT_TRUE(reader.OpenRead(name, 0));
    char buffer[32] = {};
    EXPECT_EQ(reader.Read(buffer, -1), 0);
    EXPECT_EQ(reader.Read(buffer, INT_MIN), 0);
    EXPECT_EQ(reader.Read(nullptr, 10), 0);
    EXPECT_EQ(reader.Write(buffer, -5), 0);
    EXPECT_EQ(reader.ReadLine(buffer, 0), nullptr);
    // Size 1 has room for the terminator only. Returning an empty line would never advance, and a
    // loop over lines would not end, so the result is null.
    EXPECT_EQ(reader.ReadLine(buffer, 1), nullptr);
    EXPECT_EQ(reader.ReadLine(buffer, -3), nullptr);
    // The back ends differ here: a memory file returns 0 for a negative position, while the others
    // report -1.
    EXPECT_EQ(reader.Seek(-5), c.memory ? 0 : -1);
    reader.Seek(INT_MAX);
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), 0);
    // Adding these extremes to a position could overflow an int. Where the stream ends up is left
    // open; what counts is that SeekDataStart finds its way back.
    reader.SeekRelative(INT_MAX);
    reader.SeekRelative(INT_MIN);
    EXPECT_LE(reader.Read(buffer, sizeof buffer), static_cast<int>(data.size()));
    ASSERT_TRUE(reader.SeekDataStart());
    EXPECT_EQ(ReadRest(reader), data);
    // Arguments out of range are refused without marking the stream as failed, so the later Close
    // can still succeed.
    EXPECT_FALSE(reader.Failed());
    reader.Close();
    if (c.memory) memoryFileStore.Delete(name);
  }
}

TEST(FileStreamTest, DamagedInputsFailCleanly) {
  TempFolder folder;
  std::string original;  // header and payload as stored inside the gzip file
  std::string compressed;
  {
    std::string payload;
    // The unsigned product wraps and scatters the digits, which keeps the compressed file long
    // enough to be cut and changed at several places.
    for (int i = 0; i < 3000; ++i) payload += "Entry" + std::to_string(i * 2654435761u % 100000) + "=(1.5,2,3)\n";
    ASSERT_TRUE(WriteFile(folder / "good.gz", FileStream::kBackEndGzipLevel9, payload));
    compressed = ReadWholeFile(folder / "good.gz");
    original = *Gunzip(compressed);
  }
  // Overwrites as many bytes as it is given, so the length of the file stays the same and the
  // damage is one of content only.
  auto with = [&](std::size_t at, std::string bytes) {
    std::string changed = compressed;
    changed.replace(at, bytes.size(), bytes);
    return changed;
  };
  std::string junk;
  for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7 + 3) * 131 % 251);

  struct Case {
    const char* label;
    std::string bytes;
    bool failed;          // damaged compressed data
    bool hasHeader;
    bool prefixOfOriginal;  // what is read is the start of the original data
  };
  // The last eight bytes of a gzip file are the checksum and then the data length, four bytes
  // each, so the offsets 8 and 4 from the end hit exactly these. The rows without compression are
  // no failures: a missing or incomplete header merely means that the whole file is data.
  const Case cases[] = {
      {"gzip magic only", "\x1f\x8b", true, false, true},
      {"cut inside the gzip header", compressed.substr(0, 6), true, false, true},
      {"cut inside the data", compressed.substr(0, compressed.size() / 2), true, true, true},
      {"cut inside the trailer", compressed.substr(0, compressed.size() - 3), true, true, true},
      {"flipped data bytes", with(compressed.size() / 3, "\xff\x00\xff\x00"), true, true, false},
      {"wrong checksum", with(compressed.size() - 8, "\x01\x02\x03\x04"), true, true, false},
      {"huge length field", with(compressed.size() - 4, "\xff\xff\xff\xff"), true, true, true},
      {"binary junk", junk, false, false, false},
      {"missing header", "KEY=1\nOTHER=2\n", false, false, false},
      {"header cut short", "//[[Kvb1.002f Velora data]] [[", false, false, false},
      {"empty file", "", false, false, false},
      {"header with huge integers", "//[[Kvb1.002f............]] [[" + std::string(12, '\xff') + "]]\nx", false, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = folder / "damaged.bin";
    WriteWholeFile(path, c.bytes);

    FileStream reader;
    ASSERT_TRUE(reader.OpenRead(path, 0));
    EXPECT_EQ(reader.hasHeader, c.hasHeader);
    const std::string got = ReadRest(reader);
    if (c.prefixOfOriginal) {
      // The inflated original includes the header line, which the reader has already consumed, so
      // the comparison starts at dataStart.
      EXPECT_TRUE(original.substr(reader.dataStart).starts_with(got));
    }
    if (!c.failed && !c.hasHeader) {
      // The reader had to look at the first bytes to search for a header. Since there is none,
      // they must all come back as data.
      EXPECT_EQ(got, c.bytes);
    }
    // Seeking must not wipe out the failure: Failed and Close still have to report it afterwards.
    reader.Seek(INT_MAX);
    reader.SeekRelative(INT_MIN);
    reader.SeekDataStart();
    EXPECT_EQ(reader.Failed(), c.failed);
    EXPECT_EQ(reader.Close(), !c.failed);

    // Repeats the reading line by line on the same object, which has to start without the failure
    // of the first round and find it again.
    ASSERT_TRUE(reader.OpenRead(path, 1));
    const std::vector<std::string> lines = ReadLines(reader, 64);
    // Each piece uses up at least one byte, so more pieces than this would mean that ReadLine had
    // stopped advancing.
    EXPECT_LE(lines.size(), original.size());
    EXPECT_EQ(reader.Close(), !c.failed);
  }
}

}  // namespace
