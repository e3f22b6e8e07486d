/*
 * Reads a scene file line by line and builds its views, groups, instances, lights, projectors and
 * reflection mappers in the scene. LoadSceneFile starts ReadFile, which makes one SceneFileReader
 * per file; an include goes back through ReadFile with the same LoadState, so the chain of open
 * files and the archives and paths added are shared. Top-level lines open blocks, and each block's
 * reader consumes lines up to its end. Actors and responses must be registered before the load,
 * and a mapper looks for instances already read. Errors come back as -1 through all levels, and
 * the closing step runs either way.
 */
#include "engine/scenefiles/scenefile.h"

#include "engine/views/viewops.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/boundedname.h"
#include "engine/groups/groupops.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/lights/lightops.h"
#include "engine/meshes/meshfile.h"
#include "engine/meshes/meshops.h"
#include "engine/projectors/projectorops.h"
#include "engine/reflections/reflectionmappers.h"
#include "engine/reflections/rendersources.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/scenes/vidmemreport.h"
#include "engine/safefilename.h"
#include "engine/scenes/sceneops.h"
#include "engine/shadows/shadowops.h"
#include "engine/views/viewops.h"
#include "foundation/archives/masfile.h"
#include "foundation/base/trace.h"
#include "foundation/engine/enginefile.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/engine/enginetext.h"
#include "foundation/engine/enginetextparser.h"
#include "foundation/engine/loadprogress.h"
#include "foundation/files/searchpaths.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Load flags the scene takes over.
constexpr std::uint32_t kSceneLoadFlags =
    0x4 | 0x10000 | 0x20000 | 0x40000 | 0x80000 | 0x200000 | 0x800000 | 0x4000000 | 0x10000000;

// What one outermost load has open: the chain of files being read (for the
// include guard) and the search paths and archives it added.
struct LoadState {
  // Names in upper case, outermost file first; a name is in here just while its file is being
  // read.
  std::vector<std::string> chain;
  // The flag beside each path or archive is the one it was added with; closing passes the same
  // flag back.
  std::vector<std::pair<std::string, bool>> paths;
  std::vector<std::pair<MASFile*, bool>> archives;
};

// The largest shadow map edge a scene file may ask for.
constexpr int kMaxShadowMapEdge = 4096;

// One scene file being read.
class SceneFileReader {
 public:
  SceneFileReader(Scene& scene, LoadState& state, const std::string& fileName)
      : scene_(scene), state_(state), fileName_(fileName) {}

  // Hands each content line to TopLevelLine. A line that opens a block makes its reader consume
  // everything up to the block's end, so this loop next sees the line after it. The first failing
  // line stops the file.
  int Read(const EngineFileData& file) {
    parser_.Attach(file);
    ReportLoadProgress(true);
    while (parser_.ReadLine() != EngineTextParser::kEnd) {
      if (parser_.state != EngineTextParser::kContent) continue;
      if (TopLevelLine() != 0) return -1;
    }
    return 0;
  }

 private:
  // ---- values of the current line ----

