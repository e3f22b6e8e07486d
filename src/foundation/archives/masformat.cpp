/*
 * Converts the archive header and the directory entries between their structs and their fixed-size
 * byte form. Integers pass through Get32 and Put32 one byte at a time, so the result doesn't
 * depend on the machine's byte order or on struct padding. The decoders only copy values out;
 * checking them against the file is left to the caller.
 */
#include "foundation/archives/masformat.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kEntryNameOffset = 4;
constexpr int kEntryOffsetOffset = 240;
constexpr int kEntrySizeOffset = 244;
constexpr int kEntryStoredSizeOffset = 248;
constexpr int kEntryReservedOffset = 252;
// The name field must end where the offset field starts: 4 + 236 = 240.
static_assert(kEntryNameOffset + kMasNameSize == kEntryOffsetOffset);
static_assert(kEntryReservedOffset + 4 == kMasEntrySize);

// Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more would not
// fit a signed int. The bytes 1C 01 00 00 give 0x11C, or 284.
std::uint32_t Get32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void Put32(std::uint32_t value, std::uint8_t* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

void DecodeMasHeader(const std::uint8_t bytes[kMasHeaderSize], MasHeader& header) {
  std::memcpy(header.scrambledMagic, bytes, 16);
  header.flags = Get32(bytes + 16);
  // A stored 0xFFFFFFFF becomes -1 here, which MASFile::ReadDirectory refuses.
  header.entryCount = static_cast<std::int32_t>(Get32(bytes + 20));
  header.reserved = Get32(bytes + 24);
}

void EncodeMasHeader(const MasHeader& header, std::uint8_t bytes[kMasHeaderSize]) {
  std::memcpy(bytes, header.scrambledMagic, 16);
  Put32(header.flags, bytes + 16);
  Put32(static_cast<std::uint32_t>(header.entryCount), bytes + 20);
  Put32(header.reserved, bytes + 24);
}

void DecodeMasEntry(const std::uint8_t bytes[kMasEntrySize], MasDirectoryEntry& entry) {
  entry.flags = Get32(bytes);
  const auto* name = reinterpret_cast<const char*>(bytes + kEntryNameOffset);
  // The search stops before the field's last byte, so a name without a terminating zero can't run
  // on into the offset.
  entry.name.assign(name, std::find(name, name + (kMasNameSize - 1), '\0'));
  entry.offset = Get32(bytes + kEntryOffsetOffset);
  entry.size = Get32(bytes + kEntrySizeOffset);
  entry.storedSize = Get32(bytes + kEntryStoredSizeOffset);
  entry.reserved = Get32(bytes + kEntryReservedOffset);
}

void EncodeMasEntry(const MasDirectoryEntry& entry, std::uint8_t bytes[kMasEntrySize]) {
  // Clearing first supplies the name's terminating zero and leaves no stray bytes after a short
  // name.
  std::memset(bytes, 0, kMasEntrySize);
  Put32(entry.flags, bytes);
  std::memcpy(bytes + kEntryNameOffset, entry.name.data(),
              std::min<std::size_t>(entry.name.size(), kMasNameSize - 1));
  Put32(entry.offset, bytes + kEntryOffsetOffset);
  Put32(entry.size, bytes + kEntrySizeOffset);
  Put32(entry.storedSize, bytes + kEntryStoredSizeOffset);
  Put32(entry.reserved, bytes + kEntryReservedOffset);
}
