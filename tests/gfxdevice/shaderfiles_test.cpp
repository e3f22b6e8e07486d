// Shader description files read into the null device's program and shader
// lists, the choice of a material's shader level, and passes. The files are
// real texts through the engine's text parser; program sources are found
// along a search path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/engine/enginefiledata.h"
#include "foundation/engine/enginetextparser.h"
#include "foundation/files/searchpaths.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "tempfolder.h"

namespace {

// Builds shader description texts, feeds them through the engine's text parser into a device
// without a graphics context, and checks the shaders, passes and programs that result. ShaderText
// and PassText compose the nested blocks, and Read turns a text into file data, attaches a parser
// and calls ReadShaderFile. Vertex sources come from a temporary folder on the search path, so
// SetUp must add it before a text names a file. Other tests skip the files and call CreateShader,
// AddShaderPass, PrepareSection or ExpandIncludes directly.
class ShaderFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteWholeFile(folder_ / "PLAIN.GLSL", "void main() {}\n");
    ASSERT_EQ(AddSearchPath(folder_.path().c_str(), false), 0);
  }
  // The search path list outlives the fixture, so the folder is taken off again or later tests
  // would search it too.
  void TearDown() override { RemoveSearchPath(folder_.path().c_str(), false); }

  // Reads one file's text: 0 or -1.
  int Read(const std::string& text) { return Read(device_, text); }
  // Takes the device as an argument so that FileEdgeCases can read each text into a fresh one.
  static int Read(vornGraphicsDevice& device, const std::string& text) {
    EngineFileData file(static_cast<std::int32_t>(text.size()));
    std::memcpy(file.data.get(), text.data(), text.size());
    EngineTextParser parser;
    parser.Attach(file);
    return device.ReadShaderFile(parser);
  }

  TempFolder folder_;
  vornGraphicsDevice device_;
};

// A shader block with one level and the given passes.
std::string ShaderText(const std::string& name, int level, const std::string& passes,
                       const std::string& shaderLines = "") {
  // shaderLines land in the outer block ahead of the level, where fields such as SHADERDESC
  // belong; the passes go inside the level block.
  return "SHADERNAME=" + name + "\n{\n" + shaderLines + "SHADERLEVEL=" + std::to_string(level) + "\n{\n" + passes +
         "}\n}\n";
}

// A pass with a vertex program from a file (or none) and a pixel program
// with extra lines.
std::string PassText(int pass, const std::string& vertex, const std::string& pixel,
                     const std::string& pixelLines = "", const std::string& vertexFile = "PLAIN.GLSL") {
  // An empty vertexFile leaves out FILE and DESC, which works only for a program that already
  // exists, such as the built-in default. The name is spliced in unchanged, so a caller can append
  // further lines to it, as the LANGUAGE=ASM case does.
  std::string text = "PASS=" + std::to_string(pass) + "\n{\nVERTEXSHADER=" + vertex + "\n{\n";
  if (!vertexFile.empty()) text += "FILE=" + vertexFile + "\nDESC=(" + vertex + " description)\n";
  text += "}\nPIXELSHADER=" + pixel + "\n{\n" + pixelLines + "}\n}\n";
  return text;
}

std::string LastError() { return lastError.errorText; }

TEST_F(ShaderFileTest, BuiltInsExistBeforeAnyFile) {
  struct Case {
    const char* name;
    std::int32_t levelCode;
    const char* vertex;
    const char* pixel;
    bool isPublic;
  };
  const Case cases[] = {{"L0SCREENT0", 0, "fvf_screenT0", "default", false},
                        {"L0NOLIGHTING", 1, "default", "default", true},
                        {"L1USEVERTEXONLY", 2, "default", "none", true},
                        {"L2USEVERTEXPIXEL", 3, "default", "none", true}};
  // Stops the test here when the count differs, since the loop below asks for exactly these four
  // by index.
  ASSERT_EQ(device_.GetShaderCount(), 4);
  for (int n = 0; n < 4; ++n) {
    const Case& c = cases[n];
    Shader* shader = device_.GetShader(n);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->name, c.name);
    EXPECT_EQ(shader->levelCode, c.levelCode) << c.name;
    ASSERT_EQ(shader->passes.size(), 1u) << c.name;
    EXPECT_EQ(shader->passes[0].vertexProgram->name, c.vertex) << c.name;
    EXPECT_EQ(shader->passes[0].pixelProgram->name, c.pixel) << c.name;
    EXPECT_EQ(shader->isPublic, c.isPublic) << c.name;
    // The built-in vertex programs carry no source text, unlike those read from files.
    EXPECT_FALSE(shader->passes[0].vertexProgram->HasCode()) << c.name;
  }
  EXPECT_EQ(device_.FindPixelProgram("default")->stages.size(), 1u);
  EXPECT_TRUE(device_.FindPixelProgram("none")->stages.empty());
}

