// figuregen: makes the race-day people of the sample content: the grid
// figures with their signs, the pit crew and the two track workers, as mesh
// files in three archives with the textures their materials name.
//
//   figuregen <shared folder> <pits folder>
//
// The shared folder gets CDB.MAS (the figures "GRIDGIRLA.KVM" to
// "GRIDGIRLC.KVM" and the sign "GGIRLSIGN.KVM") and CMAPS.MAS (their
// textures); the pits folder gets PITS.MAS (the crew "STARTBOX.KVM", the
// workers "TRACKWORKERLEFT.KVM" and "TRACKWORKERRIGHT.KVM" and their
// textures). The people are plain blocks; none has child objects or
// animations.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/archives/maswriter.h"
#include "trackmesh.h"
#include "tracktextures.h"

namespace {

constexpr const char* kSuit = "FIGURE_SUIT";
constexpr const char* kSkin = "FIGURE_SKIN";
constexpr const char* kCrewSuit = "CREW_SUIT";
constexpr const char* kVest = "WORKER_VEST";
constexpr const char* kNumber = "WCNUMBER";
constexpr const char* kFlag = "WCFLAG";

// The grid placement puts a figure's lowest point at the ground and then
// lowers the figure by this much, so each figure carries a small anchor
// block this far below its soles, out of sight under the ground.
constexpr double kFigureAnchorDepth = 1.02;
// The crew stands this far below the point the pit stop places it at.
constexpr double kCrewLift = 0.4;

struct NamedMesh {
  std::string name;
  TrackMesh mesh;
};

// A standing person with its soles at height `feet`, centred on (x, z),
// `scale` times the common size.
void AddPerson(TrackMesh& mesh, const char* suit, double x, double z, double feet, double scale) {
  const auto at = [&](double dx, double y, double dz) { return TrackPoint{x + dx * scale, feet + y * scale, z + dz * scale}; };
  mesh.AddBox(suit, at(-0.16, 0.0, -0.1), at(0.16, 0.9, 0.1));
  mesh.AddBox(suit, at(-0.22, 0.9, -0.12), at(0.22, 1.5, 0.12));
  mesh.AddBox(kSkin, at(-0.1, 1.5, -0.1), at(0.1, 1.75, 0.1));
}

TrackMesh GridFigure(double scale) {
  TrackMesh mesh;
  AddPerson(mesh, kSuit, 0.0, 0.0, 0.0, scale);
  mesh.AddBox(kSuit, {-0.02, -kFigureAnchorDepth, -0.02}, {0.02, 0.02 - kFigureAnchorDepth, 0.02});
  return mesh;
}

// A pole beside the figure with the number board on top and the flag below.
TrackMesh GridSign() {
  TrackMesh mesh;
  mesh.AddBox(kSuit, {0.33, 0.0, -0.02}, {0.37, 1.6, 0.02});
  mesh.AddBox(kNumber, {0.1, 1.6, -0.03}, {0.6, 2.0, 0.03});
  mesh.AddBox(kFlag, {0.15, 1.3, -0.03}, {0.55, 1.55, 0.03});
  return mesh;
}

TrackMesh Crew() {
  TrackMesh mesh;
  for (const double x : {-1.4, -0.5, 0.5, 1.4}) AddPerson(mesh, kCrewSuit, x, 0.0, -kCrewLift, 1.0);
  return mesh;
}

TrackMesh Worker(double armSide) {
  TrackMesh mesh;
  AddPerson(mesh, kVest, 0.0, 0.0, 0.0, 1.0);
  mesh.AddBox(kVest, {0.22 * armSide, 1.1, -0.05}, {0.7 * armSide, 1.2, 0.05});
  return mesh;
}

// Every file of a folder as a texture of that name.
std::vector<GeneratedTexture> FolderFiles(const std::filesystem::path& folder) {
  std::vector<GeneratedTexture> files;
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  for (const std::filesystem::path& path : paths) {
    std::ifstream in(path, std::ios::binary);
    GeneratedTexture file;
    file.name = path.filename().string();
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    files.push_back(std::move(file));
  }
  return files;
}

bool WriteArchive(const std::filesystem::path& path, const std::vector<NamedMesh>& meshes,
                  const std::vector<GeneratedTexture>& textures) {
  MASWriter archive;
  for (const NamedMesh& mesh : meshes) {
    const std::vector<std::uint8_t> bytes = mesh.mesh.Build(mesh.name);
    if (!archive.Add(mesh.name, std::string(bytes.begin(), bytes.end()), false)) return false;
  }
  for (const GeneratedTexture& texture : textures)
    if (!archive.Add(texture.name, std::string(texture.bytes.begin(), texture.bytes.end()), false)) return false;
  std::filesystem::create_directories(path.parent_path());
  return archive.Write(path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: figuregen <shared folder> <pits folder> [<folder of more CMAPS.MAS files>]\n");
    return 2;
  }
  const std::filesystem::path shared = argv[1];
  const std::filesystem::path pits = argv[2];
  const std::vector<GeneratedTexture> textures = MakeFigureTextures();
  const std::vector<NamedMesh> figures = {{"GRIDGIRLA.KVM", GridFigure(0.96)},
                                          {"GRIDGIRLB.KVM", GridFigure(1.0)},
                                          {"GRIDGIRLC.KVM", GridFigure(1.04)},
                                          {"GGIRLSIGN.KVM", GridSign()}};
  const std::vector<NamedMesh> pitPeople = {{"STARTBOX.KVM", Crew()},
                                            {"TRACKWORKERLEFT.KVM", Worker(-1.0)},
                                            {"TRACKWORKERRIGHT.KVM", Worker(1.0)}};
  std::vector<GeneratedTexture> sharedMaps = textures;
  if (argc == 4) {
    const std::vector<GeneratedTexture> more = FolderFiles(argv[3]);
    sharedMaps.insert(sharedMaps.end(), more.begin(), more.end());
  }
  const bool written = WriteArchive(shared / "CDB.MAS", figures, {}) && WriteArchive(shared / "CMAPS.MAS", {}, sharedMaps) &&
                       WriteArchive(pits / "PITS.MAS", pitPeople, textures);
  if (!written) {
    std::fprintf(stderr, "figuregen: cannot write the archives\n");
    return 1;
  }
  return 0;
}
