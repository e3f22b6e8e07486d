/*
 * Turns a parsed shader text into programs and shaders on the device. Read walks the nested blocks
 * shader, level, pass and program, with depth_ saying which block the current line belongs to.
 * Lines only gather values in members; the closing line of a block acts on them. Programs are
 * therefore built first, their names are left in vertexName_ and pixelName_, and the closing pass
 * joins the two into a shader. The level chosen by SHADERLEVEL decides the profiles and whether
 * anything is built. The first failure ends the read with -1, and what was already added to the
 * device stays there.
 */
#include "gfxdevice/shaderfilereader.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "foundation/base/trace.h"
#include "foundation/engine/enginefile.h"
#include "foundation/engine/enginetextparser.h"
#include "foundation/text/lasterror.h"
#include "foundation/text/textutil.h"
#include "gfxdevice/includeexpansion.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr std::size_t kDescriptionLimit = 511;
constexpr std::size_t kMaxListItems = 8;

struct NamedValue {
  const char* name;
  std::uint32_t value;
};

// The values are bits that ReadProgramLine ORs together: WORLD and FOG give 0x2 | 0x10 = 0x12.
// DEFAULT covers the four lowest bits at once.
constexpr NamedValue kVertexSets[] = {
    {"NONE", 0},          {"VIEWPROJ", 0x1},       {"WORLD", 0x2},          {"MATLIGHT", 0x8},
    {"DEFAULT", 0xF},     {"FOG", 0x10},           {"OMNILIGHT", 0x20},     {"SPOTLIGHT", 0x40},
    {"BONES", 0x80},      {"BUMPMAP", 0x100},      {"SHADOWDRAW", 0x200},   {"SHADOWPROJECT", 0x400},
    {"TEXTUREPROJECT", 0x800}, {"USERDEFINED", 0x1000},
};
// These bits start at 0x10000, above all the vertex bits. SHADOWPROJECT is in both tables with
// different values, so the table must match the kind of program.
constexpr NamedValue kPixelSets[] = {
    {"NONE", 0},           {"LIGHTING", 0x10000},   {"SHADOWPROJECT", 0x20000}, {"SPECPOWER", 0x40000},
    {"CUBEMAPBLEND", 0x100000}, {"BUMPSCALE", 0x200000}, {"REFENHANCE", 0x400000}, {"SPECIAL1", 0x1000000},
};
constexpr NamedValue kMapKinds[] = {
    {"DIFFUSEMAP", 1}, {"SPECULARMAP", 2}, {"OPACITYMAP", 3}, {"REFLECTIONMAP", 4}, {"BUMPMAP", 5},
    {"SPECULARPOWERMAP", 9}, {"SPHEREMAP", 10}, {"CUBEMAP", 11}, {"NORMALIZER", 14}, {"COMPUTATIONAL", 15},
    {"MATH", 15},
};
constexpr NamedValue kBlendKinds[] = {
    {"DEFAULT", 0}, {"REPLACE", 1}, {"ADD", 2},  {"MULTIPLY", 3}, {"MODULATE", 3},     {"SHADER", 4},
    {"LERP", 5},    {"DIFFUSE", 6}, {"BLEND", 7}, {"MULTIPLYADD", 9}, {"LERPVERTEXALPHA", 11},
};
constexpr NamedValue kAddressModes[] = {{"WRAP", 0}, {"CLAMP", 1}, {"MIRROR", 2}};
constexpr std::int32_t kReflectionMap = 4;
constexpr std::int32_t kBumpMap = 5;

// The match is exact and case-sensitive, so names must arrive in upper case, as SplitList leaves
// them. Null means an unknown name, which differs from a found entry whose value is 0, such as
// NONE.
template <std::size_t N>
const NamedValue* Lookup(const NamedValue (&table)[N], const std::string& name) {
  for (const NamedValue& entry : table)
    if (name == entry.name) return &entry;
  return nullptr;
}

std::string Cut(std::string text, std::size_t limit) {
  if (text.size() > limit) text.resize(limit);
  return text;
}

// A list value: split at "(" and ",", each item upper case and cut at ")".
std::vector<std::string> SplitList(std::string_view value) {
  std::vector<std::string> items;
  std::string item;
  // Items are trimmed of spaces and empty ones are dropped, so "(0, lerp)" gives "0" and "LERP":
  // the empty text before "(" adds nothing. An empty item in the middle is dropped too, which
  // moves the later ones forward.
  auto flush = [&] {
    const std::size_t close = item.find(')');
    if (close != std::string::npos) item.resize(close);
    while (!item.empty() && item.back() == ' ') item.pop_back();
    const std::size_t start = item.find_first_not_of(' ');
    if (start != std::string::npos) items.push_back(item.substr(start));
    item.clear();
  };
  for (char c : value) {
    if (c == '(' || c == ',') {
      flush();
    } else {
      item += AsciiToUpper(c);
    }
  }
  // The last item has no separator after it and would be lost without this call.
  flush();
  return items;
}