TEST_F(ShaderFileTest, LooksNamesUpWithOldCodesAndLevels) {
  // Level 1 in the file is stored as level code 2, one higher, which is why the lookups below find
  // this shader with code 2 and not with code 1.
  ASSERT_EQ(Read(ShaderText("L1DIFFUSET0", 1, PassText(0, "diffuse_vs", "diffuse_ps"))), 0) << LastError();
  struct Case {
    const char* name;
    std::int32_t levelCode;
    const char* found;  // null: none
  };
  // Level code 0 accepts a shader of any level, another code must match exactly. Names are
  // compared without regard to case, and old four-character codes are translated first: p000 leads
  // to L1DIFFUSET0, while n000 and R000 both lead to L0NOLIGHTING. An unknown code such as P999
  // yields null.
  const Case cases[] = {{"p000", 0, "L1DIFFUSET0"},  {"P000", 2, "L1DIFFUSET0"}, {"p000", 1, nullptr},
                        {"l1diffuset0", 2, "L1DIFFUSET0"}, {"n000", 0, "L0NOLIGHTING"}, {"R000", 1, "L0NOLIGHTING"},
                        {"S000", 0, "L0SCREENT0"},    {"P999", 0, nullptr}};
  for (const Case& c : cases) {
    Shader* shader = device_.FindShader(c.name, c.levelCode);
    if (c.found == nullptr) {
      EXPECT_EQ(shader, nullptr) << c.name;
    } else {
      ASSERT_NE(shader, nullptr) << c.name;
      EXPECT_EQ(shader->name, c.found) << c.name;
    }
  }
}

TEST_F(ShaderFileTest, ChoosesTheHighestLevelTheDeviceRuns) {
  // CreateShader takes the level code itself, so TOP3 fits only the third name slot of a material,
  // MID2 the second and LOW1 the first. L0DIFFUSET0 is the fall-back that the last rows expect.
  for (auto [name, code] : {std::pair{"TOP3", 3}, {"MID2", 2}, {"LOW1", 1}, {"L0DIFFUSET0", 1}}) {
    ASSERT_NE(device_.CreateShader(name, code, "", "default", "default", "", true), nullptr);
  }
  struct Case {
    std::int32_t combined;
    const char* names[3];  // level 1, 2, 3
    const char* chosen;
    std::int32_t currentLevel;
  };
  // The combined level sets the highest slot to try: 1032 and 1028 start at the third name, 514 at
  // the second, 257 at the first. A slot whose shader is not found at its own level passes the
  // choice down. In the last row all three names are registered shaders, but each sits in a slot
  // of another level, so the fall-back is used.
  const Case cases[] = {
      {1032, {"LOW1", "MID2", "TOP3"}, "TOP3", 3},
      {1028, {"LOW1", "MID2", "TOP3"}, "TOP3", 3},
      {514, {"LOW1", "MID2", "TOP3"}, "MID2", 2},
      {257, {"LOW1", "MID2", "TOP3"}, "LOW1", 1},
      // The exact "no level-2 shader" name is never looked up; in lower case it is.
      {1032, {"LOW1", "MID2", "L2USEVERTEXPIXEL"}, "MID2", 2},
      {1032, {"LOW1", "MID2", "l2usevertexpixel"}, "L2USEVERTEXPIXEL", 3},
      {1032, {"LOW1", "L1USEVERTEXONLY", "NOTHING"}, "LOW1", 1},
      // Names that exist nowhere, or only at another level, fall back.
      {1032, {"NOTHING", "NONE2", "NONE3"}, "L0DIFFUSET0", 1},
      {1032, {"MID2", "LOW1", "MID2"}, "L0DIFFUSET0", 1},
  };
  for (const Case& c : cases) {
    device_.combinedLevel = c.combined;
    Material material;
    for (int n = 0; n < 3; ++n) std::strncpy(material.levels[n].shaderName, c.names[n], Material::kNameSize - 1);
    // A value other than 0, so that the reset made by the fall-back can be seen below.
    material.levels[0].firstStage = 4;
    Shader* shader = device_.PrepareSection(material);
    ASSERT_NE(shader, nullptr) << c.chosen;
    EXPECT_EQ(shader->name, c.chosen) << c.combined << " " << c.names[2];
    EXPECT_EQ(material.currentLevel, c.currentLevel) << c.chosen;
    // Falling back also rewrites the first level's stage range to one stage starting at 0,
    // whatever the material asked for.
    if (std::string(c.chosen) == "L0DIFFUSET0") {
      EXPECT_EQ(material.levels[0].firstStage, 0);
      EXPECT_EQ(material.levels[0].stageCount, 1);
    }
  }
}

