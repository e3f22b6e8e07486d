#include "gfxdevice/shader.h"

void Shader::AddMaterialPass(Material* /*material*/, std::int32_t pass) {
  if (pass >= 0 && pass < kPassCount) ++materialPasses[pass];
}
