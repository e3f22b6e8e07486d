// trackgen: makes a circuit's scene file and mesh archive from its
// centre-line description.
//
//   trackgen <description> <output folder> <data folder> [<terrain data file>]
//            [--pit-groups <mod file>] [--with <file>...]
//
// The circuit is named after the description file (KestrelRidge.trk makes
// KestrelRidge.scn and KestrelRidge.MAS, with its trackside cameras in
// KestrelRidge.cam); the data folder is the output
// folder as the program names it from its data folder, for example
// GameData\Locations\KestrelRidge. A description with a fault is reported
// with its line and nothing is written. With a terrain data file named, it
// is written too (surfaces for the materials the scene uses), with the
// archive of the textures its reactions name beside it. Files after --with
// are packed into the circuit's archive as they are, under their own names.
// With a mod file named after --pit-groups, the logos of its pit groups are
// written as the archive of logos in the output folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/archives/maswriter.h"
#include "particletextures.h"
#include "pitboxboards.h"
#include "trackdescription.h"
#include "trackcameras.h"
#include "trackfiles.h"
#include "terrainfile.h"
#include "trackmodel.h"

namespace {

// The files named after --with, added to the archive; false with a message
// when one cannot be read.
bool AddPackedFiles(const std::vector<std::string>& names, TrackFiles& files, std::string& error) {
  for (const std::string& name : names) {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
      error = "cannot read " + name;
      return false;
    }
    files.meshes.push_back({std::filesystem::path(name).filename().string(),
                            std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {})});
  }
  return true;
}

// The logos of the mod's pit groups, packed as the logo archive of the folder.
bool WritePitGroupLogos(const std::string& modFile, const std::string& folder, std::string& error) {
  std::vector<std::string> groups;
  if (!ReadPitGroupNames(modFile, groups, error)) return false;
  MASWriter archive;
  for (const NamedPicture& logo : PitGroupLogos(groups)) {
    if (!archive.Add(logo.name, logo.bytes, false)) {
      error = "cannot pack " + logo.name;
      return false;
    }
  }
  const std::string path = (std::filesystem::path(folder) / kLogoArchive).string();
  if (archive.Write(path)) return true;
  error = "cannot write " + path;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> packed;
  for (int n = 1; n < argc; ++n) {
    if (std::string(argv[n]) != "--with") continue;
    packed.assign(argv + n + 1, argv + argc);
    argc = n;
    break;
  }
  std::string modFile;
  if (argc >= 3 && std::string(argv[argc - 2]) == "--pit-groups") {
    modFile = argv[argc - 1];
    argc -= 2;
  }
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr,
                 "usage: trackgen <description> <output folder> <data folder> [<terrain data file>] "
                 "[--pit-groups <mod file>] [--with <file>...]\n");
    return 2;
  }
  const std::string track = std::filesystem::path(argv[1]).stem().string();
  TrackDescription description;
  TrackModel model;
  std::string error;
  if (!ReadTrackDescription(argv[1], description, error) || !model.Build(description, error)) {
    std::fprintf(stderr, "trackgen: %s\n", error.c_str());
    return 1;
  }
  TrackFiles files = MakeTrackFiles(model, track, argv[3]);
  bool written = AddPackedFiles(packed, files, error) && WriteTrackFiles(files, argv[2], track, error) &&
                 WriteTrackCameras(model, argv[2], track, error);
  if (written && argc == 5) {
    const std::string terrain = argv[4];
    const std::string textures = (std::filesystem::path(terrain).parent_path() / kParticleArchive).string();
    written = WriteTerrainFile(MakeTerrainFile("Track surfaces, written with the " + track + " circuit"), terrain,
                               error) &&
              WriteParticleTextures(textures, error);
  }
  if (written && !modFile.empty()) written = WritePitGroupLogos(modFile, argv[2], error);
  if (!written) {
    std::fprintf(stderr, "trackgen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