  // The pieces of the key's value (upper case), or false when absent.
  bool Pieces(const char* key, std::vector<std::string>& out) {
    std::string p[8];
    const int n = parser_.GetValues(key, {&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7]});
    // A key without values still counts as present and gives an empty list, so callers check the
    // size before they use a piece.
    if (n <= 0 && !parser_.FindKey(key, nullptr)) return false;
    out.assign(p, p + std::min(n, 8));
    // Strips quotes and blanks from both ends, so "ROAD.TGA" in quotes comes out bare; blanks
    // inside a name stay.
    for (std::string& piece : out) {
      while (!piece.empty() && (piece.front() == '"' || piece.front() == ' ')) piece.erase(piece.begin());
      while (!piece.empty() && (piece.back() == '"' || piece.back() == ' ')) piece.pop_back();
    }
    return true;
  }

  bool Text(const char* key, std::string& out) {
    std::vector<std::string> pieces;
    if (!Pieces(key, pieces)) return false;
    out = pieces.empty() ? std::string() : pieces.front();
    return true;
  }

  // Just TRUE counts; YES, ON or 1 read as false.
  bool IsTrue(const std::string& value) const { return value == "TRUE"; }

  // Up to n numbers of the key into out (missing ones 0). False when the key
  // is absent or a number is not finite (then traced and ignored).
  bool Floats(const char* key, float* out, int n) {
    std::vector<std::string> pieces;
    if (!Pieces(key, pieces)) return false;
    for (int i = 0; i < n; ++i) {
      const double value = i < static_cast<int>(pieces.size()) ? std::strtod(pieces[static_cast<std::size_t>(i)].c_str(), nullptr) : 0.0;
      // The limit 3.0e38 lies under the largest float, about 3.4e38, so the cast below cannot
      // overflow.
      if (!std::isfinite(value) || std::fabs(value) > 3.0e38) {
        TRACE(1, "Scene file %s: %s has a value that is not a finite number; ignored", fileName_.c_str(), key);
        return false;
      }
      // Numbers before a bad one are already written when this returns false. Callers therefore
      // read several numbers into a scratch array, and pass a field of their own directly only
      // when they ask for a single number.
      out[i] = static_cast<float>(value);
    }
    return true;
  }

  // The base is 0, so C notation applies: 0x10 gives 16 and 010 gives 8. Missing pieces give 0,
  // and values beyond 32 bits are clamped to the nearest end, so 3000000000 becomes 2147483647.
  bool Ints(const char* key, std::int32_t* out, int n) {
    std::vector<std::string> pieces;
    if (!Pieces(key, pieces)) return false;
    for (int i = 0; i < n; ++i) {
      const long long value =
          i < static_cast<int>(pieces.size()) ? std::strtoll(pieces[static_cast<std::size_t>(i)].c_str(), nullptr, 0) : 0;
      out[i] = static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
    }
    return true;
  }

  // A name that leaves the data folders fails the load, naming the key.
  bool SafeName(const char* key, const std::string& value) {
    if (IsSafeContentName(value)) return true;
    SetError(kEngineError, "Scene file %s: %s names a file outside the data folders: %s", fileName_.c_str(), key,
             value.c_str());
    return false;
  }

  // ---- top level ----

  int TopLevelLine() {
    // The keys are tried one after another and not as alternatives, so a line may hold several. An
    // included file is read completely at its INCLUDEFILE line, so what it adds comes before the
    // rest of this file.
    std::string text;
    if (Text("INCLUDEFILE", text) && Include(text) != 0) return -1;
    if (Text("SEARCHPATH", text)) {
      if (!SafeName("SEARCHPATH", text)) return -1;
      const bool second = !engineSwitches.globalLookup;
      // A path that cannot be added is only traced, and is left out of the state so that closing
      // does not remove a path this load did not add.
      if (AddSearchPath(text.c_str(), second) == 0) {
        state_.paths.emplace_back(text, second);
      } else {
        TRACE(1, "Scene file %s: search path %s not added", fileName_.c_str(), text.c_str());
      }
    }
    if (Text("MASFILE", text)) {
      if (!SafeName("MASFILE", text)) return -1;
      const bool second = !engineSwitches.globalLookup;
      MASFile* archive = nullptr;
      // Unlike a search path, an archive that does not open ends the load.
      if (OpenMASFile(&archive, text.c_str(), second) != 0) return -1;
      state_.archives.emplace_back(archive, second);
    }
    if (Text("GROUPMETHOD", text)) {
      // These are prefix matches: a value that begins with DYNAMIC or LINKSINGLE is enough.
      if (text.compare(0, 7, "DYNAMIC") == 0) SetGroupMethod(scene_, Scene::kDynamicGroups);
      if (text.compare(0, 10, "LINKSINGLE") == 0) SetGroupMethod(scene_, Scene::kLinkSingle);
    }
    std::int32_t rgb[3];
    if (Ints("AMBIENTCOLOR", rgb, 3)) SetAmbientColor(scene_, rgb[0], rgb[1], rgb[2]);
    if (Text("FOGMODE", text)) {
      // An unknown mode leaves the scene's fog type as it was.
      if (text == "LINEAR") SetFogType(scene_, 2);
      if (text == "EXP") SetFogType(scene_, 3);
      if (text == "EXP2") SetFogType(scene_, 4);
    }
    if (Ints("FOGCOLOR", rgb, 3)) SetFogColor(scene_, rgb[0], rgb[1], rgb[2]);
    float f[4];
    if (Floats("FOGIN", f, 1)) scene_.fogIn = f[0];
    if (Floats("FOGOUT", f, 1)) scene_.fogOut = f[0];
    if (Floats("FOGDENSITY", f, 1)) scene_.fogDensity = f[0];
    if (Floats("REFLECTPLANE", f, 4)) SetReflectionPlane(scene_, f[0], f[1], f[2], f[3]);
    if (Floats("MAXSHADOWRANGE", f, 1)) scene_.maxShadowRange = f[0];
    if (Text("VIEW", text) && ReadView(text, nullptr, 1) != 0) return -1;
    if (Text("GROUP", text)) ReadGroup(text);
    if (Text("INSTANCE", text) && ReadInstance(text, nullptr, 1) != 0) return -1;
    if (Text("LIGHT", text) && ReadLight(text, nullptr, 1) != 0) return -1;
    if (Text("REFLECTIONMAPPER", text) && ReadReflectionMapper(text) != 0) return -1;
    return 0;
  }

  int Include(const std::string& name);

  bool TooDeep(int depth) {
    // Bounds the recursion of nested views and instances. Top-level blocks have depth 1, and a
    // depth equal to the limit is still accepted.
    if (depth <= kMaxSceneBlockDepth) return false;
    SetError(kEngineError, "Scene file %s: blocks nested deeper than %d", fileName_.c_str(), kMaxSceneBlockDepth);
    return true;
  }

  // ---- views ----

  // What a VIEW block gives; values it leaves out keep the view's defaults.
  struct ViewBlock {
    std::uint32_t flags = 0x460;
    std::uint32_t colour = 0x484848;
    Vector3 position;
    Vector3 angles;
    // In degrees; ApplyViewBlock turns them into radians.
    float fov[2] = {90.0f, 75.0f};
    float clip[2] = {1.0f, 1000.0f};
    float size[2] = {};
    float centre[2] = {};
  };

  // Sizes of at most 1 are fractions of the screen.
  static float ScreenValue(float value, std::int32_t screen) {
    // On a screen 1280 wide, 0.5 gives 640 and 640 stays 640, while 1 means the full width and not
    // one pixel.
    return value <= 1.0f ? value * static_cast<float>(screen) : value;
  }

  static void ApplyViewBlock(View& view, const ViewBlock& block) {
    constexpr float kDegreesToRadians = 0.01745433f;
    const vornGraphicsDevice& device = CurrentGraphicsDevice();
    SetViewModeBits(view, 0);
    const float width = ScreenValue(block.size[0], device.modeWidth);
    const float height = ScreenValue(block.size[1], device.modeHeight);
    const float x = ScreenValue(block.centre[0], device.modeWidth);
    const float y = ScreenValue(block.centre[1], device.modeHeight);
    // CENTER gives the middle of the rectangle, so half the size is taken off to get the corner.
    // On a screen 1280 wide, size 0.5 and centre 0.5 give width 640 and left edge 640 - 320 = 320.
    SetViewRect(view, x - width / 2.0f, y - height / 2.0f, width, height, 0);
    SetViewFOV(view, block.fov[0] * kDegreesToRadians, block.fov[1] * kDegreesToRadians, kViewFovForce);
    SetViewClip(view, block.clip[0], block.clip[1], 0);
    SetViewClearColor(view, block.colour);
    // Replaces all the view's flags but kSecondList, so a bit set earlier is lost unless the block
    // has it too.
    view.flags = (view.flags & View::kSecondList) | block.flags;
    // The angles go on as written in the file, without the conversion the field of view gets.
    SetViewPose(view, block.position.x, block.position.y, block.position.z, block.angles.x, block.angles.y,
                block.angles.z);
  }

  // ---- visibility groups ----

  // A group of the scene with the names its lines give; they resolve once
  // the whole file is read.
  void ReadGroup(const std::string& name) {
    // The lines add names to a group that is not yet in the scene; at the end it either joins the
    // scene or is destroyed.
    SceneGroup* group = CreateGroup();
    std::uint32_t flags = 0;
    std::string text;
    while (NextBlockLine()) {
      if (parser_.state != EngineTextParser::kContent) continue;
      // STORAGE and INSTANCE are the types known here; another value sets the flags back to 0.
      if (Text("TYPE", text)) flags = text == "STORAGE" ? SceneGroup::kStorage : text == "INSTANCE" ? SceneGroup::kInstanceGroup : 0;
      if (Text("INSTANCE", text)) AddGroupInstanceName(*group, text.c_str());
      if (Text("LIGHT", text)) AddGroupLightName(*group, text.c_str());
      if (Text("LINK", text)) AddGroupLinkName(*group, text.c_str());
      if (Text("ADJACENT", text)) AddGroupAdjacentName(*group, text.c_str());
    }
    SetGroupName(*group, name.c_str(), flags);
    // Looks for the name as the group stored it, and before the group joins the scene, or it would
    // find itself. The first group of a name stays.
    if (FindGroup(scene_, group->name) != nullptr) {
      TRACE(1, "Scene file %s: a second group %s ignored", fileName_.c_str(), group->name);
      DestroyGroup(group);
      return;
    }
    AddSceneGroup(scene_, group);
  }

  // ---- projectors ----

  // What a PROJECTOR block gives; values it leaves out keep these defaults.
  struct ProjectorBlock {
    Vector3 position;
    Vector3 direction{0.0f, -1.0f, 0.0f};
    float radius = 1.0f;
    float offset = 5000.0f;
    float lodOut = 10000.0f;
    std::int32_t frames = 1;
    // Numbers as BlendFactor gives them: 2 is ONE and 1 is ZERO.
    std::int32_t blend[2] = {2, 1};
    std::int32_t kind = ProjectorInstance::kFirstSetKind;
    std::string texture;
    std::uint32_t flags = Projector::kWholeSections;
    bool active = true;
    bool moveable = false;
  };

  // A blend factor's name; unknown names keep the default (traced).
  std::int32_t BlendFactor(const std::string& name, std::int32_t fallback) {
    // A factor's number is its place in this table plus one, so ZERO is 1 and INVSRCALPHA, at
    // index 5, is 6. Reordering the table changes the blends, and the loop's 10 has to match its
    // length.
    static constexpr const char* kFactors[] = {"ZERO",   "ONE",         "SRCCOLOR", "INVSRCCOLOR", "SRCALPHA",
                                               "INVSRCALPHA", "DSTALPHA", "INVDSTALPHA", "DSTCOLOR", "INVDSTCOLOR"};
    for (std::int32_t n = 0; n < 10; ++n)
      if (name == kFactors[n]) return n + 1;
    TRACE(1, "Scene file %s: unknown blend %s ignored", fileName_.c_str(), name.c_str());
    return fallback;
  }

  // Returns false only for a texture name outside the data folders; other bad values are ignored
  // or replaced by a fallback.
  bool ReadProjectorKeys(ProjectorBlock& block) {
    float f[3];
    std::string text;
    std::vector<std::string> pieces;
    if (Floats("POS", f, 3)) block.position = {f[0], f[1], f[2]};
    if (Floats("DIR", f, 3)) block.direction = {f[0], f[1], f[2]};
    if (Floats("RADIUS", f, 1)) block.radius = f[0];
    if (Floats("OFFSET", f, 1)) block.offset = f[0];
    if (Floats("LODOUT", f, 1)) block.lodOut = f[0];
    if (Text("FILTER", text)) block.kind = text == "SHADOW" ? ProjectorInstance::kSecondSetKind : ProjectorInstance::kFirstSetKind;
    // A BLEND line with a single factor is ignored.
    if (Pieces("BLEND", pieces) && pieces.size() >= 2) {
      block.blend[0] = BlendFactor(pieces[0], 2);
      block.blend[1] = BlendFactor(pieces[1], 1);
    }
    if (Text("TEXMAP", text)) {
      if (!SafeName("TEXMAP", text)) return false;
      block.texture = text;
    }
    std::int32_t frames = 1;
    if (Ints("FRAMES", &frames, 1)) block.frames = std::clamp(frames, 1, kMaxProjectorFrames);
    // The seven names lead to the same flag; which animation was asked for is not kept.
    if (Text("ANIMTYPE", text))
      for (const char* type : {"CYCLE", "ONESHOT", "PENDULUM", "TRANSIENT", "RANDOM", "MANUAL", "VIDEO"})
        if (text == type) block.flags |= Projector::kAnimated;
    if (Text("DYN", text) && IsTrue(text)) block.flags |= Projector::kDynamicReceivers;
    if (Text("ACTIVE", text)) block.active = IsTrue(text);
    if (Text("MOVEABLE", text)) block.moveable = IsTrue(text);
    return true;
  }

  // A projector hanging on the instance, made at the block's end.
  int ReadProjector(const std::string& name, Instance& instance, int depth) {
    if (TooDeep(depth)) return -1;
    ProjectorBlock block;
    while (NextBlockLine()) {
      if (parser_.state != EngineTextParser::kContent) continue;
      if (!ReadProjectorKeys(block)) return -1;
    }
    // Has to come before CreateProjector, which takes the flags. A projector with the default
    // blend pair stays out of the second list.
    if (block.blend[0] != 2 || block.blend[1] != 1) block.flags |= Projector::kSecondList;
    Projector* projector = nullptr;
    if (CreateProjector(&scene_, name.c_str(), block.position, block.direction, block.radius, block.offset,
                        block.texture.c_str(), block.frames, &projector, block.flags) != 0)
      return -1;
    projector->sourceBlend = block.blend[0];
    projector->destBlend = block.blend[1];
    projector->range = block.lodOut;
    if (block.active) {
      EnableProjector(*projector);
    } else {
      DisableProjector(*projector);
    }
    if (block.moveable) projector->flags |= Projector::kMoveable;
    projector->kind = block.kind;
    projector->receiverMask = static_cast<std::uint32_t>(block.kind);
    projector->attachedInstance = &instance;
    return 0;
  }

  // ---- reflection mappers ----

  // What a REFLECTIONMAPPER block gives before its tracking line.
  struct MapperBlock {
    std::uint32_t type = ReflectionMapper::kCubic;
    std::int32_t size = 32;
    float updateRate = 1.0f;
    float staticSwitch = 1.0f;
    std::string tracking;
    std::vector<std::string> reflectors;
    bool settingsDone = false;
  };

  void ReadMapperLine(MapperBlock& block) {
    std::string text;
    // TRACKINGINS closes the settings: a REFLECTOR line before it is ignored, and so is a TYPE or
    // TEXTURESIZE line after it.
    if (block.settingsDone) {
      if (Text("REFLECTOR", text)) block.reflectors.push_back(text);
      return;
    }
    if (Text("TYPE", text)) {
      if (text == "PLANAR") block.type = ReflectionMapper::kPlanar;
      if (text == "SPHERICAL") block.type = ReflectionMapper::kSpherical;
      if (text == "CUBIC") block.type = ReflectionMapper::kCubic;
    }
    // Reads straight into the block; an absent key leaves the field alone, so the defaults
    // survive.
    Ints("TEXTURESIZE", &block.size, 1);
    Floats("UPDATERATE", &block.updateRate, 1);
    Floats("STATICSWITCH", &block.staticSwitch, 1);
    if (Text("TRACKINGINS", text)) {
      block.tracking = text;
      block.settingsDone = true;
    }
  }

  // A mapper made at the block's end. A target size or update rate outside
  // what a mapper can use skips the block with a trace line.
  int ReadReflectionMapper(const std::string& name) {
    MapperBlock block;
    while (NextBlockLine())
      if (parser_.state == EngineTextParser::kContent) ReadMapperLine(block);
    // Size 0 passes and gives a mapper without a target. The rate is tested as not (rate >= 0), a
    // form that would refuse a NaN too.
    if (block.size < 0 || block.size > kMaxMapperTextureSize || !(block.updateRate >= 0.0f)) {
      TRACE(1, "Scene file %s: reflection mapper %s has texture size %d and update rate %g; skipped",
            fileName_.c_str(), name.c_str(), block.size, static_cast<double>(block.updateRate));
      return 0;
    }
    ReflectionMapper* mapper = nullptr;
    if (CreateReflectionMapper(&scene_, name.c_str(), block.type, block.size, &scene_, nullptr, &mapper) != 0) {
      SetError(kEngineError, "Error creating reflection mapper %s", name.c_str());
      return -1;
    }
    mapper->updateRate = block.updateRate;
    mapper->staticSwitch = block.staticSwitch;
    // Looked up now, so the instances have to stand earlier in the file than the mapper. An
    // unknown tracking name quietly tracks nothing, while an unknown reflector is traced.
    if (!block.tracking.empty()) SetTrackingInstance(*mapper, FindInstance(scene_, block.tracking.c_str()));
    for (const std::string& reflector : block.reflectors)
      if (AddReflector(*mapper, reflector.c_str(), scene_) != 0)
        TRACE(1, "Scene file %s: reflector %s of mapper %s not found; ignored", fileName_.c_str(),
              reflector.c_str(), name.c_str());
    return 0;
  }

  // A view of the scene and its sub-views, its keys applied at the block's
  // end.
  int ReadView(const std::string& name, View* parent, int depth) {
    if (TooDeep(depth)) return -1;
    View* view = nullptr;
    // The view is made before its lines are read, because sub-views need it as their parent. The
    // settings gather in ViewBlock meanwhile; a nested VIEW line goes to its own reader, and other
    // keys on that line are not read here.
    if (CreateView(&scene_, &view, name.c_str(), 0) != 0 || view == nullptr) {
      SetError(kEngineError, "Error creating view from scene file");
      return -1;
    }
    ViewBlock block;
    std::string text;
    while (NextBlockLine()) {
      if (parser_.state != EngineTextParser::kContent) continue;
      if (Text("VIEW", text)) {
        if (ReadView(text, view, depth + 1) != 0) return -1;
        continue;
      }
      ReadViewKeys(block);
    }
    ApplyViewBlock(*view, block);
    // Sub-views reach their end first, so a child is complete and attached before its parent's own
    // keys are applied.
    if (parent != nullptr) AttachSubView(*parent, *view);
    return 0;
  }

  void ReadViewKeys(ViewBlock& block) {
    float f[3];
    std::int32_t rgb[3];
    std::string text;
    if (Floats("POS", f, 3)) block.position = {f[0], f[1], f[2]};
    if (Floats("ORIENT", f, 3)) block.angles = {f[0], f[1], f[2]};
    if (Floats("FOV", f, 2)) {
      block.fov[0] = f[0];
      block.fov[1] = f[1];
    }
    if (Floats("CLIPPLANES", f, 2)) {
      block.clip[0] = f[0];
      block.clip[1] = f[1];
    }
    if (Floats("SIZE", f, 2)) {
      block.size[0] = f[0];
      block.size[1] = f[1];
    }
    if (Floats("CENTER", f, 2)) {
      block.centre[0] = f[0];
      block.centre[1] = f[1];
    }
    // Packs red, green and blue as 0xRRGGBB: 255, 128, 0 gives 0xFF8000. The masks keep the low
    // byte, so 256 counts as 0.
    if (Ints("COLOR", rgb, 3)) block.colour = static_cast<std::uint32_t>((rgb[0] & 0xFF) << 16 | (rgb[1] & 0xFF) << 8 | (rgb[2] & 0xFF));
    if (Text("CLEAR", text)) {
      block.flags = text == "TRUE" ? block.flags | View::kClearTarget : block.flags & ~View::kClearTarget;
    }
  }

  // The next line of the current block: false at the block's end line or at
  // the end of the file.
  bool NextBlockLine() {
    const std::int32_t kind = parser_.ReadLine();
    return kind != EngineTextParser::kEnd && kind != EngineTextParser::kBlockEnd;
  }

  // ---- lights ----

  // What a LIGHT block gives; values it leaves out keep these defaults.
  struct LightBlock {
    // 0 stands for no valid type; ReadLight refuses it.
    std::int32_t type = 0;
    Vector3 position;
    Vector3 direction;
    std::int32_t colour[3] = {};
    float range = 100.0f;
    float hotspotDegrees = 0.0f;
    float intensity = 1.0f;
    bool active = true;
    bool castShadow = false;
    bool moveable = false;
    float planes[6][4] = {};
  };

  void ReadLightKeys(LightBlock& block) {
    static constexpr struct {
      const char* text;
      std::int32_t type;
    } kTypes[] = {{"DIRECTIONAL", Light::kDirectional}, {"OMNI", Light::kOmni}, {"VOLUME", Light::kVolume},
                  {"SPOT", Light::kSpot}};
    std::string text;
    float f[4];
    if (Text("TYPE", text)) {
      // Back to 0 first, so an unknown name makes ReadLight fail and does not keep an earlier
      // type.
      block.type = 0;
      for (const auto& known : kTypes)
        if (text == known.text) block.type = known.type;
    }
    if (Floats("POS", f, 3)) block.position = {f[0], f[1], f[2]};
    if (Floats("DIR", f, 3)) block.direction = {f[0], f[1], f[2]};
    Ints("COLOR", block.colour, 3);
    // The second number is the range used; the first is read and left.
    if (Floats("RANGE", f, 2)) block.range = f[1];
    if (Floats("HOTSPOT", f, 1)) block.hotspotDegrees = f[0];
    if (Floats("INTENSITY", f, 1)) block.intensity = f[0];
    if (Text("ACTIVE", text)) block.active = IsTrue(text);
    if (Text("CASTSHADOW", text)) block.castShadow = IsTrue(text);
    if (Text("MOVEABLE", text)) block.moveable = IsTrue(text);
    for (int n = 0; n < 6; ++n) {
      const std::string key = "PLANE" + std::to_string(n);
      if (Floats(key.c_str(), f, 4)) std::copy(f, f + 4, block.planes[n]);
    }
  }

  // A light of the scene (attached to the enclosing instance, if any), made
  // at the block's end.
  int ReadLight(const std::string& name, Instance* attachedTo, int depth) {
    if (TooDeep(depth)) return -1;
    LightBlock block;
    while (NextBlockLine()) {
      if (parser_.state != EngineTextParser::kContent) continue;
      ReadLightKeys(block);
    }
    Light* light = nullptr;
    // Type 0 is caught before CreateLight is called. Both cases end with the same message.
    if (block.type == 0 || CreateLight(&scene_, &light, name.c_str(), block.type, 0) != 0) {
      SetError(kEngineError, "Scene file %s: light %s has no valid TYPE", fileName_.c_str(), name.c_str());
      return -1;
    }
    constexpr float kDegreesToRadians = 0.01745433f;
    const Vector3& p = block.position;
    const Vector3& d = block.direction;
    // A light gets just the values its type uses here; a DIR on an omni light or a CASTSHADOW on a
    // spot is read but has no effect.
    switch (block.type) {
      case Light::kDirectional:
        SetLightDirection(*light, d.x, d.y, d.z);
        SetLightCastShadow(*light, block.castShadow);
        break;
      case Light::kOmni:
        SetLightPosition(*light, p.x, p.y, p.z);
        SetLightRange(*light, block.range);
        break;
      case Light::kVolume:
        SetLightPosition(*light, p.x, p.y, p.z);
        SetLightCastShadow(*light, block.castShadow);
        for (int n = 0; n < 6; ++n) {
          const float* plane = block.planes[n];
          SetLightPlane(*light, n, plane[0], plane[1], plane[2], plane[3]);
        }
        break;
      default:  // spot
        SetLightPosition(*light, p.x, p.y, p.z);
        SetLightDirection(*light, d.x, d.y, d.z);
        SetLightRange(*light, block.range);
        SetLightHotspot(*light, block.hotspotDegrees * kDegreesToRadians);
        break;
    }
    SetLightColor(*light, 2, block.colour[0], block.colour[1], block.colour[2]);
    // The one INTENSITY value goes to all three kinds.
    for (std::int32_t kind = 1; kind <= 3; ++kind) SetLightIntensity(*light, kind, block.intensity);
    if (block.moveable) light->flags |= Light::kMoveable;
    SetLightActive(*light, block.active);
    light->attachedInstance = attachedTo;
    return 0;
  }

  // ---- instances ----

  int ReadInstance(const std::string& name, Instance* parent, int depth);
  int InstanceLine(Instance& instance, std::int32_t& planes, int depth);
  int MeshLine(Instance& instance, const std::string& file, std::int32_t planes);
  bool ShadowLine(const char* key, Instance& instance, Mesh& mesh);
  int ResponseLine(Instance& instance);
  void SkipRestOfBlock();

  Scene& scene_;
  LoadState& state_;
  std::string fileName_;
  EngineTextParser parser_;
  // Shadow-only meshes left out because the scene draws no such shadows.
  int unusedShadowMeshes_ = 0;
};