// The list of a key on the current line; empty when the key is absent.
std::vector<std::string> ListOf(EngineTextParser& parser, const char* key) {
  std::string value;
  if (!parser.FindKey(key, &value)) return {};
  return SplitList(value);
}

bool HasKey(EngineTextParser& parser, const char* key) { return parser.FindKey(key, nullptr); }

// Leaves out untouched when the key is absent. Text that does not start with a number reads as 0.
bool IntOf(EngineTextParser& parser, const char* key, std::int32_t& out) {
  std::string value;
  if (!parser.FindKey(key, &value)) return false;
  out = static_cast<std::int32_t>(std::strtol(value.c_str(), nullptr, 10));
  return true;
}

}  // namespace

// Code is number + 1 for the known levels, and together with the shader name it is the key under
// which shaders are looked up. With pixelLevel 512, for instance, level 1 still builds its pixel
// programs but level 2 does not.
ShaderFileReader::Level ShaderFileReader::LevelFor(std::int32_t number, std::int32_t vertexLevel,
                                                   std::int32_t pixelLevel) {
  Level level;
  switch (number) {
    case 0:
      level = {"vs_1_1", "NULL", 1, true, true};
      break;
    case 1:
      level = {"vs_1_1", "ps_1_2", 2, vertexLevel != 1, pixelLevel != 256};
      break;
    case 2:
      level = {"vs_2_0", "ps_2_0", 3, vertexLevel != 1 && vertexLevel != 2, pixelLevel != 256 && pixelLevel != 512};
      break;
    default:
      // A level the device has no profiles for builds nothing.
      level = {"vs_1_1", "NULL", 0, false, false};
      break;
  }
  return level;
}

void ShaderFileReader::StartShader(const std::string& name) {
  shaderName_ = Cut(name, Shader::kNameLimit);
  description_.clear();
  longDescription_.clear();
  downgrade_.clear();
  upgrade_.clear();
  public_ = true;
  madeHere_ = false;
  // Cleared so that FinishShader cannot write this block's downgrade and upgrade names into the
  // shader of an earlier block.
  lastMade_ = nullptr;
  depth_ = Depth::kShader;
}

void ShaderFileReader::ReadShaderLine(EngineTextParser& parser) {
  std::string text;
  // The descriptions and the public mark are handed over when pass 0 closes, so they must come
  // before the level block they are meant for.
  if (parser.FindKey("SHADERDESC", &text)) description_ = Cut(text, kDescriptionLimit);
  if (parser.FindKey("SHADERLONGDESC", &text)) longDescription_ = Cut(text, kDescriptionLimit);
  if (auto items = ListOf(parser, "SHADERDOWNGRADE"); !items.empty()) downgrade_ = Cut(items[0], Shader::kNameLimit);
  if (auto items = ListOf(parser, "SHADERUPGRADE"); !items.empty()) upgrade_ = Cut(items[0], Shader::kNameLimit);
  // The key is tested apart from its list because an absent key keeps the current setting, while a
  // key with an empty list makes the shader non-public. Lists are upper case, so "true" counts as
  // well.
  if (HasKey(parser, "SHADERPUBLIC")) {
    const auto items = ListOf(parser, "SHADERPUBLIC");
    public_ = !items.empty() && items[0] == "TRUE";
  }
  std::int32_t number = 0;
  if (IntOf(parser, "SHADERLEVEL", number)) {
    level_ = LevelFor(number, device_.vertexLevel, device_.pixelLevel);
    // Each level block makes its own shader, so passes of this level must not be added to the one
    // made for the level before.
    madeHere_ = false;
    depth_ = Depth::kLevel;
  }
}

