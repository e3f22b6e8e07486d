#include "trackfiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "foundation/archives/maswriter.h"
#include "pitlanelamps.h"
#include "trackflag.h"
#include "trackgroups.h"
#include "pitboxboards.h"
#include "pitglass.h"
#include "trackscreen.h"
#include "tracksidespot.h"
#include "trackgeometry.h"
#include "trackhorizon.h"
#include "trackmarkings.h"
#include "trackmaterials.h"
#include "trackreflections.h"
#include "tracksideobjects.h"
#include "tracktextures.h"
#include "tvcameras.h"

namespace {

struct TriggerKind {
  TriggerLine line;
  const char* name;
  const char* response;
};
constexpr TriggerKind kTriggers[] = {{TriggerLine::kFinish, "XFINISH", "TIMING"},
                                     {TriggerLine::kSector1, "XSECTOR1", "TIMING"},
                                     {TriggerLine::kSector2, "XSECTOR2", "TIMING"},
                                     {TriggerLine::kPitIn, "XPITIN", "PITSTOP"},
                                     {TriggerLine::kPitOut, "XPITOUT", "PITSTOP"}};

constexpr const char* kSceneHead =
    "SEARCHPATH=%s\n"
    "MASFILE=%s\\%s.MAS\n"
    "MASFILE=%sLOGOMAP.MAS\n"
    "AMBIENTCOLOR=(96, 100, 110)\n"
    "FOGMODE=LINEAR\n"
    "FOGCOLOR=(196, 206, 220)\n"
    "FOGIN=600.0\n"
    "FOGOUT=3000.0\n"
    "\n"
    "LIGHT=SUN\n"
    "{\n"
    "  TYPE=DIRECTIONAL\n"
    "  DIR=(-0.35, -0.80, 0.48)\n"
    "  COLOR=(255, 246, 228)\n"
    "  INTENSITY=1.0\n"
    "  ACTIVE=TRUE\n"
    "}\n"
    "\n"
    "VIEW=MAINVIEW\n"
    "{\n"
    "  POS=(0.0, 2.0, 0.0)\n"
    "  FOV=(77.0, 62.0)\n"
    "  CLIPPLANES=(0.5, %s)\n"
    "  SIZE=(1.0, 1.0)\n"
    "  CENTER=(0.5, 0.5)\n"
    "  CLEAR=TRUE\n"
    "  COLOR=(150, 180, 220)\n"
    "}\n";

std::string Format(const char* format, const std::string& a, const std::string& b = "", const std::string& c = "",
                   const std::string& d = "", const std::string& e = "") {
  char buffer[2048];
  std::snprintf(buffer, sizeof buffer, format, a.c_str(), b.c_str(), c.c_str(), d.c_str(), e.c_str());
  return buffer;
}

std::string FarClipText() {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", kViewFarClip);
  return text;
}

// The tracks folder that holds the circuit's folder (with its separator),
// where the shared archive of cloud and logo pictures lies.
std::string TracksFolderOf(const std::string& dataFolder) {
  const std::size_t last = dataFolder.find_last_of('\\');
  return last == std::string::npos ? std::string() : dataFolder.substr(0, last + 1);
}

// Adds the mesh to the files and its instance block to the scene text.
void AddInstance(TrackFiles& files, const std::string& track, const std::string& instance, const TrackMesh& mesh,
                 const std::string& meshOptions, const std::string& extraLines) {
  const std::string file = track + "_" + instance + ".kvm";
  files.meshes.push_back({file, mesh.Build(track + "_" + instance)});
  files.sceneText += "\nINSTANCE=" + instance + "\n{\n  MESHFILE=" + file + " " + meshOptions + "\n" + extraLines + "}\n";
}

// The walls' shadows: one unseen mesh per piece, each casting into a small
// map of its own, so a wall's shadow stays sharp along the whole stretch.
void AddWallCasters(TrackFiles& files, const std::string& track, const std::string& instance,
                    const std::vector<WallPiece>& pieces) {
  files.sceneText += "\nINSTANCE=" + instance + "\n{\n";
  for (std::size_t n = 0; n < pieces.size(); ++n) {
    const std::string name = instance + "_" + std::to_string(n);
    const std::string file = track + "_" + name + ".kvm";
    files.meshes.push_back({file, pieces[n].mesh.Build(track + "_" + name)});
    files.sceneText += "  MESHFILE=" + file + " " + kWallCasterLine + "\n";
  }
  files.sceneText += "}\n";
}

// The pit boxes' boards with their plain pictures, each in the group of the
// stretch whose middle lies nearest.
void AddPitBoxBoards(const std::vector<PitBoxBoard>& boards, const std::string& track,
                     std::vector<TrackStretch>& groups, TrackFiles& files) {
  for (const PitBoxBoard& board : boards) {
    AddInstance(files, track, board.instance, board.mesh, "", "");
    TrackStretch* nearest = nullptr;
    double best = 0.0;
    for (TrackStretch& group : groups) {
      const double d = std::hypot(group.centre.x - board.foot.x, group.centre.z - board.foot.z);
      if (nearest == nullptr || d < best) nearest = &group, best = d;
    }
    if (nearest != nullptr) nearest->instances.push_back(board.instance);
  }
  for (const NamedPicture& picture : PitBoxPictures(boards.size())) {
    files.meshes.push_back({picture.name, std::vector<std::uint8_t>(picture.bytes.begin(), picture.bytes.end())});
  }
}

// The glass on the pit wall along the boxes and the unseen instance its
// mirror draws (the banks and the horizon again); false when the circuit
// has no glass.
constexpr const char* kGlassInstance = "PITGLASS";
constexpr const char* kGlassWorldInstance = "PITGLASSWORLD";

bool AddPitGlass(const TrackModel& model, const std::vector<PitBoxBoard>& boards, const std::string& track,
                 TrackFiles& files) {
  std::vector<TrackPoint> feet;
  for (const PitBoxBoard& board : boards) feet.push_back(board.foot);
  const std::optional<PitGlass> glass = MakePitGlass(model, feet);
  if (!glass) return false;
  AddInstance(files, track, kGlassInstance, glass->mesh, "", "");
  const std::string world = PitGlassWorldLines(*glass, {track + "_BANKS.kvm", track + "_HORIZON.kvm"});
  files.sceneText += std::string("\nINSTANCE=") + kGlassWorldInstance + "\n{\n" + world + "}\n";
  return true;
}

// The lights that come on at dusk: one above the track every stretch of
// about kNightLightSpacing metres, switched off in the scene as made.
void AddNightLights(const TrackModel& model, const std::string& track, TrackFiles& files) {
  const int lights = std::max(1, static_cast<int>(std::lround(model.LapLength() / kNightLightSpacing)));
  for (int k = 0; k < lights; ++k) {
    const TrackSample& at = model.Samples()[static_cast<std::size_t>(
        model.SampleIndexAt(model.LapLength() * k / lights))];
    char block[256];
    std::snprintf(block, sizeof block,
                  "\nLIGHT=NIGHTLIGHT%02d\n{\n  TYPE=OMNI\n  POS=(%.2f, %.2f, %.2f)\n  COLOR=(255, 224, 170)\n"
                  "  RANGE=(0.0, 60.0)\n  ACTIVE=FALSE\n}\n",
                  k, at.centre.x, at.centre.y + kNightLightHeight, at.centre.z);
    files.sceneText += block;
    // The lamp of the light, glowing while the light is on.
    TrackMesh lamp;
    lamp.AddBox(kNightGlow, {at.centre.x - kLampHalf, at.centre.y + kNightLightHeight - kLampHalf, at.centre.z - kLampHalf},
                {at.centre.x + kLampHalf, at.centre.y + kNightLightHeight + kLampHalf, at.centre.z + kLampHalf});
    char name[32];
    std::snprintf(name, sizeof name, "NIGHTLIGHT%02dGLOW", k);
    AddInstance(files, track, name, lamp, "", "");
  }
}

// The head of each pit lamp, glowing while the lamps are on, with the pool
// of light it throws onto the lane.
void AddPitLampHeads(const TrackModel& model, const std::string& track, TrackFiles& files) {
  int lamp = 0;
  for (const TrackPoint& at : PitLampPositions(model)) {
    const double y = at.y + kPitLampHeight;
    TrackMesh head;
    head.AddBox(kNightGlow, {at.x - kLampHalf, y - kLampHalf, at.z - kLampHalf}, {at.x + kLampHalf, y + kLampHalf, at.z + kLampHalf});
    char name[32];
    std::snprintf(name, sizeof name, "PITLAMP%02dHEAD", lamp);
    AddInstance(files, track, name, head, "", PitLampPoolBlock(lamp, at));
    ++lamp;
  }
}

// A flat square of the material at the height about the sky's origin,
// facing down at the cars.
TrackMesh SkyLayer(double height, const std::string& material) {
  TrackMesh mesh(kCloudRepeat);
  const TrackPoint a{-kSkyHalf, height, -kSkyHalf};
  const TrackPoint b{kSkyHalf, height, -kSkyHalf};
  const TrackPoint c{kSkyHalf, height, kSkyHalf};
  const TrackPoint d{-kSkyHalf, height, kSkyHalf};
  mesh.AddQuad(material, a, b, c, d, TrackPoint{0.0, -1.0, 0.0});
  return mesh;
}

// The sky box ("SKYBOXI": four walls and a roof about its origin, seen from
// inside) with its three cloud layers under it: the plain clouds, the
// clear-weather clouds and the rain clouds, one above the other. All of them
// move: the weather keeps them round the camera.
void AddSky(const std::string& track, TrackFiles& files) {
  const double top = kSkyHeight;
  TrackMesh box;
  const TrackPoint corners[4] = {
      {-kSkyHalf, 0.0, -kSkyHalf}, {kSkyHalf, 0.0, -kSkyHalf}, {kSkyHalf, 0.0, kSkyHalf}, {-kSkyHalf, 0.0, kSkyHalf}};
  const auto raised = [top](const TrackPoint& p) { return TrackPoint{p.x, top, p.z}; };
  const auto lowered = [](const TrackPoint& p) { return TrackPoint{p.x, -kSkyBelow, p.z}; };
  // Each face turned towards the middle.
  for (int k = 0; k < 4; ++k) {
    const TrackPoint& a = corners[k];
    const TrackPoint& b = corners[(k + 1) % 4];
    const TrackPoint inwards{-(a.x + b.x), 0.0, -(a.z + b.z)};
    box.AddQuad(kSkyBox, lowered(a), lowered(b), raised(b), raised(a), inwards);
  }
  box.AddQuad(kSkyBox, raised(corners[0]), raised(corners[1]), raised(corners[2]), raised(corners[3]),
              TrackPoint{0.0, -1.0, 0.0});
  std::string layers = "  MOVEABLE=TRUE\n  POS=(0.0, 0.0, 0.0)\n";
  struct Layer {
    const char* name;
    const char* material;
    double height;
  };
  for (const Layer& layer : {Layer{"CLOUDS", kClouds, 0.60}, Layer{"CLOUDSNY", kClearClouds, 0.65},
                             Layer{"CLOUDRNY", kRainClouds, 0.70}}) {
    const std::string file = track + "_" + layer.name + ".kvm";
    files.meshes.push_back({file, SkyLayer(layer.height * top, layer.material).Build(track + "_" + layer.name)});
    layers += std::string("  INSTANCE=") + layer.name + "\n  {\n    MESHFILE=" + file +
              "\n    MOVEABLE=TRUE\n    POS=(0.0, 0.0, 0.0)\n  }\n";
  }
  AddInstance(files, track, "SKYBOXI", box, "", layers);
}

// The trackside sound sources: a small unseen box each, placed where the
// description puts it and tagged with its kind in the instance's second
// user word, which the sound module reads to make its emitters.
void AddSoundSources(const TrackModel& model, const std::string& track, TrackFiles& files) {
  constexpr double kHeight = 2.0;
  constexpr double kHalf = 0.1;
  int number = 0;
  for (const TrackSoundSource& source : model.Description().sounds) {
    const TracksideSpot spot = SpotBeside(model, source.distance, source.lateral, kHeight);
    TrackMesh box;
    box.AddBox(kTrigger, {-kHalf, -kHalf, -kHalf}, {kHalf, kHalf, kHalf});
    char name[32];
    std::snprintf(name, sizeof name, "SOUND%02d", number++);
    char lines[160];
    std::snprintf(lines, sizeof lines, "  MOVEABLE=TRUE\n  POS=(%.3f, %.3f, %.3f)\n  SPECIAL2=%d\n", spot.foot.x,
                  spot.foot.y + kHeight, spot.foot.z, source.kind);
    AddInstance(files, track, name, box, "VISIBLE=FALSE", lines);
  }
}

bool WriteInPlace(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code failed;
  std::filesystem::rename(temporary, path, failed);
  return !failed;
}

}  // namespace

