// A mod file's "Drafting" node sets the wake the cars leave: any bytes must
// give a wake table of numbers (bad values fall back to the defaults),
// never a crash, an overrun or a NaN.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/datatree/datatree.h"
#include "fuzzinput.h"
#include "vehicle/dynamics/draftingparams.h"
#include "vehicle/dynamics/waketable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteFuzzInput(data, size, "input.skm");
  DataTree tree;
  tree.ReadFile(path.c_str(), nullptr);
  WakeTable table;
  table.params = DraftingParams::Complete(DraftingParams::kNoneGiven.data(), tree.FindChild("Drafting"));
  BuildWakeTable(table);
  for (const auto& row : table.cells)
    for (float cell : row)
      if (!std::isfinite(cell)) std::abort();
  return 0;
}
