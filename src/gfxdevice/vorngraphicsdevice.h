#pragma once
// The graphics device the scene engine draws through, in its null form: it
// draws nothing and owns no device buffers, but answers what binding and
// release ask (shader level and shader of a section, shader lookup, buffer
// release). The engine start-up makes it for start flag 0x01.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/engine/enginedevice.h"
#include "gfxdevice/shader.h"

struct Material;

class vornGraphicsDevice : public EngineDevice {
 public:
  // The shader every device has: unlit, one pass, no stage entries.
  static constexpr const char* kBuiltInShader = "L0NOLIGHTING";

  vornGraphicsDevice();

  // Prepares a mesh section drawn with the material: chooses the material's
  // shader level, stores it as the material's current level and returns the
  // shader for the section (null when there is none). The null device draws
  // every section unlit: the built-in shader at level 1, whatever shaders the
  // material names.
  virtual Shader* PrepareSection(Material& material);
  // The shader of that name (case ignored), null when none; key is unused.
  Shader* FindShader(const char* name, std::int32_t key = 0);
  // Adds a shader (tests and shader files); the device owns it.
  Shader* AddShader(const char* name, std::vector<ShaderPass> passes);
  // The device's shader model codes; the null device has none (0).
  virtual void GetShaderVersions(std::int32_t* vertex, std::int32_t* pixel, std::int32_t* combined) const;

  // Buffer release: the null device has none, so it only clears the handles.
  virtual void ReleaseVertexBuffer(void*& buffer, std::int32_t kind);
  virtual void ReleaseIndexBuffer(void*& buffer);
  virtual void ClearSceneState(void* /*state*/) {}

  // Draw passes in use: how many shaders use each pass index.
  std::int32_t passUseCounts[Shader::kPassCount] = {};

 private:
  std::vector<std::unique_ptr<Shader>> shaders_;
};

// The running engine's device when it is a vornGraphicsDevice; otherwise one
// program-wide null device (tests that load meshes without an engine).
vornGraphicsDevice& CurrentGraphicsDevice();

// Makes the null device for the engine start-up (register with a
// LinkRegistration<BaseDeviceMaker>).
class NullDeviceMaker : public BaseDeviceMaker {
 public:
  std::unique_ptr<EngineDevice> Make() override;
};