TEST_F(ShaderFileTest, MissingFallBackTakesTheBuiltInUnlitShader) {
  // This device has read no file and so has no L0DIFFUSET0; the choice then ends at the built-in
  // L0NOLIGHTING, never at null.
  Material material;
  std::strncpy(material.levels[0].shaderName, "NOTHING", Material::kNameSize - 1);
  Shader* shader = device_.PrepareSection(material);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->name, "L0NOLIGHTING");
  EXPECT_EQ(material.currentLevel, 1);
}

TEST_F(ShaderFileTest, ThePixelProgramsAddressModesReachTheMaterial) {
  // The vertex program is the built-in default without a FILE line, so only the pixel program
  // comes from this text.
  ASSERT_EQ(Read(ShaderText("CLAMPED", 0,
                            PassText(0, "default", "clamped_ps",
                                     "SAMPLERSTATE=(0,CLAMP,MIRROR,WRAP)\nSAMPLERSTATE=(1,MIRROR,CLAMP,BORDER)\n", ""))),
            0)
      << LastError();
  Material material;
  std::strncpy(material.levels[0].shaderName, "CLAMPED", Material::kNameSize - 1);
  material.stages.resize(3);
  material.levels[0].stageCount = 3;
  // The pixel program describes samplers 0 and 1 only; this mark shows that stage 2 is left as the
  // material had it.
  material.stages[2].samplerValues[0] = 7;
  Shader* shader = device_.PrepareSection(material);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->name, "CLAMPED");
  // WRAP is 0, CLAMP 1 and MIRROR 2, so (CLAMP,MIRROR,WRAP) becomes 1, 2, 0. BORDER ends as 0 in
  // the second row.
  const int expected[3][3] = {{1, 2, 0}, {2, 1, 0}, {7, 0, 0}};
  for (int n = 0; n < 3; ++n)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(material.stages[static_cast<std::size_t>(n)].samplerValues[k], expected[n][k]) << n << k;
}

TEST_F(ShaderFileTest, PassesAreAppendedWhateverTheirNumber) {
  Shader* shader = device_.CreateShader("TWOPASS", 1, "", "default", "default", "", true);
  ASSERT_NE(shader, nullptr);
  // The number 5 is accepted but not used as an index: the pass becomes the second one, at index
  // 1.
  EXPECT_EQ(device_.AddShaderPass(shader, 5, "default", "none"), 0);
  ASSERT_EQ(shader->passes.size(), 2u);
  EXPECT_EQ(shader->passes[1].pixelProgram->name, "none");
  struct Case {
    std::int32_t pass;
    const char* vertex;
    const char* pixel;
    const char* message;
  };
  // Program names, unlike shader names, are matched with case, so Default and NONE are refused. A
  // refused pass leaves the shader with the two it had.
  const Case cases[] = {{-1, "default", "default", "Invalid shader pass"},
                        {1, "Default", "default", "Invalid vertex shader"},
                        {1, "default", "NONE", "Invalid pixel shader"}};
  for (const Case& c : cases) {
    EXPECT_EQ(device_.AddShaderPass(shader, c.pass, c.vertex, c.pixel), -1);
    EXPECT_EQ(LastError(), c.message);
  }
  EXPECT_EQ(shader->passes.size(), 2u);
}

