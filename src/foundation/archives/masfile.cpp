/*
 * Opens MAS archives, looks entries up by name and reads their bytes into memory, inflating the
 * compressed ones. Open hands the file to ReadDirectory, which checks the header and each
 * directory entry before the archive counts as open; Find then selects the current entry, and
 * ReadCurrent reads it through the handle that Open left in place. A failed Open ends in Close, so
 * no half-read directory stays behind. OpenMASFile and CloseMASFile put named archives into two
 * file-wide lists and take them out again, while a record made without a name belongs to the
 * caller.
 */
#include "foundation/archives/masfile.h"

#include <zlib.h>

#include <cstring>
#include <limits>

#include "foundation/engine/enginetext.h"
#include "foundation/files/headerscramble.h"
#include "foundation/text/lasterror.h"

namespace {

// Deflate cannot compress better than about 1032 to 1: a compressed entry that
// claims to inflate to more is damaged (and must not make us allocate it).
constexpr std::uint64_t kMaxInflateRatio = 1032;

ItemList<MASFile> firstList;
ItemList<MASFile> secondList;

// The sum of offset and length is taken in 64 bits, because two large 32-bit values would wrap and
// seem to fit. With 10 stored bytes a compressed entry may claim at most 10320 bytes; with none it
// may claim only 0.
bool EntryFits(const MasDirectoryEntry& entry, std::uint64_t dataSize) {
  constexpr auto kMaxSize = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  if (entry.size > kMaxSize) return false;
  if (static_cast<std::uint64_t>(entry.offset) + entry.BytesInArchive() > dataSize) return false;
  return !entry.Compressed() || entry.size <= entry.storedSize * kMaxInflateRatio;
}

}  // namespace

// Either kind of slash ends the folder part, so "Cars\Body/skin.dds" gives "SKIN.DDS". A name that
// ends in a slash gives an empty key.
std::string MasEntryKey(std::string_view name) {
  const std::size_t slash = name.find_last_of("\\/");
  return UpperCaseAscii(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

MASFile::MASFile() {
  ClearError();
  std::memcpy(magic, kMasMagic, sizeof magic);
}

int MASFile::Open(const char* name) {
  Close();
  if (name == nullptr || *name == '\0') {
    SetError(kEngineError, "Invalid MAS file name for %s", name != nullptr ? name : "");
    return -1;
  }
  path = UpperCaseAscii(name);
  file = OpenOnSearchPaths(path);
  if (!file) {
    SetError(kEngineNotFound, "Could not locate MAS file %s", name);
    return -2;
  }
  const int result = ReadDirectory();
  // ReadDirectory can fail with some entries already stored and indexed; Close drops them together
  // with the file.
  if (result != 0) Close();
  return result;
}

int MASFile::ReadDirectory() {
  std::uint8_t headerBytes[kMasHeaderSize] = {};
  std::uint8_t plainMagic[16] = {};
  const bool headerRead = std::fread(headerBytes, 1, sizeof headerBytes, file.get()) == sizeof headerBytes;
  MasHeader header;
  DecodeMasHeader(headerBytes, header);
  if (headerRead) UnscrambleHeader16(header.scrambledMagic, plainMagic);
  if (!headerRead || std::memcmp(plainMagic, kMasMagic, sizeof kMasMagic) != 0) {
    SetError(kEngineError, "Wrong MAS file version for %s", path.c_str());
    return -1;
  }
  std::memcpy(magic, plainMagic, sizeof magic);

  // The directory and every entry's data must lie inside the file.
  std::int64_t fileSize = -1;
  if (std::fseek(file.get(), 0, SEEK_END) == 0) fileSize = std::ftell(file.get());
  // Widened before multiplying: a count of 2^24 entries gives 28 + 2^32 bytes, which 32 bits would
  // cut down to 28.
  const std::int64_t directoryEnd = kMasHeaderSize + static_cast<std::int64_t>(kMasEntrySize) * header.entryCount;
  // fileSize is still -1 when the seek to the end failed, and directoryEnd is at least 28 for a
  // count of zero or more, so that case is refused here too. This must come before the count sizes
  // the buffer below.
  if (header.entryCount < 0 || fileSize < directoryEnd || directoryEnd > std::numeric_limits<std::int32_t>::max() ||
      std::fseek(file.get(), kMasHeaderSize, SEEK_SET) != 0) {
    SetError(kEngineError, "MAS file %s is damaged", path.c_str());
    return -1;
  }
  const auto dataSize = static_cast<std::uint64_t>(fileSize - directoryEnd);

  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(header.entryCount) * kMasEntrySize);
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    SetError(kEngineError, "MAS file %s is damaged", path.c_str());
    return -1;
  }
  directory.resize(static_cast<std::size_t>(header.entryCount));
  for (std::size_t i = 0; i < directory.size(); ++i) {
    DecodeMasEntry(bytes.data() + i * kMasEntrySize, directory[i]);
    if (!EntryFits(directory[i], dataSize)) {
      SetError(kEngineError, "MAS file %s is damaged", path.c_str());
      return -1;
    }
    // emplace leaves an existing key alone, so the first of several equal names keeps its index.
    index_.emplace(UpperCaseAscii(directory[i].name), static_cast<std::int32_t>(i));
  }
  // Set only once every entry has passed, so after a failure entryCount is still the 0 that Close
  // gave it.
  flags = header.flags;
  entryCount = header.entryCount;
  dataStart = static_cast<std::int32_t>(directoryEnd);
  reserved = header.reserved;
  return 0;
}

