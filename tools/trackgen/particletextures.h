#pragma once
// The textures the terrain data file's reactions name (smoke puffs, dust,
// spray, sparks, marks, debris): small generated pictures packed into the
// common archive that the special effects open while they make their
// particle systems.
#include <string>
#include <vector>

// The archive's name, beside the terrain data file.
inline constexpr const char* kParticleArchive = "COMMONMAPS.MAS";

struct ParticleTexture {
  std::string name;  // as the REACTION line names it, with ".BMP"
  std::string bytes;  // a 32-bit BMP with alpha
};

std::vector<ParticleTexture> MakeParticleTextures();
// Writes them as the archive at path; false with error set when it fails.
bool WriteParticleTextures(const std::string& path, std::string& error);