int ReadFile(Scene& scene, LoadState& state, const std::string& name);

// Passes the same state on, so the included file is checked against the whole chain above it.
int SceneFileReader::Include(const std::string& name) {
  if (!SafeName("INCLUDEFILE", name)) return -1;
  return ReadFile(scene_, state_, name);
}

// Reads on to the end of the block already entered, so open starts at 1. Nested blocks are
// counted: with one LIGHT block inside, open goes 1, 2, 1, 0. Without the count, the end of a
// nested block would be taken for the end of the skipped one. A file that ends early stops the
// loop.
void SceneFileReader::SkipRestOfBlock() {
  int open = 1;
  while (open > 0) {
    const std::int32_t kind = parser_.ReadLine();
    if (kind == EngineTextParser::kEnd) return;
    if (kind == EngineTextParser::kBlockEnd) {
      --open;
    } else if (kind == EngineTextParser::kContent) {
      for (const char* key : {"INSTANCE", "LIGHT", "PROJECTOR", "VIEW"})
        if (parser_.FindKey(key, nullptr)) ++open;
    }
  }
}

// Builds the instance in a unique_ptr while its lines are read and hands it over only at the end.
// The exits that give it up call ReleaseInstanceContents first and let the pointer delete the
// object. A return of 0 can also mean that the instance was left out: ruled out by VISGROUPS, or
// made of unused shadow casters.
int SceneFileReader::ReadInstance(const std::string& name, Instance* parent, int depth) {
  if (TooDeep(depth)) return -1;
  auto instance = std::make_unique<Instance>(&scene_);
  instance->parent = parent;
  CopyBoundedName(instance->name, name.c_str());
  for (char& c : instance->name) c = AsciiToUpper(c);
  // Six planes until a PLANES line says otherwise; a sub-instance starts at six again.
  std::int32_t planes = 6;
  // The counter runs over the whole file, so what this block adds is the difference from here.
  const int unusedShadowMeshesBefore = unusedShadowMeshes_;
  while (NextBlockLine()) {
    if (parser_.state != EngineTextParser::kContent) continue;
    std::int32_t mask = 0;
    if (Ints("VISGROUPS", &mask, 1)) {
      // One bit outside the allowed mask is enough to leave the instance out: with 0x3 allowed, 2
      // is kept and 6 is skipped. The rest of the block must still be read past, or its lines
      // would be taken for the parent's.
      if ((static_cast<std::uint32_t>(mask) & ~engineSwitches.visibilityMasks[1]) != 0) {
        SkipRestOfBlock();
        ReleaseInstanceContents(*instance);
        return 0;
      }
      instance->visGroupMask = static_cast<std::uint32_t>(mask);
    }
    if (InstanceLine(*instance, planes, depth) != 0) {
      ReleaseInstanceContents(*instance);
      return -1;
    }
  }
  // An instance made only of shadow casters has nothing to do in a scene
  // without their shadows.
  if (instance->meshes.empty() && unusedShadowMeshes_ > unusedShadowMeshesBefore) {
    TRACE(2, "Scene file %s: instance %s casts shadows only; left out without them", fileName_.c_str(),
          instance->name);
    ReleaseInstanceContents(*instance);
    return 0;
  }
  // Sub-instances alone do not make an instance valid; it needs a mesh of its own.
  if (instance->meshes.empty()) {
    SetError(kEngineError, "Instance %s has no meshes.\n\rCheck scene file entries for errors.", instance->name);
    ReleaseInstanceContents(*instance);
    return -1;
  }
  InitInstance(*instance, instance->name, nullptr, 0, 0);
  // From here the parent or the scene takes the instance over, so the unique_ptr must no longer
  // delete it.
  Instance* made = instance.release();
  if (parent != nullptr) {
    AttachInstance(*parent, *made);
  } else {
    AddInstanceToScene(&scene_, made);
  }
  return 0;
}

