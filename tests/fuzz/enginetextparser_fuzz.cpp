// The engine's text files (scenes, materials, shader descriptions) come with
// content: every line and every getter must stay within its buffers.
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/engine/enginefiledata.h"
#include "foundation/engine/enginetextparser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  EngineFileData file(static_cast<std::int32_t>(size));
  std::memcpy(file.data.get(), data, size);
  EngineTextParser parser;
  parser.Attach(file);
  std::string a, b, c;
  int first = 0, second = 0;
  float numbers[4] = {};
  for (int lines = 0; lines < 100000 && parser.ReadLine() != EngineTextParser::kEnd; ++lines) {
    parser.FindKey("NAME", &a);
    parser.GetValues("POS", {&a, &b, &c});
    parser.GetStrings("MAP", &a, &b, &first, &second, &c);
    parser.GetIntAndStrings("STAGE", &first, {&a, &b});
    parser.GetFloats("COLOR", &numbers[0], &numbers[1], &numbers[2], &numbers[3]);
  }
  return 0;
}
