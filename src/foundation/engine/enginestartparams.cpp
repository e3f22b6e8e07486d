/*
 * Keeps the start values by position and both start texts as own copies cut to kTextLimit, so a
 * caller's buffer may go once the setter returns; a null text is stored as an empty one.
 */
#include "foundation/engine/enginestartparams.h"

#include "foundation/engine/enginetext.h"

void EngineStartParams::Set(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  startValues[0] = a;
  startValues[1] = b;
  startValues[2] = c;
  startValues[3] = d;
}

void EngineStartParams::Get(std::int32_t* a, std::int32_t* b, std::int32_t* c, std::int32_t* d) const {
  std::int32_t* outputs[4] = {a, b, c, d};
  for (int i = 0; i < 4; ++i) {
    if (outputs[i] != nullptr) *outputs[i] = startValues[i];
  }
}

void EngineStartParams::SetPathA(const char* folder) {
  shaderFolder = BoundedText(folder, kTextLimit);
}

void EngineStartParams::SetPathB(const char* file) {
  coreShaderFile = BoundedText(file, kTextLimit);
}