TrackFiles MakeTrackFiles(const TrackModel& model, const std::string& track, const std::string& dataFolder) {
  TrackFiles files;
  files.sceneText = "// " + track + ": made by trackgen from the circuit's centre-line description.\n" +
                    Format(kSceneHead, dataFolder, dataFolder, track, TracksFolderOf(dataFolder), FarClipText());
  const int count = static_cast<int>(model.Samples().size());
  const int stretches = std::max(1, static_cast<int>(std::lround(model.LapLength() / kInstanceLength)));
  int first = 0;
  std::vector<TrackStretch> groups;
  for (int stretch = 0; stretch < stretches; ++stretch) {
    const double until = model.LapLength() * (stretch + 1) / stretches;
    int end = first;
    while (end < count && model.Samples()[static_cast<std::size_t>(end)].distance < until - 1e-9) ++end;
    std::string suffix = stretch < 10 ? "0" : "";
    suffix += std::to_string(stretch);
    TrackMesh ground;
    // The lamps' light pools fall on the ground.
    ground.SetLit(true);
    AddGround(model, first, end, ground);
    // The ground takes no shadows yet: in a race the walls' shadows still
    // show as wide blurred bands out on the grass.
    AddInstance(files, track, std::string("GROUND") + suffix, ground, "HATTARGET=TRUE", "");
    TrackStretch& group = groups.emplace_back();
    group.instances.push_back("GROUND" + suffix);
    group.centre = model.Samples()[static_cast<std::size_t>(std::min(count - 1, (first + end) / 2))].centre;
    TrackMesh walls;
    AddWalls(model, first, end, walls);
    if (!walls.Empty()) {
      AddInstance(files, track, std::string("WALLS") + suffix, walls, "COLLTARGET=TRUE", "");
      group.instances.push_back("WALLS" + suffix);
      AddWallCasters(files, track, std::string("WALLCAST") + suffix, WallPieces(model, first, end, kWallPieceLength));
      group.instances.push_back("WALLCAST" + suffix);
    }
    first = end;
  }
  AddInstance(files, track, "HORIZON", MakeHorizon(model), "", "");
  AddInstance(files, track, "BANKS", MakeBanks(model), "", "");
  AddInstance(files, track, "MARKINGS", MakeMarkings(model), "", "");
  AddNightLights(model, track, files);
  files.sceneText += PitLaneLampBlocks(model);
  AddPitLampHeads(model, track, files);
  AddSky(track, files);
  const std::vector<PitBoxBoard> boards = MakePitBoxBoards(model);
  AddPitBoxBoards(boards, track, groups, files);
  const bool glass = AddPitGlass(model, boards, track, files);
  // Before the visibility groups take the ground and walls.
  files.sceneText += glass ? ReflectionMapperBlocks(kGlassInstance, kGlassWorldInstance) : ReflectionMapperBlocks("", "");
  files.sceneText += TvCameraBlocks(model);
  files.sceneText += TrackGroupBlocks(groups);
  if (const std::optional<TrackMesh> flag = MakeFlag(model)) AddInstance(files, track, "FLAG", *flag, "", "");
  if (const std::optional<TrackMesh> screen = MakeScreen(model)) AddInstance(files, track, "SCREEN", *screen, "", "");
  std::vector<TracksideObject> objects = MakeTracksideObjects(model);
  if (std::optional<TracksideObject> sign = MakeRotatingSign(model)) objects.push_back(std::move(*sign));
  for (const TracksideObject& object : objects) {
    char pose[96];
    std::snprintf(pose, sizeof pose, "  MOVEABLE=TRUE\n  POS=(%.3f, %.3f, %.3f)\n", object.position.x, object.position.y,
                  object.position.z);
    AddInstance(files, track, object.name, object.mesh, "", pose);
  }
  AddSoundSources(model, track, files);
  for (const TriggerKind& trigger : kTriggers) {
    const bool pitLine = trigger.line == TriggerLine::kPitIn || trigger.line == TriggerLine::kPitOut;
    if (pitLine && !model.PitLane().present) continue;
    TrackMesh mesh;
    AddTrigger(model, trigger.line, mesh);
    AddInstance(files, track, trigger.name, mesh, "COLLTARGET=TRUE VISIBLE=FALSE",
                std::string("  RESPONSE=(VEHICLE, ") + trigger.response + ")\n");
  }
  return files;
}

bool WriteTrackFiles(const TrackFiles& files, const std::string& folder, const std::string& track,
                     std::string& error) {
  MASWriter archive;
  for (const TrackFiles::MeshFile& mesh : files.meshes) {
    const std::string bytes(mesh.bytes.begin(), mesh.bytes.end());
    if (!archive.Add(mesh.name, bytes, false)) {
      error = "cannot pack " + mesh.name;
      return false;
    }
  }
  // The textures the materials name travel in the same archive.
  for (const GeneratedTexture& texture : MakeTrackTextures()) {
    if (!archive.Add(texture.name, std::string(texture.bytes.begin(), texture.bytes.end()), false)) {
      error = "cannot pack " + texture.name;
      return false;
    }
  }
  const std::string base = (std::filesystem::path(folder) / track).string();
  if (!archive.Write(base + ".MAS")) {
    error = "cannot write " + base + ".MAS";
    return false;
  }
  if (!WriteInPlace(base + ".scn", files.sceneText)) {
    error = "cannot write " + base + ".scn";
    return false;
  }
  return true;
}
