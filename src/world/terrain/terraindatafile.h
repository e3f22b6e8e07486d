#pragma once
// TerrainDataFile: the surface materials and reactions of a terrain data
// file (.tdf), a plain text file of sections:
//   [TRACKVARS]  NAME=number lines: named numbers that later values may use
//   [FEEDBACK]   one block per material: material keys and REACTION lines
//   [LOOSE]      REACTION lines of the cars' own effects, SEARCHPATH, MASFILE
// Every section body ends at a blank line. Each line is classified once,
// and both the counting pass and the filling pass walk that one
// classification, so they always agree on blocks and reactions.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "world/terrain/reaction.h"
#include "world/terrain/terrainmaterial.h"

struct TerrainSoundNames;

class TerrainDataFile {
 public:
  struct Context {
    // The season-race key of the current track (INCLUDETRACKS, EXCLUDETRACKS).
    std::string trackKey;
    // The current season race's value of a key, if it has one; it overrides
    // a track variable of the same name.
    std::function<bool(const char* key, std::string& value)> seasonRaceValue;
    Reaction::Context reaction;
  };

  TerrainDataFile() = default;
  TerrainDataFile(const TerrainDataFile&) = delete;
  TerrainDataFile& operator=(const TerrainDataFile&) = delete;

  // Reads the file at path (a program path); false, with everything empty,
  // when it cannot be opened. Sound names go to sounds.
  bool Read(const std::string& path, const Context& context, TerrainSoundNames& sounds);
  // Reads text that is already in memory, as Read does a file.
  void ReadText(const std::string& text, const Context& context, TerrainSoundNames& sounds);
  void Clear();

  // In file order; reactions link into the reaction array, which never
  // grows past the count of REACTION lines the first pass found.
  std::vector<TerrainMaterial> materials;
  std::vector<Reaction> reactions;
  std::int32_t hatFilterMethod = 0;
  // From [LOOSE]: a folder and an archive the particle systems are looked
  // for in; empty when not given.
  std::string searchPath;
  std::string masFile;
};
