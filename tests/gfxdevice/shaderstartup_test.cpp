// The OpenGL device's shaders: the start-up load from the search-path
// folders and the core archive, GLSL that GL refuses, pass and target
// changes by the GL call counter, and the direct draws through the
// emulation, read back from the back buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "contentfolder.h"
#include "foundation/engine/enginefiledata.h"
#include "foundation/engine/enginetextparser.h"
#include "foundation/files/searchpaths.h"
#include "headlessgl.h"
#include "tempfolder.h"

namespace {

// Runs the device's shader path on a headless GL device: loading definitions, compiling their
// programs, setting passes and targets, and drawing. The tests share the fixture's device, a
// temporary folder and the archive's path. LoadShaders restarts the whole device with the files
// switched on, while Read feeds one definition to the running device. State changes are judged by
// the GL call counter and draws by pixels read back. The folder counts only after AddSearchPath,
// which has to come before the load or the Read that needs its files.
class ShaderStartUpTest : public HeadlessGlTest {
 protected:
  void TearDown() override {
    // The path is added through a free function and not through the device, so it is taken out
    // here; this runs also for tests that never added it.
    RemoveSearchPath(folder_.path().c_str(), false);
    // Puts back the flag that LoadShaders and the missing-archive test clear, before the base
    // class takes the device down. The device can be null if the set-up did not get that far.
    if (device_ != nullptr) device_->skipShaderFiles = true;
    HeadlessGlTest::TearDown();
  }
  // Restarts the device with the shader files of the folder and the archive.
  int LoadShaders(const std::string& archive) {
    device_->skipShaderFiles = false;
    device_->SetShaderFolder("");
    device_->SetCoreShaderFile(archive.c_str());
    // The shader files are read during this restart, so the flag, the folder and the archive name
    // have to be set before it.
    return SetVideoMode(*engine_, 0, Request(kWidth, kHeight));
  }
  // Parses a definition from memory as if it were a file. The buffer has exactly the text's size,
  // with no terminator, and is declared before the parser so that it outlives it.
  int Read(const std::string& text) {
    EngineFileData file(static_cast<std::int32_t>(text.size()));
    std::memcpy(file.data.get(), text.data(), text.size());
    EngineTextParser parser;
    parser.Attach(file);
    return device_->ReadShaderFile(parser);
  }

