#pragma once
// A device shader: a named, levelled list of passes, each pass a vertex and a
// pixel program. Binding reads the stage entries of the first pass and marks
// the buckets the shader is used in; the scene drawing walks, per bucket, the
// materials registered with the shader and the sections filed for this frame.
#include <cstdint>
#include <string>
#include <vector>

struct DeviceSection;
struct Material;
struct PixelProgram;
struct VertexProgram;

struct ShaderStageEntry {
  // Address modes U, V and W of the pixel program's stage.
  std::int32_t samplerValues[3] = {};
  // The stage's lerp mark and mip-map mark.
  std::int32_t switches[2] = {};
};

struct ShaderPass {
  std::vector<ShaderStageEntry> stages;
  VertexProgram* vertexProgram = nullptr;
  PixelProgram* pixelProgram = nullptr;
};

// A material registered with a shader in one bucket and the sections of it
// filed for the frame being drawn.
struct BucketMaterial {
  Material* material = nullptr;
  std::vector<DeviceSection*> sections;
};

struct Shader {
  static constexpr int kPassCount = 8;  // also the number of render buckets
  static constexpr std::size_t kNameLimit = 63;

  std::string name;  // upper case
  std::string description;
  std::string longDescription;
  std::string downgradeName;
  std::string upgradeName;
  bool isPublic = true;
  // 1, 2 or 3 for shader levels 0, 1 and 2; 0 for the screen-space shader.
  std::int32_t levelCode = 1;
  std::int32_t index = 0;
  std::vector<ShaderPass> passes;
  // Set when binding first uses the shader for a bucket.
  bool usedForPass[kPassCount] = {};
  // Materials registered per bucket, and their records.
  std::int32_t materialPasses[kPassCount] = {};
  std::vector<BucketMaterial> bucketMaterials[kPassCount];
  // Whether the shader is an entry of the bucket for the frame being drawn.
  bool inBucket[kPassCount] = {};

  // Registers the material with the shader for the bucket (0..7; others
  // ignored), once: the material's registered mark tells.
  void AddMaterialPass(Material* material, std::int32_t pass);
  // Forgets the material's registration for the pass (its last use there
  // was released), so that no bucket keeps a material that goes away.
  void RemoveMaterialPass(const Material* material, std::int32_t pass);
  // The record of a registered material in a bucket; null when it is not
  // registered there.
  BucketMaterial* FindBucketMaterial(const Material* material, std::int32_t pass);
};
