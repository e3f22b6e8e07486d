// figuregen: makes the race-day people of the sample content: the grid
// figures with their signs, the pit crew and the two track workers, as mesh
// files in three archives with the textures their materials name.
//
//   figuregen <shared folder> <pits folder>
//
// The shared folder gets CDB.MAS (the figures "GRIDGIRLA.KVM" to
// "GRIDGIRLC.KVM" and the sign "GGIRLSIGN.KVM") and CMAPS.MAS (their
// textures and the signs' number and flag pictures); the pits folder gets PITS.MAS (the crew "STARTBOX.KVM", the
// workers "TRACKWORKERLEFT.KVM" and "TRACKWORKERRIGHT.KVM" and their
// textures). The people are plain blocks. A grid figure and a track worker
// is three meshes: the legs (the figure itself), then its child objects
// "_01" (torso and head) and "_02" (an arm turned by one bone at the
// shoulder); the archives also get the animation files race control plays
// over those child objects ("GIRLA.ANM" and "GIRLB.ANM" beside the figures,
// "HOLDLEFT.ANM", "WAVELEFT.ANM", "HOLDRIGHT.ANM" and "WAVERIGHT.ANM"
// beside the workers), whose animation n is child object n's.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/animation/animationbone.h"
#include "engine/animation/animationdata.h"
#include "engine/animation/animfile.h"
#include "foundation/archives/maswriter.h"
#include "profile/content/nationalitylist.h"
#include "signpictures.h"
#include "trackmaterials.h"
#include "trackmesh.h"
#include "tracktextures.h"

