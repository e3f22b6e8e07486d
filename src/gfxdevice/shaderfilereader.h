#pragma once
// Reads one shader description file (.GFX) into the device's program and
// shader lists: shader blocks hold level blocks, which hold pass blocks,
// which hold a vertex-program and a pixel-program block. Programs are built
// only for the levels the device runs, and a shader that exists already (by
// name and level) keeps its definition.
#include <cstdint>
#include <string>
#include <vector>

#include "gfxdevice/shaderprograms.h"

class EngineTextParser;
class vornGraphicsDevice;
struct Shader;

class ShaderFileReader {
 public:
  explicit ShaderFileReader(vornGraphicsDevice& device) : device_(device) {}
  // 0, or -1 with the last error set (the file stops there; what it made
  // before stays).
  int Read(EngineTextParser& parser);

 private:
  // What a level block builds with.
  struct Level {
    const char* vertexProfile = "vs_1_1";
    const char* pixelProfile = "NULL";
    std::int32_t code = 1;
    bool buildVertex = false;
    bool buildPixel = false;
  };
  // A program block as read.
  struct ProgramBlock {
    bool pixel = false;
    std::string name;
    std::string file;
    bool assemble = false;
    bool altProfile = false;
    std::string description;
    std::vector<ShaderMacro> macros;
    std::uint32_t constantFlags = 0;
    std::int32_t stageCount = 1;
    bool badStage = false;
    std::vector<std::pair<std::string, std::string>> stageStates;
    std::vector<std::vector<std::string>> samplerStates;
  };
  enum class Depth { kFile, kShader, kLevel, kPass, kProgram };

  void StartShader(const std::string& name);
  void ReadShaderLine(EngineTextParser& parser);
  static Level LevelFor(std::int32_t number, std::int32_t vertexLevel, std::int32_t pixelLevel);
  void ReadProgramLine(EngineTextParser& parser);
  int FinishProgram();
  int FinishVertexProgram();
  int FinishPixelProgram();
  int FinishPass();
  void FinishShader();
  // The program's source text, built for the profile: 0, or -1 with the
  // compile message set.
  int BuildCode(const char* profile, std::vector<ShaderMacro> macros, std::string& code);

  vornGraphicsDevice& device_;
  Depth depth_ = Depth::kFile;
  // The shader block.
  std::string shaderName_;
  std::string description_;
  std::string longDescription_;
  std::string downgrade_;
  std::string upgrade_;
  bool public_ = true;
  bool madeHere_ = false;
  Shader* lastMade_ = nullptr;
  Level level_;
  // The pass block.
  std::int32_t pass_ = 0;
  std::string vertexName_;
  std::string pixelName_;
  ProgramBlock program_;
};
