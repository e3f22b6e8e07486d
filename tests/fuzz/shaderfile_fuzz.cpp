// Shader description files come with mods: reading one into the null device
// must give its message or its shaders, never a crash, an overrun or an
// endless loop. Program sources and includes are looked for along no search
// path, so only the reader itself runs.
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/engine/enginefiledata.h"
#include "foundation/engine/enginetextparser.h"
#include "gfxdevice/vorngraphicsdevice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  EngineFileData file(static_cast<std::int32_t>(size));
  std::memcpy(file.data.get(), data, size);
  EngineTextParser parser;
  parser.Attach(file);
  vornGraphicsDevice device;
  // Every level builds on the null device's default levels; the first half
  // of the inputs also run as a device without programs.
  if (size > 0 && (data[0] & 1) != 0) {
    device.vertexLevel = 1;
    device.pixelLevel = 256;
  }
  device.ReadShaderFile(parser);
  std::string text(reinterpret_cast<const char*>(data), size);
  device.ExpandIncludes(text);
  return 0;
}
