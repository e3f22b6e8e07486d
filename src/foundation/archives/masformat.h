#pragma once
// The layout of a MAS archive (all integers 32-bit little-endian):
//   0    16       the magic "KARVEL_MAS_2.00\0", scrambled (headerscramble.h)
//   16   4        archive flags
//   20   4        entry count n
//   24   4        reserved value
//   28   256 n    directory entries
//   28 + 256 n    data area; entry offsets count from here
// A directory entry: flags (0x10: the data is a zlib stream), the file name
// without folder (236 bytes, zero-terminated), the offset of its data in the
// data area, the original size, the size as stored (what the archive holds;
// differs for compressed entries) and a reserved value.
#include <cstdint>
#include <string>

constexpr char kMasMagic[16] = "KARVEL_MAS_2.00";
constexpr int kMasHeaderSize = 28;
constexpr int kMasEntrySize = 256;
constexpr int kMasNameSize = 236;  // with the terminating zero
constexpr std::uint32_t kMasEntryCompressed = 0x10;

struct MasHeader {
  std::uint8_t scrambledMagic[16] = {};
  std::uint32_t flags = 0;
  std::int32_t entryCount = 0;
  std::uint32_t reserved = 0;
};

struct MasDirectoryEntry {
  std::uint32_t flags = 0;
  std::string name;  // at most kMasNameSize - 1 characters
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  std::uint32_t storedSize = 0;
  std::uint32_t reserved = 0;

  bool Compressed() const { return (flags & kMasEntryCompressed) != 0; }
  // Bytes the entry takes in the data area.
  std::uint32_t BytesInArchive() const { return Compressed() ? storedSize : size; }
};

void DecodeMasHeader(const std::uint8_t bytes[kMasHeaderSize], MasHeader& header);
void EncodeMasHeader(const MasHeader& header, std::uint8_t bytes[kMasHeaderSize]);
// The name is cut at its first zero or at 235 characters, whichever comes first.
void DecodeMasEntry(const std::uint8_t bytes[kMasEntrySize], MasDirectoryEntry& entry);
// A name of more than 235 characters is cut.
void EncodeMasEntry(const MasDirectoryEntry& entry, std::uint8_t bytes[kMasEntrySize]);