namespace {

constexpr const char* kSuit = "FIGURE_SUIT";
constexpr const char* kSkin = "FIGURE_SKIN";
constexpr const char* kCrewSuit = "CREW_SUIT";
constexpr const char* kVest = "WORKER_VEST";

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

struct NamedFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// A standing person with its soles at height `feet`, centred on (x, z),
// `scale` times the common size: legs, then torso, then head.
TrackPoint PersonPoint(double x, double z, double feet, double scale, double dx, double y, double dz) {
  return {x + dx * scale, feet + y * scale, z + dz * scale};
}
void AddLegs(TrackMesh& mesh, const char* suit, double x, double z, double feet, double scale) {
  mesh.AddBox(suit, PersonPoint(x, z, feet, scale, -0.16, 0.0, -0.1), PersonPoint(x, z, feet, scale, 0.16, 0.9, 0.1));
}
void AddBody(TrackMesh& mesh, const char* suit, double x, double z, double feet, double scale) {
  mesh.AddBox(suit, PersonPoint(x, z, feet, scale, -0.22, 0.9, -0.12), PersonPoint(x, z, feet, scale, 0.22, 1.5, 0.12));
  mesh.AddBox(kSkin, PersonPoint(x, z, feet, scale, -0.1, 1.5, -0.1), PersonPoint(x, z, feet, scale, 0.1, 1.75, 0.1));
}
void AddPerson(TrackMesh& mesh, const char* suit, double x, double z, double feet, double scale) {
  AddLegs(mesh, suit, x, z, feet, scale);
  AddBody(mesh, suit, x, z, feet, scale);
}

// An arm from `low` to `high` turning about the shoulder: one bone on track
// 0 whose pose moves the shoulder to the origin, turns and moves it back.
TrackMesh Arm(const char* suit, const TrackPoint& low, const TrackPoint& high, const TrackPoint& shoulder) {
  TrackMesh mesh;
  mesh.AddBox(suit, low, high);
  AnimationBone bone;
  bone.trackIndex = 0;
  bone.matrixA.flags = 0;
  bone.matrixA.m.m[3][0] = static_cast<float>(-shoulder.x);
  bone.matrixA.m.m[3][1] = static_cast<float>(-shoulder.y);
  bone.matrixA.m.m[3][2] = static_cast<float>(-shoulder.z);
  bone.matrixB.flags = 0;
  bone.matrixB.m.m[3][0] = static_cast<float>(shoulder.x);
  bone.matrixB.m.m[3][1] = static_cast<float>(shoulder.y);
  bone.matrixB.m.m[3][2] = static_cast<float>(shoulder.z);
  mesh.AddBone(WriteBoneRecord(bone));
  return mesh;
}

// The three meshes of a grid figure ("<name>.KVM", "_01", "_02").
std::vector<NamedMesh> GridFigure(const std::string& name, double scale) {
  TrackMesh legs;
  AddLegs(legs, kSuit, 0.0, 0.0, 0.0, scale);
  legs.AddBox(kSuit, {-0.02, -kFigureAnchorDepth, -0.02}, {0.02, 0.02 - kFigureAnchorDepth, 0.02});
  TrackMesh body;
  AddBody(body, kSuit, 0.0, 0.0, 0.0, scale);
  TrackMesh arm = Arm(kSkin, PersonPoint(0, 0, 0, scale, 0.22, 0.95, -0.04), PersonPoint(0, 0, 0, scale, 0.3, 1.45, 0.04),
                      PersonPoint(0, 0, 0, scale, 0.26, 1.45, 0.0));
  return {{name + ".KVM", legs}, {name + "_01.KVM", body}, {name + "_02.KVM", arm}};
}

// A pole beside the figure with the number board on top and the flag below,
// each board's picture laid once over its faces (read from the -z side).
TrackMesh GridSign() {
  TrackMesh mesh;
  mesh.AddBox(kSuit, {0.33, 0.0, -0.02}, {0.37, 1.6, 0.02});
  mesh.AddBox(kSignNumber, {0.1, 1.6, -0.03}, {0.6, 2.0, 0.03});
  mesh.SetMaterialPictureFrame(kSignNumber, {0.1, 2.0, 0.0}, {0.5, 0.0, 0.0}, {0.0, -0.4, 0.0});
  mesh.AddBox(kSignFlag, {0.15, 1.3, -0.03}, {0.55, 1.55, 0.03});
  mesh.SetMaterialPictureFrame(kSignFlag, {0.15, 1.55, 0.0}, {0.4, 0.0, 0.0}, {0.0, -0.25, 0.0});
  return mesh;
}

TrackMesh Crew() {
  TrackMesh mesh;
  for (const double x : {-1.4, -0.5, 0.5, 1.4}) AddPerson(mesh, kCrewSuit, x, 0.0, -kCrewLift, 1.0);
  return mesh;
}

// The three meshes of a track worker, its arm held out to the side.
std::vector<NamedMesh> Worker(const std::string& name, double armSide) {
  TrackMesh legs;
  AddLegs(legs, kVest, 0.0, 0.0, 0.0, 1.0);
  TrackMesh body;
  AddBody(body, kVest, 0.0, 0.0, 0.0, 1.0);
  TrackMesh arm = Arm(kVest, {0.22 * armSide, 1.1, -0.05}, {0.7 * armSide, 1.2, 0.05},
                      {0.22 * armSide, 1.15, 0.0});
  return {{name + ".KVM", legs}, {name + "_01.KVM", body}, {name + "_02.KVM", arm}};
}

// The torso stands still: one key, no tracks.
AnimationData Rest() {
  AnimationData data;
  data.SetName("BODY");
  data.flags = AnimationData::kHoldsTracks;
  data.duration = 1.0f;
  data.frameCount = 1;
  return data;
}

// The arm turns about the forward axis from `from` to `to` degrees and back
// over the duration, in `frames` keys.
AnimationData ArmSwing(float duration, std::int32_t frames, float from, float to) {
  AnimationData data;
  data.SetName("ARM");
  data.flags = AnimationData::kHoldsTracks;
  data.duration = duration;
  data.frameCount = frames;
  data.tracks.resize(1);
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  for (std::int32_t k = 0; k < frames; ++k) {
    const double phase = frames > 1 ? static_cast<double>(k) / (frames - 1) : 0.0;
    const double degrees = from + (to - from) * (0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * phase));
    AnimationKey key;
    key.time = duration * static_cast<float>(k) / static_cast<float>(frames);
    key.rotation = {0.0f, 0.0f, static_cast<float>(std::sin(0.5 * degrees * kDegree)),
                    static_cast<float>(std::cos(0.5 * degrees * kDegree))};
    data.tracks[0].keys.push_back(key);
  }
  return data;
}

