// MAS archives, one written byte by byte and others built with the packer's
// own writer, and the engine file lookup over loose files and archives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "enginestatefixture.h"
#include "foundation/engine/enginefile.h"
#include "foundation/files/headerscramble.h"
#include "foundation/archives/masfile.h"
#include "foundation/archives/maswriter.h"

namespace {

class MasFileTest : public EngineStateTest {
 protected:
  // Writes an archive into the temporary folder; its path.
  std::string Pack(const std::string& name, const std::vector<std::tuple<std::string, std::string, bool>>& files) {
    MASWriter writer;
    for (const auto& [file, contents, compress] : files) EXPECT_TRUE(writer.Add(file, contents, compress));
    EXPECT_TRUE(writer.Write(temp_ / name));
    return temp_ / name;
  }
  static std::string Text(const std::unique_ptr<EngineFileData>& data) {
    return data ? std::string(data->Text(), static_cast<std::size_t>(data->size)) : "(null)";
  }
  static int ListCount(bool second) { return MASFileList(second).Count(); }
};

TEST_F(MasFileTest, ScrambleIsReversibleAndHidesTheMagic) {
  std::uint8_t plain[16];
  std::memcpy(plain, kMasMagic, 16);
  std::uint8_t scrambled[16];
  std::uint8_t back[16];
  ScrambleHeader16(plain, scrambled);
  UnscrambleHeader16(scrambled, back);
  EXPECT_EQ(std::memcmp(plain, back, 16), 0);
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(scrambled), 16).find("MAS"), std::string_view::npos);
}

// Fixture bytes of a little-endian 32-bit field.
std::string Le32(std::uint32_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
          static_cast<char>(value >> 24)};
}

// One 256-byte directory entry: flags, the name in a zero-padded field of
// 236 bytes, data offset, file size, stored size and a reserved word.
std::string DirectoryEntry(std::uint32_t flags, const std::string& name, std::uint32_t offset, std::uint32_t size,
                           std::uint32_t stored) {
  return Le32(flags) + name + std::string(236 - name.size(), '\0') + Le32(offset) + Le32(size) + Le32(stored) +
         Le32(0xDEADBEEF);
}

// An archive written byte by byte from the format, not by our writer, so that
// the reader's offsets are checked against the format itself.
TEST_F(MasFileTest, HandWrittenArchiveReads) {
  // The magic "KARVEL_MAS_2.00" and its zero, scrambled: byte i is xored with
  // 0xA5 + 29 i, rotated left by i % 7 + 1 and stored at (5 i + 3) % 16.
  const std::string scrambledMagic("\xCF\x06\xAA\xDD\x17\x89\x7A\x8B\x0E\x16\xDA\x33\x9E\x6C\x61\xCB", 16);
  // A zlib stream of "sky is blue" in one stored block: header 78 01, block
  // flags 01 (last, stored), length 11 and its complement, the 11 bytes, then
  // the Adler-32 sum 18 B7 04 1C.
  const std::string skyStream(
      "\x78\x01\x01\x0B\x00\xF4\xFF"
      "sky is blue"
      "\x18\xB7\x04\x1C",
      22);
  // The data area holds the compressed sky first, the plain road after it;
  // the directory lists the road first. A plain entry's stored size is not used.
  const std::string archive = scrambledMagic + Le32(1) + Le32(2) + Le32(0x0A0B0C0D) +
                              DirectoryEntry(0x00, "Road.txt", 22, 10, 0) +
                              DirectoryEntry(0x10, "sky.txt", 0, 11, 22) + skyStream + "plain road";
  ASSERT_EQ(archive.size(), 28u + 2 * 256 + 22 + 10);
  MakeFile("handmade.mas", archive);

  MASFile* opened = nullptr;
  ASSERT_EQ(OpenMASFile(&opened, "handmade.mas", false), 0);
  EXPECT_EQ(std::string(opened->magic), "KARVEL_MAS_2.00");
  EXPECT_EQ(opened->flags, 1u);
  EXPECT_EQ(opened->entryCount, 2);
  EXPECT_EQ(opened->reserved, 0x0A0B0C0Du);
  EXPECT_EQ(opened->dataStart, 540);
  EXPECT_EQ(Text(opened->Read("ROAD.TXT")), "plain road");
  EXPECT_EQ(opened->current, 0);
  EXPECT_EQ(Text(opened->Read("Maps\\Sky.txt")), "sky is blue");
  EXPECT_EQ(opened->current, 1);
  EXPECT_EQ(CloseMASFile(opened, false), 0);
}

