// The device's programs and shaders: the built-ins, look-ups, passes, the
// choice of a material's shader level and the loading of the shader files.
#include <algorithm>
#include <string>

#include "foundation/archives/masfile.h"
#include "foundation/base/trace.h"
#include "foundation/engine/enginefile.h"
#include "foundation/engine/enginetextparser.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/files/filefinder.h"
#include "foundation/files/searchpaths.h"
#include "foundation/text/lasterror.h"
#include "foundation/text/textutil.h"
#include "gfxdevice/includeexpansion.h"
#include "gfxdevice/shaderfilereader.h"
#include "gfxdevice/shaderoldcodes.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

std::string Bounded(const char* text, std::size_t limit) {
  std::string out = text != nullptr ? text : "";
  if (out.size() > limit) out.resize(limit);
  return out;
}

// The built-in programs and shaders, in the order they are made.
struct BuiltInVertexProgram {
  const char* name;
  const char* description;
  std::uint32_t constantFlags;
};
constexpr BuiltInVertexProgram kBuiltInVertexPrograms[] = {
    {"fvf_screenT0", "Screen space", 0},
    {"default", "Level 0 default", vertexconstants::kViewProjection | vertexconstants::kWorld},
};

struct BuiltInShader {
  const char* name;
  std::int32_t levelCode;
  const char* vertexName;
  const char* pixelName;
  const char* longDescription;
  bool isPublic;
  const char* failure;
};
// Each vertexName and pixelName must name a program CreateBuiltInShaders has already added, or
// CreateShader fails. The screen-space row has to stay first, because its short description is set
// through shaders_.front().
constexpr BuiltInShader kBuiltInShaders[] = {
    {"L0SCREENT0", 0, "fvf_screenT0", "default", "Screen space shader", false, "Error creating screen space shader"},
    {"L0NOLIGHTING", 1, "default", "default", "Level 0 multitexture - one texture.", true,
     "Error creating level 0 default shader"},
    {"L1USEVERTEXONLY", 2, "default", "none", "Default to Level 0.", true, "Error creating level 1 default shader"},
    {"L2USEVERTEXPIXEL", 3, "default", "none", "Default to Level 1.", true, "Error creating level 2 default shader"},
};

// The level-3 and level-2 names that mean "no shader at this level".
constexpr const char* kNoLevel3Shader = "L2USEVERTEXPIXEL";
constexpr const char* kNoLevel2Shader = "L1USEVERTEXONLY";

}  // namespace

// Shaders kept from an earlier creation make this return 0 at once, so the built-ins are not added
// twice. Programs go in before the shaders, which look them up by name.
int vornGraphicsDevice::CreateBuiltInShaders() {
  if (!shaders_.empty()) return 0;
  for (const BuiltInVertexProgram& builtIn : kBuiltInVertexPrograms) {
    auto program = std::make_unique<VertexProgram>();
    program->name = builtIn.name;
    program->description = builtIn.description;
    program->constantFlags = builtIn.constantFlags;
    AddVertexProgram(std::move(program));
  }
  auto pixelDefault = std::make_unique<PixelProgram>();
  pixelDefault->name = "default";
  pixelDefault->description = "Level 0 default";
  pixelDefault->constantFlags = pixelconstants::kLighting;
  pixelDefault->stages.resize(1);
  pixelDefault->stages[0].mapKind = 1;
  pixelDefault->stages[0].blendKind = 3;
  AddPixelProgram(std::move(pixelDefault));
  auto pixelNone = std::make_unique<PixelProgram>();
  pixelNone->name = "none";
  pixelNone->description = "Level 1/2 default";
  AddPixelProgram(std::move(pixelNone));
  for (const BuiltInShader& builtIn : kBuiltInShaders) {
    if (CreateShader(builtIn.name, builtIn.levelCode, "Default", builtIn.vertexName, builtIn.pixelName,
                     builtIn.longDescription, builtIn.isPublic) == nullptr) {
      SetError(kEngineError, "%s", builtIn.failure);
      ReportError();
      return -1;
    }
  }
  shaders_.front()->description = "Screen space";
  return 0;
}

// The device owns the program. The returned pointer stays good when the vector grows, since only
// the unique_ptr moves, and shader passes rely on that. Names are not checked for doubles;
// FindVertexProgram returns the earliest.
VertexProgram* vornGraphicsDevice::AddVertexProgram(std::unique_ptr<VertexProgram> program) {
  vertexPrograms_.push_back(std::move(program));
  return vertexPrograms_.back().get();
}