void ShaderFileReader::ReadProgramLine(EngineTextParser& parser) {
  ProgramBlock& program = program_;
  if (auto items = ListOf(parser, "FILE"); !items.empty()) {
    // FILE serves two purposes: the words ASM and HLSL choose the language, anything else is the
    // source file's name, in upper case because it comes from a list.
    if (items[0] == "ASM" || items[0] == "HLSL") {
      program.assemble = items[0] == "ASM";
    } else {
      program.file = items[0];
    }
  }
  if (auto items = ListOf(parser, "LANGUAGE"); !items.empty()) program.assemble = items[0] == "ASM";
  if (auto items = ListOf(parser, "DESC"); !items.empty()) program.description = Cut(items[0], VertexProgram::kNameLimit);
  // A macro needs both a name and a value; a DEFINE with fewer than two items is ignored.
  if (auto items = ListOf(parser, "DEFINE"); items.size() >= 2) {
    if (program.macros.size() < ShaderMacro::kMaxMacros) {
      program.macros.push_back({Cut(items[0], ShaderMacro::kTextLimit), Cut(items[1], ShaderMacro::kTextLimit)});
    } else {
      TRACE(1, "Program %s: macro %s beyond the 32 a program takes, ignored", program.name.c_str(), items[0].c_str());
    }
  }
  if (auto items = ListOf(parser, "SHADERCONSTANTS"); !items.empty()) {
    if (items.size() > kMaxListItems) {
      TRACE(1, "Program %s: constant sets beyond the eighth ignored", program.name.c_str());
      items.resize(kMaxListItems);
    }
    // A later SHADERCONSTANTS line replaces the sets of an earlier one instead of adding to them.
    // Unknown set names contribute nothing.
    program.constantFlags = 0;
    for (const std::string& item : items) {
      const NamedValue* set = program.pixel ? Lookup(kPixelSets, item) : Lookup(kVertexSets, item);
      if (set != nullptr) program.constantFlags |= set->value;
    }
  }
  // The keys below apply to pixel programs only.
  if (!program.pixel) return;
  if (auto items = ListOf(parser, "ALTPROFILE"); !items.empty()) program.altProfile = items[0] == "TRUE";
  // Stage lines: (stage number, values...). The number only raises the
  // stage count; the n-th line of its kind describes stage n.
  auto stageLine = [&](const char* key, std::vector<std::string>& values) {
    const auto items = ListOf(parser, key);
    if (items.empty()) return false;
    const std::int32_t number = static_cast<std::int32_t>(std::strtol(items[0].c_str(), nullptr, 10));
    if (number < 0 || number > 7) {
      // Only remembered here, since this method returns nothing; FinishPixelProgram turns it into
      // an error when the block closes.
      program.badStage = true;
      return false;
    }
    // Two lines numbered 0 and 2 raise the count to 3, yet they describe stages 0 and 1, and stage
    // 2 keeps its defaults.
    program.stageCount = std::max(program.stageCount, number + 1);
    values.assign(items.begin() + 1, items.end());
    return true;
  };
  std::vector<std::string> values;
  if (stageLine("STAGESTATE", values)) {
    // Missing values become empty strings, so both indexes below are valid; an empty name matches
    // no table entry and leaves the stage's default.
    values.resize(2);
    program.stageStates.emplace_back(values[0], values[1]);
  }
  if (stageLine("SAMPLERSTATE", values)) {
    // FinishPixelProgram reads exactly three address modes per line, so short lines are padded to
    // that length.
    values.resize(3);
    program.samplerStates.push_back(values);
  }
}

// Loads the source named in program_ and compiles it for the profile into code. Macros are a
// parameter of their own so that the alternative profile can add one without changing program_. A
// refused file name and a file that does not open give the same error.
int ShaderFileReader::BuildCode(const char* profile, std::vector<ShaderMacro> macros, std::string& code) {
  const bool vertex = !program_.pixel;
  auto compileFailure = [&] {
    SetError(kEngineError,
             vertex ? "Fatal error compiling vertex shader %s.  Please compile offline for more info."
                    : "Fatal error compiling pixel shader %s.  Please compile offline for more info.",
             program_.name.c_str());
    return -1;
  };
  const auto file = IsShaderSourceName(program_.file) ? OpenEngineFile(program_.file.c_str()) : nullptr;
  if (!file) {
    SetError(kEngineError, vertex ? "Error opening vertex shader file %s" : "Error opening pixel shader file %s",
             program_.file.c_str());
    return -1;
  }
  const std::string source(file->Text(), static_cast<std::size_t>(file->size));
  if (device_.AssembleShader(source, macros, program_.name.c_str(), profile, program_.assemble, vertex, code) != 0)
    return compileFailure();
  return 0;
}

