#include "foundation/engine/enginedevice.h"

#include "foundation/engine/enginetext.h"

namespace {

EngineDeviceFactory hardwareFactory = nullptr;

}  // namespace

void EngineDevice::SetShaderFolder(const char* folder) { shaderFolder = BoundedText(folder, kTextLimit); }

void EngineDevice::SetCoreShaderFile(const char* file) { coreShaderFile = BoundedText(file, kTextLimit); }

void EngineDevice::SetStartValues(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  const std::int32_t values[4] = {a, b, c, d};
  for (int i = 0; i < 4; ++i) {
    if (values[i] >= 0) startValues[i] = values[i];
  }
}

bool EngineDevice::InitVideoDriver(int /*adapter*/, VideoDriver& /*driver*/) { return false; }

void SetHardwareDeviceFactory(EngineDeviceFactory factory) { hardwareFactory = factory; }

EngineDeviceFactory HardwareDeviceFactory() { return hardwareFactory; }