PixelProgram* vornGraphicsDevice::AddPixelProgram(std::unique_ptr<PixelProgram> program) {
  pixelPrograms_.push_back(std::move(program));
  return pixelPrograms_.back().get();
}

VertexProgram* vornGraphicsDevice::FindVertexProgram(const std::string& name) const {
  for (const auto& program : vertexPrograms_)
    if (program->name == name) return program.get();
  return nullptr;
}

PixelProgram* vornGraphicsDevice::FindPixelProgram(const std::string& name) const {
  for (const auto& program : pixelPrograms_)
    if (program->name == name) return program.get();
  return nullptr;
}

Shader* vornGraphicsDevice::CreateShader(const char* name, std::int32_t levelCode, const char* description,
                                         const char* vertexName, const char* pixelName, const char* longDescription,
                                         bool isPublic) {
  auto shader = std::make_unique<Shader>();
  // FindShader translates the name it is asked for in the same way, so an old and a new spelling
  // meet only if the stored name has been translated too.
  shader->name = TranslateShaderName(name != nullptr ? name : "");
  shader->levelCode = levelCode;
  shader->description = Bounded(description, Shader::kNameLimit);
  shader->longDescription = longDescription != nullptr ? longDescription : "";
  shader->isPublic = isPublic;
  // Taken before the push, so it equals the shader's position in the list: with the four built-ins
  // present the next one gets 4.
  shader->index = GetShaderCount();
  if (AddShaderPass(shader.get(), 0, vertexName, pixelName) != 0) return nullptr;
  shaders_.push_back(std::move(shader));
  return shaders_.back().get();
}

// Looks both programs up by name and appends a pass. The pass number is only checked for being
// negative and does not choose the slot, so passes must be added in order.
int vornGraphicsDevice::AddShaderPass(Shader* shader, std::int32_t pass, const char* vertexName,
                                      const char* pixelName) {
  if (shader == nullptr || pass < 0) {
    SetError(kEngineError, "Invalid shader pass");
    return -1;
  }
  VertexProgram* vertex = FindVertexProgram(vertexName != nullptr ? vertexName : "");
  if (vertex == nullptr) {
    SetError(kEngineError, "Invalid vertex shader");
    return -1;
  }
  PixelProgram* pixel = FindPixelProgram(pixelName != nullptr ? pixelName : "");
  if (pixel == nullptr) {
    SetError(kEngineError, "Invalid pixel shader");
    return -1;
  }
  ShaderPass added;
  added.vertexProgram = vertex;
  added.pixelProgram = pixel;
  // One entry per pixel stage, copied as the stage stands now; later changes to the program do not
  // reach the pass. The built-in pixel program "none" has no stages and gives an empty list.
  for (const PixelStage& stage : pixel->stages) {
    ShaderStageEntry entry;
    for (int k = 0; k < 3; ++k) entry.samplerValues[k] = stage.address[k];
    entry.switches[0] = stage.lerp ? 1 : 0;
    entry.switches[1] = stage.mipmap ? 1 : 0;
    added.stages.push_back(entry);
  }
  shader->passes.push_back(std::move(added));
  return 0;
}

// A levelCode of 0 accepts any level. Shaders are tried in creation order, so of two with the same
// name the earlier one answers.
Shader* vornGraphicsDevice::FindShader(const char* name, std::int32_t levelCode) {
  const std::string wanted = TranslateShaderName(name != nullptr ? name : "");
  for (const auto& shader : shaders_) {
    if (shader->name == wanted && (levelCode == 0 || shader->levelCode == levelCode)) return shader.get();
  }
  return nullptr;
}

Shader* vornGraphicsDevice::GetShader(std::int32_t n) const {
  return n >= 0 && n < GetShaderCount() ? shaders_[static_cast<std::size_t>(n)].get() : nullptr;
}

// Gives one pass index: the last pass when the scene in constants has omni lights, otherwise 0.
// Three passes give 2 with lights and 0 without. A shader without passes also gives 0, which
// SetShaderPass turns into null programs.
std::int32_t vornGraphicsDevice::GetShaderPassRange(const Shader& shader) const {
  const Scene* scene = constants.scene;
  if (scene == nullptr || scene->omniLightCount == 0 || shader.passes.empty()) return 0;
  return static_cast<std::int32_t>(shader.passes.size()) - 1;
}