int SceneFileReader::InstanceLine(Instance& instance, std::int32_t& planes, int depth) {
  std::string text;
  // Block and MESHFILE lines return at once, so other instance keys on the same line are not
  // looked at. RENDER on a MESHFILE line therefore applies to the mesh and not to the instance.
  if (Text("INSTANCE", text)) return ReadInstance(text, &instance, depth + 1);
  if (Text("LIGHT", text)) return ReadLight(text, &instance, depth + 1);
  if (Text("PROJECTOR", text)) return ReadProjector(text, instance, depth + 1);
  if (Text("MESHFILE", text)) return MeshLine(instance, text, planes);

  float f[4];
  float x = 0, y = 0, z = 0, ax = 0, ay = 0, az = 0;
  // SetInstancePose takes position and angles together, so the half a line leaves out is read back
  // first. The pose is fetched again after POS, so that POS and ORIENT on one line both take
  // effect.
  GetInstancePose(instance, &x, &y, &z, &ax, &ay, &az);
  if (Floats("POS", f, 3)) SetInstancePose(instance, f[0], f[1], f[2], ax, ay, az);
  GetInstancePose(instance, &x, &y, &z, &ax, &ay, &az);
  if (Floats("ORIENT", f, 3)) SetInstancePose(instance, x, y, z, f[0], f[1], f[2]);
  // The masks for on and off may differ: STAMP=TRUE sets kMoveable as well, while STAMP=FALSE
  // clears kStamp and leaves kMoveable alone.
  auto setOrClear = [&instance](bool on, std::uint32_t set, std::uint32_t clear) {
    if (on) {
      instance.flags |= set;
    } else {
      instance.flags &= ~clear;
    }
  };
  if (Text("MOVEABLE", text)) setOrClear(IsTrue(text), Instance::kMoveable, Instance::kMoveable);
  if (Text("STAMP", text)) setOrClear(IsTrue(text), Instance::kStamp | Instance::kMoveable, Instance::kStamp);
  if (Text("BILLBOARD", text))
    setOrClear(IsTrue(text), Instance::kBillboard | Instance::kMoveable, Instance::kBillboard);
  if (Text("RENDER", text)) setOrClear(!IsTrue(text), Instance::kNotRendered, Instance::kNotRendered);
  if (Floats("REFLECTPLANE", f, 4)) {
    SetInstanceReflectPlane(instance, f[0], f[1], f[2], f[3]);
    SetReflectionPlane(scene_, f[0], f[1], f[2], f[3]);
  }
  std::int32_t value = 0;
  // Applies to the MESHFILE lines that follow and not to meshes already loaded; 9 is cut to 6.
  if (Ints("PLANES", &value, 1)) planes = std::clamp(value, 0, 6);
  if (Ints("SPECIAL1", &value, 1)) SetInstanceUserData(instance, value, Instance::kUserWord1);
  if (Ints("SPECIAL2", &value, 1)) SetInstanceUserData(instance, value, Instance::kUserWord2);
  if (Text("ACTOR", text)) {
    instance.actor = FindActor(text.c_str());
    if (instance.actor == nullptr) {
      SetError(kEngineError, "Could not find actor %s", text.c_str());
      return -1;
    }
  }
  return ResponseLine(instance);
}

