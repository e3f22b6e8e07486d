// The controller file is copied between players and edited by hand: loading
// any bytes must be safe, and what one load saves must load and save again
// to exactly the same file.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzzinput.h"
#include "profile/playerfile/controllerfile.h"

namespace {

// Loads "?|<from>.ini" and saves it as "?|<to>.ini"; the bytes saved.
std::string LoadAndSave(const char* from, const char* to) {
  auto controller = std::make_unique<ControllerFile>();
  controller->Load(from, "?|");
  controller->path = std::string("?|") + to + ControllerFile::kExtension;
  Require(controller->Save(), "a controller file is saved whole into memory");
  return MemoryFileBytes(controller->path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteMemoryInput(data, size, "input.ini");
  const std::string first = LoadAndSave("input", "first");
  RequireSameFile("controller file", first, LoadAndSave("first", "second"));
  return 0;
}
