// Mod, season, track and driver files are read into the data tree: any bytes
// must give a tree (or a refusal), never a crash or an endless loop.
#include <cstdint>
#include <string>

#include "foundation/datatree/datatree.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteFuzzInput(data, size, "input.rcd");
  DataTree tree;
  tree.ReadFile(path.c_str(), nullptr);
  tree.ReadFile(path.c_str(), nullptr);
  tree.RemoveEntriesFrom(path.c_str());
  return 0;
}