TEST_F(MasFileTest, PackedArchiveServesTheEngineLookup) {
  const std::string large(20000, 'x');
  Pack("content.mas", {{"Road.dds", "plain road", false},
                       {"tracks\\Grass.dds", large, true},
                       {"empty.txt", "", true},
                       {"road.DDS", "second road", false}});
  MASFile* archive = nullptr;
  ASSERT_EQ(OpenMASFile(&archive, "content.mas", false), 0);
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->path, "CONTENT.MAS");
  EXPECT_EQ(archive->entryCount, 4);
  EXPECT_EQ(archive->dataStart, 28 + 256 * 4);
  EXPECT_EQ(std::string(archive->magic), "KARVEL_MAS_2.00");
  EXPECT_EQ(ListCount(false), 1);

  // Folders and case do not matter; the first of two equal names wins.
  EXPECT_EQ(archive->Find("Tracks\\Maps\\ROAD.DDS"), 0);
  EXPECT_EQ(archive->current, 0);
  EXPECT_EQ(Text(OpenEngineFile("Tracks\\Maps\\ROAD.DDS")), "plain road");
  EXPECT_EQ(Text(OpenEngineFile("grass.dds")), large);
  EXPECT_EQ(Text(OpenEngineFile("EMPTY.TXT")), "");

  EXPECT_EQ(OpenEngineFile("missing.dds"), nullptr);
  EXPECT_EQ(LastErrorCode(), -2);
  EXPECT_EQ(LastErrorText(), "Could not locate file MISSING.DDS");
  EXPECT_EQ(archive->Read("missing.dds"), nullptr);
  EXPECT_EQ(LastErrorText(), "Could not locate missing.dds in MAS file CONTENT.MAS");

  EXPECT_EQ(OpenEngineFile(""), nullptr);
  EXPECT_EQ(OpenEngineFile(nullptr), nullptr);

  EXPECT_EQ(CloseMASFile(archive, false), 0);
  EXPECT_EQ(ListCount(false), 0);
  EXPECT_EQ(OpenEngineFile("road.dds"), nullptr);
}