// Pairs are shared: instances of the scene that name the same actor and response point at one
// ActorResponsePair in the scene's list. Both names are looked up now, and an unknown one fails
// the load.
int SceneFileReader::ResponseLine(Instance& instance) {
  std::vector<std::string> pieces;
  if (!Pieces("RESPONSE", pieces)) return 0;
  // Makes both pieces readable when the line gives fewer than two.
  pieces.resize(2);
  Actor* actor = FindActor(pieces[0].c_str());
  if (actor == nullptr) {
    SetError(kEngineError, "Could not find actor %s", pieces[0].c_str());
    return -1;
  }
  Response* response = FindResponse(pieces[1].c_str());
  if (response == nullptr) {
    SetError(kEngineError, "Could not find response %s", pieces[1].c_str());
    return -1;
  }
  ActorResponsePair* pair = nullptr;
  for (ActorResponsePair* known : scene_.actorPairs)
    if (known->actor == actor && known->response == response) pair = known;
  if (pair == nullptr) {
    pair = new ActorResponsePair{actor, response};
    scene_.actorPairs.push_back(pair);
  }
  instance.responses.push_back(pair);
  return 0;
}

int SceneFileReader::MeshLine(Instance& instance, const std::string& file, std::int32_t planes) {
  if (!SafeName("MESHFILE", file)) return -1;
  if (LoadMeshFile(instance, file.c_str(), nullptr, nullptr, 0) != 0) return -1;
  // Relies on LoadMeshFile adding the new mesh at the end of the list.
  Mesh& mesh = *instance.meshes.back();
  mesh.planeCount = planes;
  auto setOrClear = [](std::uint32_t& flags, bool on, std::uint32_t bits) {
    if (on) {
      flags |= bits;
    } else {
      flags &= ~bits;
    }
  };
  float f[1];
  if (Floats("LODIN", f, 1)) mesh.lodIn = f[0];
  if (Floats("LODOUT", f, 1)) mesh.lodOut = f[0];
  std::int32_t bias = 0;
  if (Ints("ZBIAS", &bias, 1)) SetMeshZBias(mesh, static_cast<float>(bias));
  std::string text;
  if (Text("VISIBLE", text)) setOrClear(mesh.flags, !IsTrue(text), Mesh::kHidden);
  // VISIBLE and RENDER drive the same flag; with both on a line RENDER decides, being read later.
  if (Text("RENDER", text)) setOrClear(mesh.flags, !IsTrue(text), Mesh::kHidden);
  if (Text("DEFORMABLE", text)) setOrClear(mesh.flags, IsTrue(text), Mesh::kDeformable);
  if (Text("HATTARGET", text)) {
    setOrClear(mesh.flags, IsTrue(text), Mesh::kHatTarget);
    setOrClear(instance.flags, IsTrue(text), Instance::kHatTarget);
  }
  if (Text("COLLTARGET", text)) {
    setOrClear(mesh.flags, IsTrue(text), Mesh::kCollTarget);
    setOrClear(instance.flags, IsTrue(text), Instance::kCollTarget);
  }
  if (Text("SPHERETARGET", text)) {
    setOrClear(mesh.flags, IsTrue(text), Mesh::kSphereTarget);
    setOrClear(instance.flags, IsTrue(text), Instance::kSphereTarget);
  }
  if (Text("ZBUFFER", text)) setOrClear(mesh.flags, !IsTrue(text), Mesh::kNoZBuffer);

  // A shadow object that got no shadow still collides when it is a
  // collision target (hidden), and is dropped otherwise unless it receives
  // shadows.
  ShadowLine("SHADOWCASTER", instance, mesh);
  bool drop = false;
  std::vector<std::string> shadow;
  if (Pieces("SHADOWOBJECT", shadow)) {
    mesh.flags |= Mesh::kShadowObject;
    if (!ShadowLine("SHADOWOBJECT", instance, mesh)) {
      if ((mesh.flags & Mesh::kCollTarget) != 0) {
        mesh.flags |= Mesh::kHidden;
      } else {
        drop = true;
      }
    }
  }
  std::vector<std::string> receiver;
  if (Pieces("SHADOWRECEIVER", receiver) && (scene_.flags & Scene::kAnyShadows) != 0 && !receiver.empty() &&
      IsTrue(receiver[0])) {
    if (receiver.size() > 1 && receiver[1] == "TEXTURE") mesh.flags |= Mesh::kShadowTexture;
    // The moveable flag is tested now, so a MOVEABLE line has to stand before the MESHFILE line to
    // count here and in ShadowLine.
    if ((instance.flags & Instance::kMoveable) != 0) {
      AddDynamicShadowReceiver(scene_, &instance, &mesh);
    } else {
      AddStaticShadowReceiver(scene_, &instance, &mesh);
    }
    // The mesh was just handed to the scene as a receiver, so it must not be released below.
    drop = false;
  }
  if (Text("REFLECT", text)) {
    // NOLOD means reflected like TRUE, with kReflectNoLod added; another value takes the flags off
    // the mesh, the instance and the sections.
    const bool on = text == "TRUE" || text == "NOLOD";
    setOrClear(mesh.flags, on, Mesh::kReflect);
    setOrClear(instance.flags, on, Instance::kReflective);
    for (MeshSection& section : mesh.sections) setOrClear(section.flags, on, MeshSection::kReflected);
    setOrClear(mesh.flags, text == "NOLOD", Mesh::kReflectNoLod);
  }
  // The count lets ReadInstance tell an instance of unused shadow casters from one that has no
  // mesh lines. The mesh reference must not be used once the mesh is removed.
  if (drop) {
    ++unusedShadowMeshes_;
    ReleaseMesh(mesh);
    RemoveInstanceMesh(instance, &mesh);
  }
  return 0;
}

