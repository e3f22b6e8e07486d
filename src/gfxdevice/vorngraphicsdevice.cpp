#include "gfxdevice/vorngraphicsdevice.h"

#include <string>

#include "foundation/engine/engine.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/text/textutil.h"

namespace {

std::string UpperCase(const char* text) {
  std::string out = text != nullptr ? text : "";
  for (char& c : out) c = AsciiToUpper(c);
  return out;
}

}  // namespace

vornGraphicsDevice::vornGraphicsDevice() { AddShader(kBuiltInShader, {ShaderPass{}}); }

Shader* vornGraphicsDevice::FindShader(const char* name, std::int32_t /*key*/) {
  const std::string wanted = UpperCase(name);
  for (const auto& shader : shaders_)
    if (shader->name == wanted) return shader.get();
  return nullptr;
}

Shader* vornGraphicsDevice::AddShader(const char* name, std::vector<ShaderPass> passes) {
  auto shader = std::make_unique<Shader>();
  shader->name = UpperCase(name);
  shader->passes = std::move(passes);
  shaders_.push_back(std::move(shader));
  return shaders_.back().get();
}

Shader* vornGraphicsDevice::PrepareSection(Material& material) {
  material.currentLevel = 1;
  return FindShader(kBuiltInShader);
}

void vornGraphicsDevice::GetShaderVersions(std::int32_t* vertex, std::int32_t* pixel, std::int32_t* combined) const {
  if (vertex != nullptr) *vertex = 0;
  if (pixel != nullptr) *pixel = 0;
  if (combined != nullptr) *combined = 0;
}

void vornGraphicsDevice::ReleaseVertexBuffer(void*& buffer, std::int32_t /*kind*/) { buffer = nullptr; }
void vornGraphicsDevice::ReleaseIndexBuffer(void*& buffer) { buffer = nullptr; }

vornGraphicsDevice& CurrentGraphicsDevice() {
  if (auto* device = dynamic_cast<vornGraphicsDevice*>(CurrentEngineDevice())) return *device;
  static vornGraphicsDevice fallback;
  return fallback;
}

std::unique_ptr<EngineDevice> NullDeviceMaker::Make() { return std::make_unique<vornGraphicsDevice>(); }
