// Option files are edited by hand and copied between machines: reading any
// Multiplayer.ini must give clamped values, never a crash.
#include <cstdint>
#include <string>

#include "app/multiplayeroptions.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzInput(data, size, "Multiplayer.ini");
  MultiplayerOptions options;
  options.Open(FuzzFolder().c_str());
  return 0;
}
