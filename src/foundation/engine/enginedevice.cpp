/*
 * Supplies the base device's stored settings and its answers for having no hardware. Negative
 * numbers mean "keep the present value" in both setters, while 0 is stored like any other.
 */
#include "foundation/engine/enginedevice.h"

#include "foundation/engine/enginetext.h"

void EngineDevice::SetShaderFolder(const char* folder) { shaderFolder = BoundedText(folder, kTextLimit); }

void EngineDevice::SetCoreShaderFile(const char* file) { coreShaderFile = BoundedText(file, kTextLimit); }

// On fresh values, (-1, -1, 16000, 12000) gives 0, 0, 16000, 12000.
void EngineDevice::SetStartValues(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  const std::int32_t values[4] = {a, b, c, d};
  for (int i = 0; i < 4; ++i) {
    if (values[i] >= 0) startValues[i] = values[i];
  }
}

bool EngineDevice::InitVideoDriver(int /*adapter*/, VideoDriver& /*driver*/) { return false; }

void EngineDevice::SetModeLimits(std::int32_t minWidth, std::int32_t minHeight, std::int32_t maxWidth,
                                 std::int32_t maxHeight) {
  const std::int32_t values[4] = {minWidth, minHeight, maxWidth, maxHeight};
  for (int i = 0; i < 4; ++i) {
    if (values[i] >= 0) modeLimits[i] = values[i];
  }
}

// Answers through whichever outputs are given and reports success, so callers need no special case
// for this device.
int EngineDevice::GetDesktopMode(std::int32_t* width, std::int32_t* height, std::int32_t* code) {
  if (width != nullptr) *width = 0;
  if (height != nullptr) *height = 0;
  if (code != nullptr) *code = 255;
  return 0;
}