int ShaderFileReader::FinishVertexProgram() {
  // Recorded before the early return, because FinishPass needs the name even when the program
  // already exists or this level does not build it.
  vertexName_ = program_.name;
  // Programs are shared by name: the first definition is kept, and a later block of the same name
  // is not compiled.
  if (!level_.buildVertex || device_.FindVertexProgram(program_.name) != nullptr) return 0;
  auto program = std::make_unique<VertexProgram>();
  program->name = program_.name;
  program->description = program_.description;
  if (!program_.file.empty() && BuildCode(level_.vertexProfile, program_.macros, program->code) != 0) return -1;
  // Without a FILE the code stays empty, so a vertex program must name a source. A pixel program
  // need not.
  if (program->code.empty() || !device_.CreateVertexProgramObject(*program)) {
    SetError(kEngineError, "Error creating vertex shader %s", program_.description.c_str());
    return -1;
  }
  program->levelCode = level_.code;
  program->constantFlags = program_.constantFlags;
  device_.AddVertexProgram(std::move(program));
  return 0;
}

int ShaderFileReader::FinishPixelProgram() {
  pixelName_ = program_.name;
  // Checked before the level test, so a bad stage number fails the read even on a device that
  // would skip this program.
  if (program_.badStage) {
    SetError(kEngineError, "Invalid sampler count for pixel shader %s", program_.name.c_str());
    return -1;
  }
  if (!level_.buildPixel || device_.FindPixelProgram(program_.name) != nullptr) return 0;
  auto program = std::make_unique<PixelProgram>();
  program->name = program_.name;
  program->description = program_.description;
  // A pixel program without a file gets no device object, but its stages are still filled in below
  // and it is still added.
  if (!program_.file.empty()) {
    if (BuildCode(level_.pixelProfile, program_.macros, program->code) != 0) return -1;
    if (!device_.CreatePixelProgramObject(*program)) {
      bool created = false;
      // The fallback runs only when the code compiled and the device refused the object; a compile
      // error has already returned. It compiles the same source again for ps_1_1, with ALTPROFILE
      // set to 1 when there is room for another macro.
      if (program_.altProfile) {
        std::vector<ShaderMacro> macros = program_.macros;
        if (macros.size() < ShaderMacro::kMaxMacros) macros.push_back({"ALTPROFILE", "1"});
        created = BuildCode("ps_1_1", macros, program->code) == 0 && device_.CreatePixelProgramObject(*program);
      }
      if (!created) return -1;
    }
  }
  program->constantFlags = program_.constantFlags;
  program->levelCode = level_.code;
  program->stages.resize(static_cast<std::size_t>(program_.stageCount));
  for (std::size_t n = 0; n < program->stages.size(); ++n) program->stages[n].sampler = static_cast<std::int32_t>(n);
  std::int32_t lerpStage = 0;
  std::int32_t bumpStage = 0;
  std::int32_t reflectionStage = 0;
  // Bounded by both sizes: two STAGESTATE lines that are both numbered 0 give one stage, and the
  // second line is dropped.
  for (std::size_t n = 0; n < program_.stageStates.size() && n < program->stages.size(); ++n) {
    PixelStage& stage = program->stages[n];
    const auto& [mapName, blendName] = program_.stageStates[n];
    if (const NamedValue* map = Lookup(kMapKinds, mapName)) stage.mapKind = static_cast<std::int32_t>(map->value);
    if (const NamedValue* blend = Lookup(kBlendKinds, blendName))
      stage.blendKind = static_cast<std::int32_t>(blend->value);
    const std::int32_t at = static_cast<std::int32_t>(n);
    const bool cube = mapName == "CUBEMAP";
    // A cube or reflection map marks its own stage as the lerp stage. Any other map with LERP
    // marks the stage before it, so LERP on stage 2 gives lerpStage 1, and on stage 0 it stays 0.
    // The lerp flag goes on the current stage in both cases. When several stages qualify, the last
    // one wins.
    if (cube || mapName == "REFLECTIONMAP") {
      lerpStage = at;
      stage.lerp = true;
    } else if (blendName == "LERP") {
      lerpStage = std::max(at - 1, 0);
      stage.lerp = true;
    }
    if (cube && blendName == "LERP") lerpStage = at;
    if (stage.mapKind == kBumpMap) bumpStage = at;
    if (stage.mapKind == kReflectionMap) reflectionStage = at;
    // Kinds 9 and 14 are SPECULARPOWERMAP and NORMALIZER in kMapKinds.
    if (stage.mapKind == 9 || stage.mapKind == 14) stage.mipmap = false;
  }
  for (std::size_t n = 0; n < program_.samplerStates.size() && n < program->stages.size(); ++n) {
    for (int k = 0; k < 3; ++k) {
      // An unknown mode name leaves that address at its default.
      if (const NamedValue* mode = Lookup(kAddressModes, program_.samplerStates[n][static_cast<std::size_t>(k)]))
        program->stages[n].address[k] = static_cast<std::int32_t>(mode->value);
    }
  }
  // One byte per stage number: reflection 1, bump 2 and lerp 1 give 0x00010201. Stage numbers stay
  // below 8, so the fields cannot overlap. A 0 stands for stage 0 as well as for no such stage.
  program->stageWord = static_cast<std::uint32_t>(reflectionStage) << 16 | static_cast<std::uint32_t>(bumpStage) << 8 |
                       static_cast<std::uint32_t>(lerpStage);
  device_.AddPixelProgram(std::move(program));
  return 0;
}