TEST_F(ShaderFileTest, FileEdgeCases) {
  struct Case {
    const char* what;
    std::string text;
    int result;
    const char* message;  // with -1
    const char* shader;   // looked up afterwards (level code 0)
    int passes;           // of that shader; -1: it does not exist
  };
  const std::string onePass = PassText(0, "a_vs", "a_ps");
  // A failing row returns -1 and leaves no shader behind, but a result of 0 does not promise one:
  // comments alone, a level the device cannot run and a file that ends inside a pass all read
  // without error and create nothing. LATEPASS keeps one of its two passes, because pass 1 comes
  // before pass 0.
  const Case cases[] = {
      {"comments only", "// nothing here\n\n   // at all\n", 0, "", "COMMENTS", -1},
      {"a level-1 shader without vertex programs", ShaderText("NOVERTEX", 1, onePass), 0, "", "NOVERTEX", -1},
      {"pass 1 before pass 0", ShaderText("LATEPASS", 0, PassText(1, "b_vs", "b_ps") + PassText(0, "c_vs", "c_ps")), 0,
       "", "LATEPASS", 1},
      {"two passes", ShaderText("TWICE", 0, PassText(0, "d_vs", "d_ps") + PassText(1, "e_vs", "e_ps")), 0, "", "TWICE",
       2},
      {"a vertex program without source", ShaderText("NOSOURCE", 0, PassText(0, "f_vs", "f_ps", "", "")), -1,
       "Error creating vertex shader ", "NOSOURCE", -1},
      {"the built-in program without source", ShaderText("REUSED", 0, PassText(0, "default", "g_ps", "", "")), 0, "",
       "REUSED", 1},
      {"a missing source file", ShaderText("NOFILE", 0, PassText(0, "h_vs", "h_ps", "", "MISSING.GLSL")), -1,
       "Error opening vertex shader file MISSING.GLSL", "NOFILE", -1},
      {"a source outside the search folders", ShaderText("OUTSIDE", 0, PassText(0, "o_vs", "o_ps", "", "../PLAIN.GLSL")),
       -1, "Error opening vertex shader file ../PLAIN.GLSL", "OUTSIDE", -1},
      {"assembly", ShaderText("ASSEMBLY", 0, PassText(0, "i_vs", "i_ps", "", "PLAIN.GLSL\nLANGUAGE=ASM")), -1,
       "Fatal error compiling vertex shader i_vs.  Please compile offline for more info.", "ASSEMBLY", -1},
      {"a stage number above 7", ShaderText("EIGHT", 0, PassText(0, "j_vs", "j_ps", "STAGESTATE=(8,DIFFUSEMAP,ADD)\n")),
       -1, "Invalid sampler count for pixel shader j_ps", "EIGHT", -1},
      {"an unclosed file", "SHADERNAME=OPEN\n{\nSHADERLEVEL=0\n{\nPASS=0\n{\nVERTEXSHADER=default\n", 0, "", "OPEN",
       -1},
  };
  for (const Case& c : cases) {
    // A new device for each row keeps the programs and shaders of one text from serving another.
    vornGraphicsDevice device;
    // With these low levels the level-1 text NOVERTEX is passed over, although a text of the same
    // form loads into the fixture's device in the lookup test.
    device.vertexLevel = 1;
    device.pixelLevel = 256;
    // The error text is shared by all devices, so a message from the previous row could otherwise
    // satisfy this one.
    ClearError();
    EXPECT_EQ(Read(device, c.text), c.result) << c.what;
    if (c.result != 0) {
      // Finding the message at position 0 makes this a prefix test, which leaves room for details
      // after it.
      EXPECT_EQ(LastError().rfind(c.message, 0), 0u) << c.what << ": " << LastError();
    }
    Shader* shader = device.FindShader(c.shader);
    if (c.passes < 0) {
      EXPECT_EQ(shader, nullptr) << c.what;
    } else {
      ASSERT_NE(shader, nullptr) << c.what;
      EXPECT_EQ(static_cast<int>(shader->passes.size()), c.passes) << c.what;
    }
    if (std::string(c.shader) == "EIGHT") {
      // The pixel program whose stage line failed is not kept in the device's list either.
      EXPECT_EQ(device.FindPixelProgram("j_ps"), nullptr);
    }
  }
}

