#pragma once
// Where a sound file name leads: an entry of an open sound archive or a file
// inside one of the search folders.
#include <cstdint>
#include <string>

class SoundMasFile;

struct SoundLocation {
  const SoundMasFile* archive = nullptr;  // null: path names a loose file
  std::int32_t entry = -1;                // index in the archive's directory
  std::string path;
  bool isMp3 = false;
};
