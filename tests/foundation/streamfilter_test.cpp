/*
 * Runs text through CipherFilter and checks that it comes back unchanged, alone and through
 * FileStream's standard, gzip and memory storage. The filter carries a running state from call to
 * call, so encoder and decoder must start from the same key and see the same bytes in the same
 * order, though not in the same pieces. Reset or SetKey puts that state back to its start. In line
 * mode decoding also turns line feeds into zeros, so that each line can be read as a C string.
 */
#include "foundation/files/streamfilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "foundation/files/cipherfilter.h"
#include "foundation/files/filestream.h"
#include "foundation/files/memoryfilestore.h"
#include "tempfolder.h"

namespace {

constexpr int kKey = 0x2b7e1516;
constexpr int kBlock = 512;

// 2000 lines of varied length (empty ones, long ones, bytes above 127),
// none holding a line feed or a zero.
std::vector<std::string> Lines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 2000; ++i) {
    std::string line = "Line" + std::to_string(i) + "=(";
    const int extra = (i * 37) % 300;
    // The values run from 32 to 231, which keeps out both 0 and 10, the two bytes that would end a
    // line early.
    for (int j = 0; j < extra; ++j) line += static_cast<char>(32 + (i + j * 13) % 200);
    if (i % 97 == 0) line.clear();
    lines.push_back(line);
  }
  return lines;
}

// The length is passed explicitly because coded bytes may contain zeros. The copy stays valid
// whatever the filter does next.
std::string Encode(StreamFilter& filter, const std::string& plain) {
  return std::string(filter.Encode(plain.data(), static_cast<int>(plain.size())), plain.size());
}

std::string Decode(StreamFilter& filter, const std::string& coded, bool lineMode) {
  return std::string(filter.Decode(coded.data(), static_cast<int>(coded.size()), lineMode), coded.size());
}