TEST_F(ShaderFileTest, TheFirstDefinitionOfANameAndLevelStays) {
  ASSERT_EQ(Read(ShaderText("TWICE", 0, PassText(0, "first_vs", "first_ps") + PassText(1, "first_vs", "first_ps"),
                            "SHADERDESC=\"the first\"\n")),
            0);
  // Reading a second definition succeeds, yet it changes nothing: description, pass count and
  // programs all remain those of the first text.
  ASSERT_EQ(Read(ShaderText("TWICE", 0, PassText(0, "second_vs", "second_ps"), "SHADERDESC=\"the second\"\n")), 0);
  Shader* shader = device_.FindShader("TWICE");
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->description, "the first");
  ASSERT_EQ(shader->passes.size(), 2u);
  EXPECT_EQ(shader->passes[0].vertexProgram->name, "first_vs");
  // Level 0 in the file is level code 1, so asking for that code finds the same shader as asking
  // for any level.
  EXPECT_EQ(device_.FindShader("TWICE", 1), shader);
}

TEST_F(ShaderFileTest, StagesConstantsAndShaderFields) {
  const std::string pixelLines =
      "STAGESTATE=(2,DIFFUSEMAP,MULTIPLY)\nSTAGESTATE=(0,CUBEMAP,LERP)\nSAMPLERSTATE=(0,CLAMP,CLAMP,MIRROR)\n"
      "SHADERCONSTANTS=(LIGHTING,CUBEMAPBLEND,BUMPSCALE,REFENHANCE,SPECIAL1,NONE,SPECPOWER,SHADOWPROJECT,UNKNOWN)\n";
  std::string text = ShaderText("STAGED", 0, PassText(0, "k_vs", "k_ps", pixelLines),
                                "SHADERDESC=\"Short\"\nSHADERLONGDESC=\"Long text\"\nSHADERPUBLIC=no\n"
                                "SHADERDOWNGRADE=(lower)\nSHADERUPGRADE=higher\n");
  // Macros beyond 32 are ignored; constant sets from a later line replace.
  std::string vertexLines = "FILE=PLAIN.GLSL\nDESC=(k description)\nSHADERCONSTANTS=(FOG)\n";
  // Produces NAME0 to NAME39, of which NAME0 to NAME31 are kept.
  for (int n = 0; n < 40; ++n) vertexLines += "DEFINE=(NAME" + std::to_string(n) + ",1)\n";
  vertexLines += "SHADERCONSTANTS=(VIEWPROJ,WORLD,BUMPMAP,USERDEFINED)\n";
  const std::string marker = "FILE=PLAIN.GLSL\nDESC=(k_vs description)\n";
  // Swaps the two lines that PassText wrote for the longer set. The marker must match PassText's
  // output exactly, because replace throws when find has returned npos.
  text.replace(text.find(marker), marker.size(), vertexLines);
  ASSERT_EQ(Read(text), 0) << LastError();
  ASSERT_EQ(Read(ShaderText("PLAINPUBLIC", 0, PassText(0, "default", "default", "", ""))), 0) << LastError();

  Shader* shader = device_.FindShader("STAGED");
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->description, "Short");
  EXPECT_EQ(shader->longDescription, "Long text");
  EXPECT_FALSE(shader->isPublic);
  // A shader without a SHADERPUBLIC line is public; STAGED had to say no.
  EXPECT_TRUE(device_.FindShader("PLAINPUBLIC")->isPublic);
  // The names of the neighbouring shaders are stored in upper case and without the parentheses:
  // (lower) becomes LOWER.
  EXPECT_EQ(shader->downgradeName, "LOWER");
  EXPECT_EQ(shader->upgradeName, "HIGHER");
  const VertexProgram* vertex = device_.FindVertexProgram("k_vs");
  ASSERT_NE(vertex, nullptr);
  // Four bits for the four names on the last line: 0x1000 + 0x100 + 0x2 + 0x1.
  EXPECT_EQ(vertex->constantFlags, 0x1103u);
  EXPECT_EQ(vertex->levelCode, 1);
  EXPECT_NE(vertex->code.find("#define NAME31 1"), std::string::npos);
  EXPECT_EQ(vertex->code.find("#define NAME32 "), std::string::npos);
  // Of the eight constant sets taken, NONE adds no bit, which leaves the seven bits checked below.
  const PixelProgram* pixel = device_.FindPixelProgram("k_ps");
  ASSERT_NE(pixel, nullptr);
  // The eighth set is the last taken: the ninth (unknown anyway) is dropped.
  EXPECT_EQ(pixel->constantFlags, 0x10000u | 0x100000u | 0x200000u | 0x400000u | 0x1000000u | 0x40000u | 0x20000u);
  // The highest stage number named is 2, so there are three stages although only two STAGESTATE
  // lines were given.
  ASSERT_EQ(pixel->stages.size(), 3u);
  EXPECT_EQ(pixel->stages[0].mapKind, 1);
  EXPECT_EQ(pixel->stages[0].blendKind, 3);
  // The LERP line names stage 0, but its map and blend are found in stage 1, while stage 0 holds
  // map 1 with blend 3. The sampler line for stage 0 is not moved and stays in stage 0.
  EXPECT_EQ(pixel->stages[1].mapKind, 11);
  EXPECT_EQ(pixel->stages[1].blendKind, 5);
  EXPECT_TRUE(pixel->stages[1].lerp);
  EXPECT_EQ(pixel->LerpStage(), 1);
  EXPECT_EQ(pixel->stages[2].mapKind, 1);
  EXPECT_EQ(pixel->stages[2].blendKind, 4);
  const int modes[3] = {1, 1, 2};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(pixel->stages[0].address[k], modes[k]);
  ASSERT_EQ(shader->passes[0].stages.size(), 3u);
  // The pass has its own stage list with the program's address modes in it; MIRROR arrives as 2.
  EXPECT_EQ(shader->passes[0].stages[0].samplerValues[2], 2);
}

TEST_F(ShaderFileTest, IncludeLinesTakeTheWholeFile) {
  WriteWholeFile(folder_ / "PART.GFX", "SHADERNAME=FROMPART\n");
  std::string text = "// head\n#include \"PART.GFX\"\n{\n}\n";
  ASSERT_EQ(device_.ExpandIncludes(text), 0);
  // The included text takes the place of the whole include line, with only one line break left
  // after it.
  EXPECT_EQ(text, "// head\nSHADERNAME=FROMPART\n{\n}\n");
  // An absolute path and one that climbs out of the search folder are both refused with -1.
  for (const char* outside : {"#include /etc/hostname\n", "#include ../PART.GFX\n"}) {
    std::string text = outside;
    EXPECT_EQ(device_.ExpandIncludes(text), -1) << outside;
  }
  std::string missing = "#INCLUDE NOWHERE.GFX\n";
  EXPECT_EQ(device_.ExpandIncludes(missing), -1);
  EXPECT_EQ(LastError(), "Error opening include file NOWHERE.GFX");
  // The directive is recognised in upper case and without quotes too, and a failed include leaves
  // the caller's text as it was.
  EXPECT_EQ(missing, "#INCLUDE NOWHERE.GFX\n");
}

}  // namespace