NamedFile AnimationFile(const std::string& name, const AnimationData& arm) {
  const AnimationData rest = Rest();
  return {name, WriteAnimationFile({&rest, &arm})};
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

// The grid signs' boards: numbers up to 99, a flag for every nationality a
// driver can have, and the two plain boards.
std::vector<GeneratedTexture> SignTextures() {
  constexpr int kHighestNumber = 99;
  std::vector<SignPicture> pictures = PlainSignPictures();
  for (SignPicture& picture : NumberPictures(kHighestNumber)) pictures.push_back(std::move(picture));
  for (SignPicture& picture : FlagPictures({kNationalities.begin(), kNationalities.end()}))
    pictures.push_back(std::move(picture));
  std::vector<GeneratedTexture> textures;
  for (const SignPicture& picture : pictures)
    textures.push_back({picture.name, std::vector<std::uint8_t>(picture.bytes.begin(), picture.bytes.end())});
  return textures;
}

// The textures go in as they are; the packed pictures (the signs', a few
// hundred bytes each once packed) compressed.
bool WriteArchive(const std::filesystem::path& path, const std::vector<NamedMesh>& meshes,
                  const std::vector<GeneratedTexture>& textures, const std::vector<NamedFile>& animations = {},
                  const std::vector<GeneratedTexture>& packed = {}) {
  MASWriter archive;
  for (const NamedMesh& mesh : meshes) {
    const std::vector<std::uint8_t> bytes = mesh.mesh.Build(mesh.name);
    if (!archive.Add(mesh.name, std::string(bytes.begin(), bytes.end()), false)) return false;
  }
  for (const NamedFile& file : animations)
    if (!archive.Add(file.name, std::string(file.bytes.begin(), file.bytes.end()), false)) return false;
  for (const auto& [list, compress] : {std::pair{&textures, false}, {&packed, true}})
    for (const GeneratedTexture& texture : *list)
      if (!archive.Add(texture.name, std::string(texture.bytes.begin(), texture.bytes.end()), compress)) return false;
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
  std::vector<NamedMesh> figures;
  for (const auto& [name, scale] : {std::pair{"GRIDGIRLA", 0.96}, {"GRIDGIRLB", 1.0}, {"GRIDGIRLC", 1.04}})
    for (NamedMesh& mesh : GridFigure(name, scale)) figures.push_back(std::move(mesh));
  figures.push_back({"GGIRLSIGN.KVM", GridSign()});
  const std::vector<NamedFile> figureMotions = {AnimationFile("GIRLA.ANM", ArmSwing(3.0f, 13, 0.0f, 12.0f)),
                                                AnimationFile("GIRLB.ANM", ArmSwing(4.0f, 17, -6.0f, 8.0f))};
  std::vector<NamedMesh> pitPeople = {{"STARTBOX.KVM", Crew()}};
  for (const auto& [name, side] : {std::pair{"TRACKWORKERLEFT", -1.0}, {"TRACKWORKERRIGHT", 1.0}})
    for (NamedMesh& mesh : Worker(name, side)) pitPeople.push_back(std::move(mesh));
  // Holding: the arm out, barely moving; waving: up and down again. Raising
  // turns the right arm (towards +x) by negative angles, the left by positive.
  const std::vector<NamedFile> workerMotions = {AnimationFile("HOLDLEFT.ANM", ArmSwing(2.0f, 9, 0.0f, 4.0f)),
                                                AnimationFile("WAVELEFT.ANM", ArmSwing(1.0f, 9, 0.0f, 60.0f)),
                                                AnimationFile("HOLDRIGHT.ANM", ArmSwing(2.0f, 9, 0.0f, -4.0f)),
                                                AnimationFile("WAVERIGHT.ANM", ArmSwing(1.0f, 9, 0.0f, -60.0f))};
  std::vector<GeneratedTexture> sharedMaps = textures;
  if (argc == 4) {
    const std::vector<GeneratedTexture> more = FolderFiles(argv[3]);
    sharedMaps.insert(sharedMaps.end(), more.begin(), more.end());
  }
  const bool written = WriteArchive(shared / "CDB.MAS", figures, {}, figureMotions) &&
                       WriteArchive(shared / "CMAPS.MAS", {}, sharedMaps, {}, SignTextures()) &&
                       WriteArchive(pits / "PITS.MAS", pitPeople, textures, workerMotions);
  if (!written) {
    std::fprintf(stderr, "figuregen: cannot write the archives\n");
    return 1;
  }
  return 0;
}