TEST_F(MasFileTest, LookupOrder) {
  MakeFolder("loose");
  MakeFolder("scene");
  MakeFile("loose/shared.txt", "loose copy");
  MakeFile("scene/scene.txt", "scene folder");
  Pack("global.mas", {{"shared.txt", "archived copy", true}, {"global.txt", "global archive", false}});
  Pack("scene.mas", {{"global.txt", "scene archive", false}, {"only.txt", "scene only", true}});
  ASSERT_EQ(AddSearchPath("loose", false), 0);
  ASSERT_EQ(AddSearchPath("scene", true), 0);
  ASSERT_EQ(OpenMASFile(nullptr, "global.mas", false), 0);
  ASSERT_EQ(OpenMASFile(nullptr, "scene.mas", true), 0);
  EXPECT_EQ(MASFileList(true).First()->flags & MASFile::kSecondListFlag, MASFile::kSecondListFlag);

  struct Case {
    const char* name;
    bool globalLookup;
    const char* expected;
  };
  const Case cases[] = {
      {"shared.txt", true, "loose copy"},  // a loose file wins over the archive
      {"global.txt", true, "global archive"},
      {"only.txt", true, "scene only"},
      {"scene.txt", true, "scene folder"},
      // Without the global lookup only the second lists are searched.
      {"shared.txt", false, "(null)"},
      {"global.txt", false, "scene archive"},
      {"scene.txt", false, "scene folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.globalLookup ? " global" : " local"));
    SetGlobalLookup(c.globalLookup);
    EXPECT_EQ(Text(OpenEngineFile(c.name)), c.expected);
  }
}

TEST_F(MasFileTest, OnlyALookupThatMissesEveryArchiveLeavesAnError) {
  Pack("first.mas", {{"first.txt", "first", false}});
  Pack("second.mas", {{"second.txt", "second", true}});
  Pack("scene.mas", {{"scene.txt", "scene", false}});
  ASSERT_EQ(OpenMASFile(nullptr, "first.mas", false), 0);
  ASSERT_EQ(OpenMASFile(nullptr, "second.mas", false), 0);
  ASSERT_EQ(OpenMASFile(nullptr, "scene.mas", true), 0);

  // Missed by the archives searched before the one that holds it.
  for (const char* name : {"Maps\\second.txt", "scene.txt"}) {
    SCOPED_TRACE(name);
    ClearError();
    EXPECT_NE(OpenEngineFile(name), nullptr);
    EXPECT_EQ(LastErrorCode(), 0);
    EXPECT_EQ(LastErrorText(), "");
  }
  EXPECT_EQ(OpenEngineFile("none.txt"), nullptr);
  EXPECT_EQ(LastErrorCode(), -2);
  EXPECT_EQ(LastErrorText(), "Could not locate file NONE.TXT");
  // Asked directly, an archive still names itself in its miss.
  EXPECT_EQ(MASFileList(false).First()->Find("second.txt"), -2);
  EXPECT_EQ(LastErrorText(), "Could not locate second.txt in MAS file FIRST.MAS");
}

TEST_F(MasFileTest, ArchivesAreFoundAlongTheSearchPaths) {
  MakeFolder("first");
  MakeFolder("second");
  Pack("first/a.mas", {{"a.txt", "a", false}});
  Pack("second/b.mas", {{"b.txt", "b", false}});
  ASSERT_EQ(AddSearchPath("first", false), 0);
  ASSERT_EQ(AddSearchPath("second", true), 0);

  EXPECT_EQ(OpenMASFile(nullptr, "b.mas", false), 0);
  SetGlobalLookup(false);
  // Only under a folder of the first list: not found while the lookup is local.
  EXPECT_EQ(OpenMASFile(nullptr, "A.MAS", true), -1);
  EXPECT_EQ(LastErrorText(), "Error opening MAS file A.MAS");
  MASFile probe;
  EXPECT_EQ(probe.Open("a.mas"), -2);
  EXPECT_EQ(LastErrorText(), "Could not locate MAS file a.mas");
  SetGlobalLookup(true);
  EXPECT_EQ(OpenMASFile(nullptr, "A.MAS", true), 0);
  EXPECT_EQ(ListCount(false), 1);
  EXPECT_EQ(ListCount(true), 1);
}

TEST_F(MasFileTest, ArchiveWithoutEntries) {
  Pack("empty.mas", {});
  MASFile* archive = nullptr;
  ASSERT_EQ(OpenMASFile(&archive, "empty.mas", true), 0);
  EXPECT_EQ(archive->entryCount, 0);
  EXPECT_EQ(archive->Find("anything.dds"), -2);
  EXPECT_EQ(LastErrorText(), "Could not locate anything.dds in MAS file EMPTY.MAS");
}

TEST_F(MasFileTest, OpeningAndClosingRecords) {
  // Without a name the record is the caller's until it is closed.
  MASFile* loose = nullptr;
  ASSERT_EQ(OpenMASFile(&loose, nullptr, false), 0);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(ListCount(false), 0);
  EXPECT_EQ(CloseMASFile(loose, false), 0);

  EXPECT_EQ(CloseMASFile(nullptr, false), -1);
  EXPECT_EQ(LastErrorText(), "Invalid MAS file return pointer");

  // Closed with the wrong list named: still taken out of the list that holds it.
  Pack("one.mas", {{"x.txt", "x", false}});
  MASFile* archive = nullptr;
  ASSERT_EQ(OpenMASFile(&archive, "one.mas", true), 0);
  EXPECT_EQ(CloseMASFile(archive, false), 0);
  EXPECT_EQ(ListCount(true), 0);

  MASFile invalid;
  EXPECT_EQ(invalid.Open(""), -1);
  EXPECT_EQ(LastErrorText(), "Invalid MAS file name for ");
}

// The bytes of a packed archive, to be damaged by the cases below.
std::string PackedBytes(const std::vector<std::tuple<std::string, std::string, bool>>& files) {
  MASWriter writer;
  for (const auto& [file, contents, compress] : files) writer.Add(file, contents, compress);
  const std::vector<std::uint8_t> bytes = writer.Build();
  return std::string(bytes.begin(), bytes.end());
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

TEST_F(MasFileTest, DamagedArchivesFailCleanly) {
  const std::string plainText(300, 'p');
  const std::string good = PackedBytes({{"plain.txt", plainText, false}, {"packed.txt", std::string(4000, 'z'), true}});
  constexpr std::size_t kFirstEntry = 28;
  constexpr std::size_t kSecondEntry = 28 + 256;
  struct Case {
    const char* label;
    std::function<void(std::string&)> damage;
    const char* message;  // of MASFile::Open
  };
  const Case cases[] = {
      {"magic byte", [](std::string& b) { b[5] = static_cast<char>(b[5] ^ 0x40); },
       "Wrong MAS file version for DAMAGED.MAS"},
      {"shorter than a header", [](std::string& b) { b.resize(20); }, "Wrong MAS file version for DAMAGED.MAS"},
      {"truncated directory", [](std::string& b) { b.resize(kSecondEntry + 100); }, "MAS file DAMAGED.MAS is damaged"},
      {"entry count 2^31", [](std::string& b) { Put32(b, 20, 0x80000000u); }, "MAS file DAMAGED.MAS is damaged"},
      {"entry count beyond the file", [](std::string& b) { Put32(b, 20, 0x00FFFFFFu); },
       "MAS file DAMAGED.MAS is damaged"},
      {"offset past the end", [](std::string& b) { Put32(b, kFirstEntry + 240, 0x7FFFFFF0u); },
       "MAS file DAMAGED.MAS is damaged"},
      {"plain size past the end", [&](std::string& b) { Put32(b, kFirstEntry + 244, 100000); },
       "MAS file DAMAGED.MAS is damaged"},
      {"stored size past the end", [](std::string& b) { Put32(b, kSecondEntry + 248, 0xFFFFFFFFu); },
       "MAS file DAMAGED.MAS is damaged"},
      {"size beyond any inflation", [](std::string& b) { Put32(b, kSecondEntry + 244, 0x7FFFFFFFu); },
       "MAS file DAMAGED.MAS is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string bytes = good;
    c.damage(bytes);
    MakeFile("damaged.mas", bytes);

    MASFile archive;
    EXPECT_NE(archive.Open("damaged.mas"), 0);
    EXPECT_EQ(LastErrorText(), c.message);
    EXPECT_FALSE(archive.file);
    EXPECT_TRUE(archive.directory.empty());

    for (bool second : {false, true}) {
      MASFile* out = nullptr;
      EXPECT_EQ(OpenMASFile(&out, "damaged.mas", second), -1);
      EXPECT_EQ(LastErrorCode(), -1);
      EXPECT_EQ(LastErrorText(), "Error opening MAS file damaged.mas");
      EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(ListCount(false), 0);
    EXPECT_EQ(ListCount(true), 0);
  }
}

TEST_F(MasFileTest, DamagedEntryDataFailsItsRead) {
  const std::string packedText(4000, 'z');
  const std::string good = PackedBytes({{"packed.txt", packedText, true}, {"other.txt", "other", false}});
  const std::size_t dataStart = 28 + 2 * 256;
  struct Case {
    const char* label;
    std::function<void(std::string&)> damage;
    const char* message;
  };
  const Case cases[] = {
      {"damaged stream", [&](std::string& b) { b[dataStart + 10] = static_cast<char>(b[dataStart + 10] ^ 0x5A); },
       "Error decompressing file PACKED.TXT from MAS file DAMAGED.MAS"},
      {"inflates to more than its size", [](std::string& b) { Put32(b, 28 + 244, 3999); },
       "Error decompressing file PACKED.TXT from MAS file DAMAGED.MAS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string bytes = good;
    c.damage(bytes);
    MakeFile("damaged.mas", bytes);
    MASFile* archive = nullptr;
    ASSERT_EQ(OpenMASFile(&archive, "damaged.mas", false), 0);
    // The archive names the file: its failure is the answer, not a later copy.
    EXPECT_EQ(OpenEngineFile("packed.txt"), nullptr);
    EXPECT_EQ(LastErrorCode(), -1);
    EXPECT_EQ(LastErrorText(), c.message);
    // The archive's other entries still read.
    EXPECT_EQ(Text(archive->Read("other.txt")), "other");
    CloseMASFile(archive, false);
  }

  // A stream that inflates to fewer bytes than the entry states is a file of
  // the size it inflated to.
  std::string shorter = good;
  Put32(shorter, 28 + 244, 4001);
  MakeFile("shorter.mas", shorter);
  MASFile* archive = nullptr;
  ASSERT_EQ(OpenMASFile(&archive, "shorter.mas", false), 0);
  const std::unique_ptr<EngineFileData> file = archive->Read("packed.txt");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size, 4000);
  EXPECT_EQ(Text(file), packedText);
  EXPECT_EQ(file->Text()[4000], '\0');
  CloseMASFile(archive, false);
}

TEST_F(MasFileTest, WriterRefusesNamesThatDoNotFit) {
  MASWriter writer;
  EXPECT_FALSE(writer.Add("", "x", false));
  EXPECT_FALSE(writer.Add("folder\\", "x", false));
  EXPECT_FALSE(writer.Add(std::string(236, 'n'), "x", false));
  EXPECT_TRUE(writer.Add("folder\\" + std::string(235, 'n'), "x", false));
  EXPECT_EQ(writer.Count(), 1);
}

TEST_F(MasFileTest, FoldersAndOverlongNamesAreNoFiles) {
  MakeFolder("dir.txt");  // a folder with a file's name is not a file
  EXPECT_EQ(OpenEngineFile("dir.txt"), nullptr);
  EXPECT_EQ(LastErrorText(), "Could not locate file DIR.TXT");

  EXPECT_EQ(OpenEngineFile(std::string(768, 'a').c_str()), nullptr);
  EXPECT_EQ(LastErrorCode(), -2);
}

}  // namespace