// A SHADOWCASTER or SHADOWOBJECT line (kind, map, width, height, texture):
// true when it gave the mesh a shadow. Lines that do not apply to the scene
// make none; bad values are traced and the line skipped.
bool SceneFileReader::ShadowLine(const char* key, Instance& instance, Mesh& mesh) {
  // Piece 0 is the kind, 2 and 3 are the map's edges and 4 is a texture, as in STATIC, TEXTURE,
  // 256, 256, ROAD.TGA. For a shadow object, false also tells MeshLine to hide or drop the mesh.
  std::vector<std::string> value;
  if (!Pieces(key, value) || value.empty()) return false;
  const std::string& kind = value[0];
  if (kind != "TRUE" && kind != "STATIC" && kind != "DYNAMIC") {
    TRACE(1, "Scene file %s: %s kind %s is unknown; skipped", fileName_.c_str(), key, kind.c_str());
    return false;
  }
  std::int32_t size[2] = {0, 0};
  for (int n = 0; n < 2; ++n) {
    const std::size_t at = static_cast<std::size_t>(n) + 2;
    if (at >= value.size() || value[at].empty()) continue;
    char* end = nullptr;
    const long number = std::strtol(value[at].c_str(), &end, 10);
    // The whole piece has to be a number: 256 and 4096 pass, 256X and 4097 do not.
    if (end == value[at].c_str() || *end != '\0' || number < 0 || number > kMaxShadowMapEdge) {
      TRACE(1, "Scene file %s: %s size %s is not a map edge of 0 to %d; skipped", fileName_.c_str(), key,
            value[at].c_str(), kMaxShadowMapEdge);
      return false;
    }
    size[n] = static_cast<std::int32_t>(number);
  }
  const bool moveable = (instance.flags & Instance::kMoveable) != 0;
  // A moveable instance needs the scene's dynamic shadows and a fixed one its static shadows,
  // whatever kind the line names.
  const bool applies = moveable ? (scene_.flags & Scene::kDynamicShadows) != 0
                                : (scene_.flags & Scene::kStaticShadows) != 0;
  if (!applies) return false;
  std::uint32_t options = 0;
  if (value.size() > 1 && value[1] == "TEXTURE") options |= SceneShadow::kOptionTexture;
  if (kind == "DYNAMIC") options |= SceneShadow::kOptionDynamic;
  if (CreateInstanceShadow(instance, mesh, instance.parent, size[0], size[1], options) != 0) {
    TRACE(1, "Scene file %s: %s of %s made no shadow", fileName_.c_str(), key, instance.name);
    return false;
  }
  // The shadow exists from here on, so trouble with its texture is traced and the answer stays
  // true.
  if (value.size() < 5 || value[4].empty() || mesh.shadow == nullptr) return true;
  if (!IsSafeContentName(value[4])) {
    TRACE(1, "Scene file %s: %s texture %s lies outside the data folders; skipped", fileName_.c_str(), key,
          value[4].c_str());
  } else if (LoadShadowTexture(*mesh.shadow, value[4].c_str()) != 0) {
    TRACE(1, "Scene file %s: %s texture %s not loaded", fileName_.c_str(), key, value[4].c_str());
  }
  return true;
}