// Tries the shaders the material names from level 3 down to level 1 and records the one found in
// currentLevel, which SetMaterialRenderFlags later uses to pick the state. The result is null only
// when even the built-in shader is missing.
Shader* vornGraphicsDevice::PrepareSection(Material& material) {
  Shader* chosen = nullptr;
  const std::string level3 = material.levels[2].shaderName;
  // Level 3 needs one of two combined levels; at 257 level 2 is passed over as well. With 1028 and
  // a level-3 name that no shader has, the choice falls to level 2.
  if (level3 != kNoLevel3Shader && (combinedLevel == 1032 || combinedLevel == 1028)) {
    chosen = FindShader(level3.c_str(), 3);
    if (chosen != nullptr) material.currentLevel = 3;
  }
  if (chosen == nullptr) {
    const std::string level2 = material.levels[1].shaderName;
    if (level2 != kNoLevel2Shader && combinedLevel != 257) {
      chosen = FindShader(level2.c_str(), 2);
      if (chosen != nullptr) material.currentLevel = 2;
    }
  }
  if (chosen == nullptr) {
    chosen = FindShader(material.levels[0].shaderName, 1);
    if (chosen != nullptr) material.currentLevel = 1;
  }
  if (chosen == nullptr) {
    // The fall-back may be missing too (no shader file defined it): the
    // built-in unlit shader always exists.
    chosen = FindShader(kFallbackShader);
    if (chosen == nullptr) chosen = FindShader(kBuiltInShader);
    // Level 1 is rewritten to use stage 0 alone, so the copy below and SetMaterialRenderFlags no
    // longer follow the stage layout meant for the missing shader.
    material.levels[0].firstStage = 0;
    material.levels[0].stageCount = 1;
    material.currentLevel = 1;
  }
  if (chosen == nullptr || chosen->passes.empty() || chosen->passes.front().pixelProgram == nullptr) return chosen;
  const PixelProgram& pixel = *chosen->passes.front().pixelProgram;
  const Material::Level& level = material.levels[std::clamp(material.currentLevel, 1, 3) - 1];
  // Only stages that both sides have are copied. With firstStage 2, stageCount 3 and two pixel
  // stages, material stages 2 and 3 take the address values.
  const std::int32_t shared = std::min<std::int32_t>(level.stageCount, static_cast<std::int32_t>(pixel.stages.size()));
  for (std::int32_t i = 0; i < shared; ++i) {
    const std::size_t at = static_cast<std::size_t>(level.firstStage + i);
    if (level.firstStage + i < 0 || at >= material.stages.size()) break;
    for (int k = 0; k < 3; ++k) material.stages[at].samplerValues[k] = pixel.stages[static_cast<std::size_t>(i)].address[k];
  }
  return chosen;
}

void vornGraphicsDevice::GetShaderVersions(std::int32_t* vertex, std::int32_t* pixel, std::int32_t* combined) const {
  if (vertex != nullptr) *vertex = vertexLevel;
  if (pixel != nullptr) *pixel = pixelLevel;
  if (combined != nullptr) *combined = combinedLevel;
}

int vornGraphicsDevice::CreateShaderResources() {
  constants.vertexLevel = vertexLevel;
  constants.pixelLevel = pixelLevel;
  constants.ClearMirrors();
  constants.ForgetCurrent();
  constants.lightsCleared = false;
  for (RenderBucketRecord& bucket : buckets) bucket.entries.clear();
  if (CreateBuiltInShaders() != 0) return -1;
  // Records kept from an earlier creation get their device objects again.
  for (auto& program : vertexPrograms_)
    if (program->HasCode() && program->deviceObject == 0 && !CreateVertexProgramObject(*program)) return -1;
  // Programs without code need no device object and a nonzero object is left alone, so only what
  // is lacking gets made. The first failure ends the creation with -1.
  for (auto& program : pixelPrograms_)
    if (program->HasCode() && program->deviceObject == 0 && !CreatePixelProgramObject(*program)) return -1;
  return LoadShaderFiles();
}

// Drops the current programs and the bucket entries only; programs and shaders stay in their
// vectors, where CreateShaderResources finds them again.
void vornGraphicsDevice::ReleaseShaderResources() {
  currentVertexProgram = nullptr;
  currentPixelProgram = nullptr;
  for (RenderBucketRecord& bucket : buckets) bucket.entries.clear();
}