int ShaderFileReader::FinishProgram() { return program_.pixel ? FinishPixelProgram() : FinishVertexProgram(); }

int ShaderFileReader::FinishPass() {
  // A shader needs both halves, so a level whose vertex or pixel side cannot be built makes none,
  // even if programs of the other side were added.
  if (!level_.buildVertex || !level_.buildPixel) return 0;
  if (pass_ == 0) {
    if (device_.FindShader(shaderName_.c_str(), level_.code) != nullptr) {
      // The shader already existed, so the later passes of this level must not be added to it.
      madeHere_ = false;
      return 0;
    }
    Shader* shader = device_.CreateShader(shaderName_.c_str(), level_.code, description_.c_str(), vertexName_.c_str(),
                                          pixelName_.c_str(), longDescription_.c_str(), public_);
    if (shader == nullptr) return -1;
    madeHere_ = true;
    lastMade_ = shader;
    return 0;
  }
  // Further passes go only to a shader made in this level block, so pass 0 has to come first in
  // the file; a pass before it is skipped.
  if (madeHere_ && lastMade_ != nullptr && (!vertexName_.empty() || !pixelName_.empty()))
    return device_.AddShaderPass(lastMade_, pass_, vertexName_.c_str(), pixelName_.c_str());
  return 0;
}

void ShaderFileReader::FinishShader() {
  // Stays null when the block made no shader, and the names are then dropped.
  if (lastMade_ != nullptr) {
    if (!downgrade_.empty()) lastMade_->downgradeName = downgrade_;
    if (!upgrade_.empty()) lastMade_->upgradeName = upgrade_;
  }
  depth_ = Depth::kFile;
}

int ShaderFileReader::Read(EngineTextParser& parser) {
  depth_ = Depth::kFile;
  for (std::int32_t kind = parser.ReadLine(); kind != EngineTextParser::kEnd; kind = parser.ReadLine()) {
    if (kind == EngineTextParser::kComment) continue;
    if (kind == EngineTextParser::kBlockEnd) {
      switch (depth_) {
        // A closing line outside any shader block is ignored.
        case Depth::kFile: break;
        case Depth::kShader: FinishShader(); break;
        case Depth::kLevel: depth_ = Depth::kShader; break;
        case Depth::kPass:
          depth_ = Depth::kLevel;
          if (FinishPass() != 0) return -1;
          break;
        case Depth::kProgram:
          // The program closes before its pass does, so its name is known by the time FinishPass
          // runs.
          depth_ = Depth::kPass;
          if (FinishProgram() != 0) return -1;
          break;
      }
      continue;
    }
    switch (depth_) {
      case Depth::kFile:
        if (auto items = ListOf(parser, "SHADERNAME"); !items.empty()) StartShader(items[0]);
        break;
      case Depth::kShader: ReadShaderLine(parser); break;
      case Depth::kLevel:
        if (IntOf(parser, "PASS", pass_)) {
          // Cleared for each pass, so that one naming only one program does not take over the
          // other from the pass before.
          vertexName_.clear();
          pixelName_.clear();
          depth_ = Depth::kPass;
        }
        break;
      case Depth::kPass: {
        std::string name;
        // The vertex key is tried first, so a line with both keys opens a vertex program.
        const bool vertex = parser.FindKey("VERTEXSHADER", &name);
        if (vertex || parser.FindKey("PIXELSHADER", &name)) {
          // Starts from defaults, so macros, stages and flags of the program before do not carry
          // over.
          program_ = ProgramBlock{};
          program_.pixel = !vertex;
          program_.name = Cut(name, VertexProgram::kNameLimit);
          depth_ = Depth::kProgram;
        }
        break;
      }
      case Depth::kProgram: ReadProgramLine(parser); break;
    }
  }
  return 0;
}