TEST(StreamFilterTest, EncipheredLinesReadBackIdenticalThroughEveryBackEnd) {
  TempFolder folder;
  const std::vector<std::string> lines = Lines();
  struct Case {
    const char* label;
    std::string name;
    int backEnd;
  };
  const Case cases[] = {
      {"standard", folder / "lines.dat", FileStream::kBackEndStandard},
      {"gzip", folder / "lines.gz", FileStream::kBackEndGzipLevel4},
      {"memory", "?|lines.dat", FileStream::kBackEndStandard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    {
      CipherFilter filter;
      filter.SetKey(kKey);
      FileStream writer;
      // The kind and key travel in the file's header, and the reader below takes its key from
      // there.
      writer.headerKind = filter.Kind();
      writer.headerKey = kKey;
      ASSERT_TRUE(writer.OpenWrite(c.name, c.backEnd, 0, false, false));
      for (const std::string& line : lines) {
        const std::string coded = Encode(filter, line + "\n");
        ASSERT_EQ(writer.Write(coded.data(), static_cast<int>(coded.size())), static_cast<int>(coded.size()));
      }
      ASSERT_TRUE(writer.Close());
    }
    // Only the standard file is searched for plain text: gzip would hide it by compression alone,
    // and the memory file is not on the disk.
    if (c.backEnd == FileStream::kBackEndStandard && c.name[0] != '?') {
      const std::string stored = ReadWholeFile(c.name);
      EXPECT_EQ(stored.find("Line1999"), std::string::npos);
      EXPECT_EQ(stored.find("Line1=("), std::string::npos);
    }

    FileStream reader;
    ASSERT_TRUE(reader.OpenRead(c.name, 0));
    ASSERT_TRUE(reader.hasHeader);
    EXPECT_EQ(reader.headerKind, CipherFilter::kKind);
    ASSERT_EQ(reader.headerKey, kKey);
    CipherFilter filter;
    filter.SetKey(reader.headerKey);
    // Blocks of 512 bytes decoded in line mode: every line ends with a zero,
    // and a line may begin in one block and end in the next.
    std::vector<std::string> back;
    std::string pending;
    int crossing = 0;
    char block[kBlock];
    for (int got; (got = reader.Read(block, kBlock)) > 0;) {
      const char* plain = filter.Decode(block, got, true);
      // A zero follows the last decoded byte, outside the counted length.
      EXPECT_EQ(plain[got], '\0');
      for (int i = 0; i < got; ++i) {
        if (plain[i] != '\0') {
          pending += plain[i];
        } else {
          // Of the pending characters at most i came from this block. With 300 pending and the
          // zero at index 100, 200 were left over from earlier blocks.
          if (static_cast<int>(pending.size()) > i) ++crossing;
          back.push_back(std::exchange(pending, {}));
        }
      }
    }
    // The last line was written with its line feed too, so nothing may be left over.
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(back, lines);
    EXPECT_GT(crossing, 10);

    // Back to the data start: the running state starts again with Reset.
    ASSERT_TRUE(reader.SeekDataStart());
    // Seeking moves only the stream. Without the reset the filter would decode the first block
    // with the state left from the end of the file.
    filter.Reset();
    ASSERT_EQ(reader.Read(block, kBlock), kBlock);
    EXPECT_EQ(std::string(filter.Decode(block, kBlock, false), lines[0].size() + 1), lines[0] + "\n");
    reader.Close();
    // The memory store outlives the reader, so the file has to be deleted by name.
    if (c.name[0] == '?') memoryFileStore.Delete(c.name);
  }
}

TEST(StreamFilterTest, RunningStateDoesNotDependOnHowTheBytesAreCut) {
  std::string plain;
  for (int i = 0; i < 5000; ++i) plain += static_cast<char>(i % 256);
  CipherFilter whole;
  whole.SetKey(kKey);
  const std::string coded = Encode(whole, plain);
  ASSERT_EQ(coded.size(), plain.size());

  // The sizes include single bytes, pieces that do not divide 5000 and the whole text at once.
  // With 7 the last piece has 2 bytes, as substr stops at the end.
  for (int chunk : {1, 7, 511, 1024, 1500, 5000}) {
    SCOPED_TRACE(chunk);
    CipherFilter encoder;
    CipherFilter decoder;
    encoder.SetKey(kKey);
    decoder.SetKey(kKey);
    std::string pieces;
    std::string decoded;
    for (std::size_t at = 0; at < plain.size(); at += static_cast<std::size_t>(chunk)) {
      const std::string piece = Encode(encoder, plain.substr(at, static_cast<std::size_t>(chunk)));
      pieces += piece;
      decoded += Decode(decoder, piece, false);
    }
    EXPECT_EQ(pieces, coded);
    EXPECT_EQ(decoded, plain);
  }

  // Reset and SetKey both start the same running state again.
  CipherFilter filter;
  filter.SetKey(kKey);
  Encode(filter, "some bytes first");
  filter.Reset();
  EXPECT_EQ(Encode(filter, plain), coded);
  Encode(filter, "more");
  filter.SetKey(kKey);
  EXPECT_EQ(Encode(filter, plain), coded);
}

TEST(StreamFilterTest, TheKeyChangesEverything) {
  const std::string plain(4096, '\0');
  const int keys[] = {0, 1, -1, kKey, INT_MIN};
  std::vector<std::string> coded;
  for (int key : keys) {
    CipherFilter filter;
    filter.SetKey(key);
    coded.push_back(Encode(filter, plain));
    int same = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) same += coded.back()[i] == plain[i];
    // Chance alone leaves about 4096 / 256 = 16 bytes unchanged, so 64 gives ample room without
    // accepting plain text that shows through.
    EXPECT_LT(same, 64) << key;
  }
  for (std::size_t a = 0; a < coded.size(); ++a) {
    for (std::size_t b = a + 1; b < coded.size(); ++b) EXPECT_NE(coded[a], coded[b]) << a << " " << b;
  }
  CipherFilter wrong;
  wrong.SetKey(kKey + 1);
  // coded[3] was made with kKey; a key that differs by one must not read it.
  EXPECT_NE(Decode(wrong, coded[3], false), plain);
}

TEST(StreamFilterTest, LineModeEndsLinesWithZeros) {
  std::string plain;
  for (int i = 0; i < 256; ++i) plain += static_cast<char>(i);
  plain += "a\r\nb\n\n";
  CipherFilter encoder;
  encoder.SetKey(kKey);
  const std::string coded = Encode(encoder, plain);

  for (const bool lineMode : {false, true}) {
    SCOPED_TRACE(lineMode);
    CipherFilter decoder;
    decoder.SetKey(kKey);
    std::string expected = plain;
    // The replacement concerns the plain text, not the coded bytes. Carriage returns stay, and the
    // zero already in the text cannot be told from a former line feed.
    if (lineMode) std::replace(expected.begin(), expected.end(), '\n', '\0');
    EXPECT_EQ(Decode(decoder, coded, lineMode), expected);
  }

  // Nothing to transform gives an empty text, never a stale one.
  CipherFilter filter;
  EXPECT_STREQ(filter.Encode(nullptr, 10), "");
  EXPECT_STREQ(filter.Encode("abc", -1), "");
  EXPECT_STREQ(filter.Decode("abc", 0, true), "");
  EXPECT_EQ(filter.Kind(), CipherFilter::kKind);
  EXPECT_STRNE(filter.Name(), "");
}

}  // namespace
