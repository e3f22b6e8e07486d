/*
 * Collects files in memory and lays them out as one MAS archive. Add stores each file's bytes,
 * compressed on request, and fixes its offset at once; Build then writes the header, the directory
 * and the data in the order of the Add calls, which those offsets depend on. Write saves the
 * result of Build through a temporary file.
 */
#include "foundation/archives/maswriter.h"

#include <zlib.h>

#include <cstdio>
#include <limits>

#include "foundation/files/headerscramble.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"

namespace {

// The reader holds sizes and the data start in signed 32-bit integers, hence this limit of 2^31 -
// 1 bytes.
constexpr std::uint64_t kMaxArchiveSize = std::numeric_limits<std::int32_t>::max();

}  // namespace

bool MASWriter::Add(std::string_view name, std::string_view bytes, bool compress) {
  const std::size_t slash = name.find_last_of("\\/");
  if (slash != std::string_view::npos) name = name.substr(slash + 1);
  if (name.empty() || name.size() > kMasNameSize - 1 || bytes.size() > kMaxArchiveSize) return false;

  Entry entry;
  entry.directory.name = std::string(name);
  entry.directory.size = static_cast<std::uint32_t>(bytes.size());
  const auto* source = reinterpret_cast<const Bytef*>(bytes.data());
  if (compress) {
    // compressBound gives the worst-case size, which can exceed the input; the buffer is cut to
    // the real size afterwards.
    uLongf storedSize = compressBound(static_cast<uLong>(bytes.size()));
    entry.stored.resize(storedSize);
    if (compress2(entry.stored.data(), &storedSize, source, static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) !=
        Z_OK) {
      return false;
    }
    entry.stored.resize(storedSize);
    entry.directory.flags = kMasEntryCompressed;
  } else {
    entry.stored.assign(source, source + bytes.size());
  }
  entry.directory.storedSize = static_cast<std::uint32_t>(entry.stored.size());

  // Counts the directory with the new entry included. Nothing in the writer has changed yet, so a
  // refusal leaves it as it was.
  const std::uint64_t directorySize = kMasHeaderSize + static_cast<std::uint64_t>(kMasEntrySize) * (entries_.size() + 1);
  if (directorySize + dataSize_ + entry.stored.size() > kMaxArchiveSize) return false;
  // The offset is the total stored before this entry: files of 100 and 50 stored bytes get offsets
  // 0 and 100, and with a directory end of 28 + 2 * 256 = 540 the second starts at byte 640.
  entry.directory.offset = static_cast<std::uint32_t>(dataSize_);
  dataSize_ += entry.stored.size();
  entries_.push_back(std::move(entry));
  return true;
}

std::vector<std::uint8_t> MASWriter::Build() const {
  std::vector<std::uint8_t> archive(kMasHeaderSize + static_cast<std::size_t>(kMasEntrySize) * entries_.size());
  MasHeader header;
  ScrambleHeader16(reinterpret_cast<const std::uint8_t*>(kMasMagic), header.scrambledMagic);
  header.flags = flags;
  header.entryCount = static_cast<std::int32_t>(entries_.size());
  EncodeMasHeader(header, archive.data());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    EncodeMasEntry(entries_[i].directory, archive.data() + kMasHeaderSize + i * kMasEntrySize);
  }
  archive.reserve(archive.size() + dataSize_);
  for (const Entry& entry : entries_) archive.insert(archive.end(), entry.stored.begin(), entry.stored.end());
  return archive;
}

bool MASWriter::Write(std::string_view path) const {
  const std::vector<std::uint8_t> archive = Build();
  const std::string temporary = std::string(path) + ".tmp";
  std::FILE* file = platform::CreateTemporaryStream(temporary);
  if (file == nullptr) return false;
  const bool written = std::fwrite(archive.data(), 1, archive.size(), file) == archive.size();
  // Buffered bytes may reach the disk only at fclose, so its result counts as much as that of
  // fwrite, and the old file is replaced only after both succeed.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    platform::RemoveFile(temporary);
    return false;
  }
  return platform::ReplaceFileAtomically(temporary, path);
}