std::string UpperName(const std::string& name) { return UpperCaseAscii(name); }

// Opens one file and reads it whole. The chain check stops a file that includes itself directly or
// by way of others (A, B, A), yet a file may be included twice in turn, since its name is popped
// after reading. Names are compared as written apart from case, so two spellings of one path get
// past it and meet the depth limit instead.
int ReadFile(Scene& scene, LoadState& state, const std::string& name) {
  const std::string key = UpperName(name);
  for (const std::string& open : state.chain) {
    if (open == key) {
      SetError(kEngineError, "Scene file %s is already being read (it includes itself)", name.c_str());
      return -1;
    }
  }
  if (static_cast<int>(state.chain.size()) >= kMaxSceneIncludeDepth) {
    SetError(kEngineError, "Scene file %s: includes nested deeper than %d files", name.c_str(),
             kMaxSceneIncludeDepth);
    return -1;
  }
  std::unique_ptr<EngineFileData> file = OpenEngineFile(name.c_str());
  if (!file) {
    SetError(kEngineError, "Error opening scene file name %s", name.c_str());
    return -1;
  }
  state.chain.push_back(key);
  SceneFileReader reader(scene, state, name);
  const int result = reader.Read(*file);
  // Popped on failure as well, so the chain matches the files still open.
  state.chain.pop_back();
  return result;
}