  TempFolder folder_;
  const std::string archive_ = ContentFolder().append("GameData/Shared/CORESHADERS.MAS");
};

TEST_F(ShaderStartUpTest, TheCoreArchiveGivesTheCircuitsAndShadowsShaders) {
  // A folder's file comes first and keeps its definition over the archive's.
  WriteWholeFile(folder_ / "MINE.GFX",
                 "SHADERNAME=L0DIFFUSET0\n{\nSHADERDESC=\"from the folder\"\nSHADERLEVEL=0\n{\nPASS=0\n{\n"
                 "VERTEXSHADER=default\n{\n}\nPIXELSHADER=default\n{\n}\n}\n}\n}\n");
  // Has to precede LoadShaders: the definition read first is the one that stays.
  ASSERT_EQ(AddSearchPath(folder_.path().c_str(), false), 0);
  ASSERT_EQ(LoadShaders(archive_), 0) << LastErrorText();
  struct Case {
    const char* name;
    // One more than the file's SHADERLEVEL: the folder's L0DIFFUSET0 has SHADERLEVEL=0 and is
    // found under 1.
    std::int32_t levelCode;
    // Whether the first pass's programs own a GL object. The level 0 shaders and L2USEVERTEXPIXEL
    // still have program records, but with 0 as their object.
    bool compiled;
  };
  const Case cases[] = {{"L0DIFFUSET0", 1, false},         {"L1DIFFUSET0", 2, true},
                        {"L2USEVERTEXPIXEL", 3, false},    {"L0SHADOWPROJECT", 1, false},
                        {"L0SHADOWPROJECTAMBIENT", 1, false}, {"L1SHADOWPROJECT", 2, true},
                        {"L1SHADOWPROJECTAMBIENT", 2, true}, {"L2SHADOWPROJECT", 3, true},
                        {"L2SHADOWPROJECTAMBIENT", 3, true}};
  for (const Case& c : cases) {
    Shader* shader = device_->FindShader(c.name, c.levelCode);
    // Stops the test on a missing shader, since the next lines read through the pointer.
    ASSERT_NE(shader, nullptr) << c.name;
    const ShaderPass& pass = shader->passes.front();
    EXPECT_EQ(pass.vertexProgram->deviceObject != 0, c.compiled) << c.name;
    EXPECT_EQ(pass.pixelProgram->deviceObject != 0, c.compiled) << c.name;
  }
  EXPECT_EQ(device_->FindShader("L0DIFFUSET0")->description, "from the folder");
  // A new device keeps the records and builds their programs again.
  ASSERT_EQ(SetVideoMode(*engine_, 0, Request(kWidth, kHeight)), 0) << LastErrorText();
  EXPECT_NE(device_->FindShader("L1DIFFUSET0", 2)->passes[0].vertexProgram->deviceObject, 0u);
}

TEST_F(ShaderStartUpTest, AMissingArchiveFailsTheStartUp) {
  device_->skipShaderFiles = false;
  device_->SetCoreShaderFile("NOWHERE.MAS");
  EXPECT_EQ(device_->CreateShaderResources(), -1);
  EXPECT_EQ(LastErrorText(), "Error opening core shaders MAS file NOWHERE.MAS");
  // The same failure seen from outside: the error of the resource creation has to come through the
  // restart as -1 instead of leaving a device without its shaders.
  EXPECT_EQ(LoadShaders("NOWHERE.MAS"), -1);
}

TEST_F(ShaderStartUpTest, GlslThatGlRefusesGivesTheCompileMessage) {
  WriteWholeFile(folder_ / "BROKEN.GLSL", "#include \"VELORAREGISTERS.GLSLH\"\nvoid main() { this is not a program }\n");
  WriteWholeFile(folder_ / "FINE.GLSL",
                 "#include \"VELORAREGISTERS.GLSLH\"\nvoid main() { gl_Position = RowTransform(vec4(inPosition, 1.0), 0); }\n");
  // The FILE= entries below are found through this path. Read works on the running device, so no
  // restart is needed.
  ASSERT_EQ(AddSearchPath(folder_.path().c_str(), false), 0);
  // Counted after the start-up shaders, so the difference at the end is what the two Reads add.
  const int shaders = device_->GetShaderCount();
  struct Case {
    const char* vertexFile;
    int result;
    const char* message;
  };
  const Case cases[] = {
      {"BROKEN.GLSL", -1, "Fatal error compiling vertex shader broken_vs.  Please compile offline for more info."},
      {"FINE.GLSL", 0, ""}};
  for (const Case& c : cases) {
    // Both texts define the same shader name, the broken one first. The second can only succeed if
    // the failed read left nothing behind that stands in its way.
    const std::string text = std::string("SHADERNAME=GLSLTEST\n{\nSHADERLEVEL=2\n{\nPASS=0\n{\n") +
                             "VERTEXSHADER=" + (c.result == 0 ? "fine_vs" : "broken_vs") + "\n{\nFILE=" +
                             c.vertexFile + "\n}\nPIXELSHADER=none\n{\n}\n}\n}\n}\n";
    EXPECT_EQ(Read(text), c.result) << c.vertexFile;
    if (c.result != 0) {
      // The message names the vertex program, broken_vs, and not the GLSL file it came from.
      EXPECT_EQ(LastErrorText(), c.message);
    }
  }
  // Two reads, one new shader: the refused definition is not counted, its program cannot be found,
  // and a shader loaded earlier is still there.
  EXPECT_EQ(device_->GetShaderCount(), shaders + 1);
  EXPECT_EQ(device_->FindVertexProgram("broken_vs"), nullptr);
  EXPECT_NE(device_->FindShader("L0NOLIGHTING"), nullptr);
}

TEST_F(ShaderStartUpTest, RepeatedPassesAndTargetsSendNothing) {
  Shader* screen = device_->FindShader("L0SCREENT0");
  Shader* unlit = device_->FindShader("L0NOLIGHTING");
  struct Step {
    Shader* shader;
    bool sends;
  };
  // The order matters: a pass sends GL calls only when it differs from the one set before, so each
  // shader comes twice in a row, first as a change and then as a repeat.
  for (const Step& step : {Step{screen, true}, Step{screen, false}, Step{unlit, true}, Step{unlit, false}}) {
    const std::uint64_t before = Calls();
    device_->SetShaderPass(step.shader, 0, nullptr, nullptr);
    EXPECT_EQ(Calls() != before, step.sends) << step.shader->name;
  }
  Surface target;
  target.kind = Surface::kVideoTexture | Surface::kRenderTarget;
  target.width = target.height = 64;
  target.formatCode = 8;
  // Made before the loop, so that the GL calls of its creation are not counted as a target change.
  ASSERT_EQ(device_->CreateSurfaceObjects(&target, 0), 0);
  for (auto [surface, sends] : {std::pair{&target, true}, {&target, false}, {nullptr, true}, {nullptr, false}}) {
    const std::uint64_t before = Calls();
    // A second measure beside the GL calls: a real change raises the bind counter by exactly one,
    // a repeat leaves it alone.
    const int binds = device_->renderTargetBinds;
    device_->SetRenderTarget(surface, nullptr);
    EXPECT_EQ(Calls() != before, sends);
    EXPECT_EQ(device_->renderTargetBinds - binds, sends ? 1 : 0);
  }
  // The last steps set a null target, so the surface is no longer the current one when its objects
  // go.
  device_->ReleaseSurfaceObjects(&target);
}

// Six screen vertices of a rectangle in pixels with one colour.
void WriteScreenRectangle(vornOpenGL& device, float left, float top, float right, float bottom, std::uint32_t argb) {
  // Locks six vertices of 32 bytes: four position floats, the packed colour at byte 16 and three
  // texture coordinates at byte 20. Vertex 2 thus starts at byte 64 and has its colour at 80.
  auto* vertices = static_cast<std::uint8_t*>(device.LockVertexBuffer(device.screenVertices, 0, 6, 0));
  // A fatal assertion leaves only this function; the calling test goes on.
  ASSERT_NE(vertices, nullptr);
  // Wound so that the default cull mode keeps them.
  const float corners[6][2] = {{left, top}, {right, bottom}, {right, top}, {left, top}, {left, bottom}, {right, bottom}};
  for (int n = 0; n < 6; ++n) {
    const float values[4] = {corners[n][0], corners[n][1], 0.5f, 1.0f};
    std::memcpy(vertices + n * 32, values, sizeof values);
    std::memcpy(vertices + n * 32 + 16, &argb, 4);
    // A corner off the left or top edge gets 1, one on it 0, so the texture spans the rectangle
    // once.
    const float uv[3] = {corners[n][0] > left ? 1.0f : 0.0f, corners[n][1] > top ? 1.0f : 0.0f, 0.0f};
    std::memcpy(vertices + n * 32 + 20, uv, sizeof uv);
  }
  device.UnlockVertexBuffer(device.screenVertices, 0);
}

TEST_F(ShaderStartUpTest, DirectDrawsGoThroughTheEmulation) {
  Shader* screen = device_->FindShader("L0SCREENT0");
  device_->ClearTarget(0xFF000000);
  WriteScreenRectangle(*device_, 10, 10, 110, 60, 0xFF20C040);
  device_->DrawVertexBuffer(device_->screenVertices, 0, 6, screen, nullptr, 0, 0, 63, 0);
  Surface texture;
  texture.kind = Surface::kVideoTexture | Surface::kRenderTarget;
  texture.width = texture.height = 8;
  texture.formatCode = 8;
  ASSERT_EQ(device_->CreateSurfaceObjects(&texture, 0), 0);
  ASSERT_EQ(device_->FillRect(&texture, 0, 0, 8, 8, 0xFF8040C0, 0), 0);
  // Reuses the same six vertices after the first draw, whose pixels must stay as they were. White
  // vertices let the texture's own colour through.
  WriteScreenRectangle(*device_, 150, 100, 250, 200, 0xFFFFFFFF);
  Surface* textures[1] = {&texture};
  device_->DrawVertexBufferTextured(device_->screenVertices, 0, 6, screen, textures, 1, 0, 0, 63, 0);
  struct Probe {
    int x, y;
    std::uint32_t argb;
  };
  // The first two points lie inside the coloured and the textured rectangle, the other two outside
  // both, where the black of the clear must remain.
  for (const Probe& probe : {Probe{50, 30, 0x20C040}, Probe{200, 150, 0x8040C0}, Probe{5, 5, 0x000000},
                             Probe{300, 220, 0x000000}}) {
    EXPECT_EQ(ReadPixels(probe.x, probe.y, 1, 1)[0] & 0xFFFFFF, probe.argb) << probe.x << "," << probe.y;
  }
  device_->ReleaseSurfaceObjects(&texture);
}

}  // namespace
