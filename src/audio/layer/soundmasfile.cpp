/*
 * Looks up and reads the sound entries of one archive by name, case ignored. Open builds a sorted
 * list of indices and leaves the directory in its own order, so the number Find returns goes
 * straight to EntryName and ReadEntry. The list is built once, so the directory must not change
 * afterwards.
 */
#include "audio/layer/soundmasfile.h"

#include <algorithm>

#include "foundation/text/textutil.h"

namespace {

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return AsciiToUpper(x) < AsciiToUpper(y);
  });
}

}  // namespace

std::unique_ptr<SoundMasFile> SoundMasFile::Open(const char* path) {
  if (path == nullptr) return nullptr;
  std::unique_ptr<SoundMasFile> out(new SoundMasFile());
  out->archive_ = std::make_unique<MASFile>();
  if (out->archive_->Open(path) != 0) return nullptr;
  out->fileName_ = path;
  const auto& directory = out->archive_->directory;
  out->sorted_.resize(directory.size());
  for (std::size_t i = 0; i < directory.size(); ++i) out->sorted_[i] = static_cast<std::int32_t>(i);
  // A stable sort keeps names that differ only in case in directory order, so Find, which takes
  // the lowest match, returns the earliest entry of such a group.
  std::stable_sort(out->sorted_.begin(), out->sorted_.end(), [&](std::int32_t a, std::int32_t b) {
    return LessIgnoringCase(directory[a].name, directory[b].name);
  });
  return out;
}

SoundMasFile::~SoundMasFile() {
  if (archive_ != nullptr) archive_->Close();
}

std::int32_t SoundMasFile::Find(const std::string& name) const {
  const auto& directory = archive_->directory;
  auto it = std::lower_bound(sorted_.begin(), sorted_.end(), name, [&](std::int32_t entry, const std::string& key) {
    return LessIgnoringCase(directory[entry].name, key);
  });
  // lower_bound gives the first name not less than the key; if the key is still less than that
  // name, the archive does not have it.
  if (it == sorted_.end() || LessIgnoringCase(name, directory[*it].name)) return -1;
  return *it;
}

const std::string& SoundMasFile::EntryName(std::int32_t entry) const { return archive_->directory[entry].name; }

bool SoundMasFile::ReadEntry(std::int32_t entry, std::vector<std::uint8_t>& out) const {
  if (entry < 0 || entry >= static_cast<std::int32_t>(archive_->directory.size())) return false;
  archive_->current = entry;
  const std::string name = archive_->directory[entry].name;
  std::unique_ptr<EngineFileData> data = archive_->ReadCurrent(name.c_str());
  if (data == nullptr || data->size < 0) return false;
  out.assign(data->data.get(), data->data.get() + data->size);
  return true;
}