// Closes what the load opened, or hands it to the scene to close at unload.
void CloseWhatWasOpened(Scene& scene, LoadState& state) {
  // With kKeepArchives nothing is closed here: the entries go to the scene along with the flags
  // they were opened with.
  if ((scene.flags & Scene::kKeepArchives) != 0) {
    scene.keptArchives.insert(scene.keptArchives.end(), state.archives.begin(), state.archives.end());
    scene.keptSearchPaths.insert(scene.keptSearchPaths.end(), state.paths.begin(), state.paths.end());
    return;
  }
  // Last opened, first closed, with the archives before the paths.
  for (auto it = state.archives.rbegin(); it != state.archives.rend(); ++it) CloseMASFile(it->first, it->second);
  for (auto it = state.paths.rbegin(); it != state.paths.rend(); ++it) RemoveSearchPath(it->first.c_str(), it->second);
}

}  // namespace

// Runs the whole load: switches the lookup, merges the load flags into the scene, reads the files,
// closes or hands over what they opened, then binds materials to mappers. The flags go in before
// reading because the readers test scene flags as they go. What the lines added before a failure
// is not taken back here.
int LoadSceneFile(Scene& scene, const char* name, std::uint32_t loadFlags) {
  const bool switchLookup = (loadFlags & Scene::kKeepLookup) == 0;
  if (switchLookup) SetGlobalLookup(false);
  scene.flags |= (loadFlags & kSceneLoadFlags) | Scene::kFromFile;
  // The returns below go through here, so global lookup comes back on after a failure too.
  auto finish = [&](int result) {
    if (switchLookup) SetGlobalLookup(true);
    return result;
  };
  if (name == nullptr || *name == '\0') {
    SetError(kEngineError, "Invalid scene file name %s", name != nullptr ? name : "");
    return finish(-1);
  }
  LoadState state;
  const int result = ReadFile(scene, state, name);
  // Comes before the result is looked at, so a failed load does not leave its archives and paths
  // behind unnoted.
  CloseWhatWasOpened(scene, state);
  if (result != 0) {
    ReportError();
    return finish(-1);
  }
  // Waits until the file and its includes are read, when the mappers they describe have been made.
  BindMaterialRenderSources();
  if ((loadFlags & Scene::kNoReport) == 0) WriteVideoMemoryReport(scene, true, true);
  return finish(0);
}

// Counts the MESHFILE lines inside instance blocks by scanning the text without loading a mesh.
// Included files are not opened, so their meshes are not in the count. An INSTANCE block with two
// MESHFILE lines and a LIGHT block inside gives 2.
int CountSceneProgressSteps(const char* name, std::uint32_t /*loadFlags*/) {
  if (name == nullptr || *name == '\0') {
    SetError(kEngineError, "Invalid scene file name %s", name != nullptr ? name : "");
    return -1;
  }
  std::unique_ptr<EngineFileData> file = OpenEngineFile(name);
  if (!file) {
    SetError(kEngineError, "Error opening scene file name %s", name);
    return -1;
  }
  EngineTextParser parser;
  parser.Attach(*file);
  // Open blocks by kind; lines of a group name instances without opening blocks.
  enum Kind { kInstanceBlock, kGroupBlock, kOtherBlock };
  std::vector<Kind> blocks;
  std::int32_t instances = 0;
  int count = 0;
  for (std::int32_t kind = parser.ReadLine(); kind != EngineTextParser::kEnd; kind = parser.ReadLine()) {
    if (kind == EngineTextParser::kBlockEnd) {
      if (!blocks.empty()) {
        if (blocks.back() == kInstanceBlock) --instances;
        blocks.pop_back();
      }
      continue;
    }
    // Inside a group an INSTANCE or LIGHT line just names a member, so lines are passed over until
    // the group's end.
    if (kind != EngineTextParser::kContent || (!blocks.empty() && blocks.back() == kGroupBlock)) continue;
    std::string ignored;
    if (instances > 0 && parser.GetValues("MESHFILE", {&ignored}) > 0) ++count;
    if (parser.FindKey("INSTANCE", nullptr)) {
      blocks.push_back(kInstanceBlock);
      ++instances;
    } else if (parser.FindKey("GROUP", nullptr)) {
      blocks.push_back(kGroupBlock);
    } else {
      for (const char* key : {"VIEW", "LIGHT", "PROJECTOR", "REFLECTIONMAPPER"})
        if (parser.FindKey(key, nullptr)) blocks.push_back(kOtherBlock);
    }
  }
  return count;
}