// Reads the loose *.GFX files of each search path first, then those in the core archive. The first
// file that fails ends the loading with -1; a core archive that cannot be opened is a failure too,
// while an empty shader folder is not.
int vornGraphicsDevice::LoadShaderFiles() {
  if (skipShaderFiles) return 0;
  const std::string folder = shaderFolder;
  const bool added = !folder.empty() && AddSearchPath(folder.c_str(), false) == 0;
  // Each return after this point goes through finish, so the shader folder leaves the search paths
  // again, but only if this call put it there.
  auto finish = [&](int result) {
    if (added) RemoveSearchPath(folder.c_str(), false);
    return result;
  };
  auto readFile = [&](std::unique_ptr<EngineFileData> file, const std::string& name) {
    if (!file) {
      SetError(kEngineError, "Error opening shader file %s", name.c_str());
      return -1;
    }
    EngineTextParser parser;
    parser.Attach(*file);
    return ReadShaderFile(parser);
  };
  // The paths are copied out first, so the search does not depend on the list staying unchanged
  // while files are opened.
  std::vector<std::string> folders;
  ItemList<SearchPathEntry>& paths = SearchPathList(false);
  for (std::int32_t n = 0; n < paths.Count(); ++n) folders.push_back(paths.SeekItem(n)->path);
  for (const std::string& path : folders) {
    FileFinder finder;
    finder.Search("*.GFX", false, path.c_str(), true);
    for (bool more = finder.First(); more; more = finder.Next()) {
      const std::string name = finder.CurrentFileName();
      if (readFile(OpenEngineFile(name.c_str()), name) != 0) return finish(-1);
    }
  }
  // The archive joins the engine's archives while it is read, so that the
  // program sources it holds are found like any file.
  MASFile* archive = nullptr;
  if (OpenMASFile(&archive, coreShaderFile.c_str(), false) != 0) {
    SetError(kEngineError, "Error opening core shaders MAS file %s", coreShaderFile.c_str());
    return finish(-1);
  }
  const std::vector<MasDirectoryEntry> directory = archive->directory;
  int result = 0;
  for (const MasDirectoryEntry& entry : directory) {
    // The name is raised to capitals for the test alone; the entry is read under its own spelling.
    // The extension may stand anywhere, so sky.gfx and sky.gfx.old both pass.
    std::string upper = entry.name;
    for (char& c : upper) c = AsciiToUpper(c);
    if (upper.find(".GFX") == std::string::npos) continue;
    if (readFile(archive->Read(entry.name.c_str()), entry.name) != 0) {
      // Leaves the loop instead of returning, so that the archive is closed on failure too.
      result = -1;
      break;
    }
  }
  CloseMASFile(archive, false);
  return finish(result);
}

int vornGraphicsDevice::ReadShaderFile(EngineTextParser& parser) { return ShaderFileReader(*this).Read(parser); }

int vornGraphicsDevice::ExpandIncludes(std::string& text) {
  std::string failed;
  if (ExpandIncludeLines(text, failed) != 0) {
    SetError(kEngineError, "Error opening include file %s", failed.c_str());
    return -1;
  }
  return 0;
}

// Builds the complete GLSL source, with header, macros and expanded body, but compiles nothing. A
// request with assemble set is refused, and code is left empty on each failure.
int vornGraphicsDevice::AssembleShader(const std::string& source, const std::vector<ShaderMacro>& macros,
                                       const char* /*entry*/, const char* profile, bool assemble,
                                       bool vertexStage, std::string& code) {
  code.clear();
  std::string body = source;
  std::string failed;
  if (assemble || ExpandIncludeLines(body, failed) != 0) {
    if (!assemble) TRACE(1, "Shader include file %s not found", failed.c_str());
    SetError(kEngineError, "Fatal error assembling shader.");
    return -1;
  }
  // GLSL allows only comments and white space before #version, so it goes first and the body must
  // not bring its own.
  code = "#version 450 core\n";
  for (const ShaderMacro& macro : macros) code += "#define " + macro.name + " " + macro.value + "\n";
  code += "#define PROFILE_" + std::string(profile != nullptr ? profile : "NULL") + " 1\n";
  code += vertexStage ? "#define VELORA_VERTEX_PROGRAM 1\n" : "#define VELORA_PIXEL_PROGRAM 1\n";
  // Restarts the count, so compiler messages number lines from the start of the expanded body and
  // not from the header.
  code += "#line 1\n";
  code += body;
  return 0;
}
