#pragma once
// An archive opened for sound files: its directory sorted by name (case
// ignored) for binary search, and reads that never leave an entry's bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/archives/masfile.h"

class SoundMasFile {
 public:
  // Null when the archive cannot be opened.
  static std::unique_ptr<SoundMasFile> Open(const char* path);
  ~SoundMasFile();

  // The name as opened (compared ignoring case when removing).
  const std::string& FileName() const { return fileName_; }
  // Index in the directory, or -1.
  std::int32_t Find(const std::string& name) const;
  const std::string& EntryName(std::int32_t entry) const;
  // The entry's bytes (inflated when stored compressed), read only from the
  // entry's own place in the archive; false when that fails.
  bool ReadEntry(std::int32_t entry, std::vector<std::uint8_t>& out) const;

 private:
  SoundMasFile() = default;

  std::string fileName_;
  std::unique_ptr<MASFile> archive_;
  // Directory indices sorted by entry name, case ignored.
  std::vector<std::int32_t> sorted_;
};
