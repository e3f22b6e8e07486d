#pragma once
// A device shader as binding sees it: its name, its passes with the stage
// entries of each, and which draw passes it is used for.
#include <cstdint>
#include <string>
#include <vector>

struct Material;

struct ShaderStageEntry {
  std::int32_t samplerValues[3] = {};
  std::int32_t switches[2] = {};
};

struct ShaderPass {
  std::vector<ShaderStageEntry> stages;
};

struct Shader {
  static constexpr int kPassCount = 8;

  std::string name;  // upper case
  std::vector<ShaderPass> passes;
  // Set when binding first uses the shader for a draw pass.
  bool usedForPass[kPassCount] = {};
  // Materials registered per draw pass (the device's draw lists are built
  // from the sections at draw time, so a count is all it keeps).
  std::int32_t materialPasses[kPassCount] = {};

  // Registers the material with the shader for the pass (0..7; others ignored).
  void AddMaterialPass(Material* material, std::int32_t pass);
};