std::int32_t MASFile::IndexOf(const std::string& key) const {
  if (!file) return -1;
  const auto found = index_.find(key);
  return found == index_.end() ? -1 : found->second;
}

int MASFile::Find(const char* name) {
  if (name == nullptr) name = "";
  const std::int32_t found = IndexOf(MasEntryKey(name));
  if (found < 0) {
    SetError(kEngineNotFound, "Could not locate %s in MAS file %s", name, path.c_str());
    return -2;
  }
  // A miss has returned before this point, so it leaves the previously found entry current.
  current = found;
  return 0;
}

std::unique_ptr<EngineFileData> MASFile::Read(const char* name) {
  if (Find(name) != 0) return nullptr;
  return ReadCurrent(name);
}

std::unique_ptr<EngineFileData> MASFile::ReadCurrent(const char* name) {
  if (name == nullptr) name = "";
  if (current < 0 || current >= entryCount || !file) {
    SetError(kEngineNotFound, "Could not locate %s in MAS file %s", name, path.c_str());
    return nullptr;
  }
  const MasDirectoryEntry& entry = directory[static_cast<std::size_t>(current)];
  const bool positioned = std::fseek(file.get(), static_cast<long>(dataStart) + entry.offset, SEEK_SET) == 0;
  // When the stream fills the entry completely, the zero written after inflating lands at
  // data[entry.size], so the buffer has to hold one byte more than the size given here.
  auto result = std::make_unique<EngineFileData>(static_cast<std::int32_t>(entry.size));
  if (!entry.Compressed()) {
    if (!positioned || std::fread(result->data.get(), 1, entry.size, file.get()) != entry.size) {
      SetError(kEngineError, "Error reading file %s from MAS file %s", name, path.c_str());
      return nullptr;
    }
    return result;
  }

  std::vector<Bytef> stored(entry.storedSize);
  if (!positioned || std::fread(stored.data(), 1, stored.size(), file.get()) != stored.size()) {
    SetError(kEngineError, "Error reading compressed file %s from MAS file %s", name, path.c_str());
    return nullptr;
  }
  // A stream that needs more room than the entry's size fails; one that
  // inflates to fewer bytes gives a file of the size it inflated to.
  uLongf inflated = entry.size;
  // inflated goes in as the room in the buffer and comes back as the number of bytes written.
  if (uncompress(result->data.get(), &inflated, stored.data(), stored.size()) != Z_OK) {
    SetError(kEngineError, "Error decompressing file %s from MAS file %s", name, path.c_str());
    return nullptr;
  }
  result->size = static_cast<std::int32_t>(inflated);
  result->data[inflated] = 0;  // a text file still reads as one zero-terminated text
  return result;
}

// Resetting current makes ReadCurrent fail until the next successful Find. flags, magic, path and
// reserved keep their old values.
void MASFile::Close() {
  file.reset();
  directory.clear();
  directory.shrink_to_fit();
  index_.clear();
  entryCount = 0;
  dataStart = 0;
  current = -1;
}

ItemList<MASFile>& MASFileList(bool second) { return second ? secondList : firstList; }

int OpenMASFile(MASFile** out, const char* name, bool second) {
  auto archive = std::make_unique<MASFile>();
  if (name != nullptr && archive->Open(name) != 0) {
    SetError(kEngineError, "Error opening MAS file %s", name);
    return -1;
  }
  // Must follow Open, because ReadDirectory replaces flags with the header's value.
  if (second) archive->flags |= MASFile::kSecondListFlag;
  MASFile* record = archive.get();
  // With neither a name nor out, the unique_ptr still owns the record and destroys it on return.
  if (name != nullptr) {
    MASFileList(second).Add(std::move(archive));
  } else if (out != nullptr) {
    archive.release();  // the caller's until CloseMASFile
  }
  if (out != nullptr) *out = record;
  return 0;
}

int CloseMASFile(MASFile* archive, bool second) {
  if (archive == nullptr) {
    SetError(kEngineError, "Invalid MAS file return pointer");
    return -1;
  }
  archive->Close();
  // Look in the chosen list first, then the other: an archive is never
  // destroyed while a list still holds it.
  for (ItemList<MASFile>* list : {&MASFileList(second), &MASFileList(!second)}) {
    if (list->Find(archive) == nullptr) continue;
    list->Remove(archive, true);
    if (list->Count() == 0) list->Clear();
    return 0;
  }
  // Neither list holds it, as with a record made without a name, so it is destroyed directly.
  delete archive;
  return 0;
}
