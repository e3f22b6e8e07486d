// Config.ini is edited by hand. Reading any bytes must be safe, and the
// layout written after a read must read back to the same layout: the
// program writes the file back whenever it moves folders for the user.
#include <cstdint>
#include <string>

#include "app/config.h"
#include "fuzzinput.h"

namespace {

// A configuration that takes the installation as writable, so that a read
// never copies folders into the user's home.
std::string LoadLayout(const std::string& name) {
  Config loaded;
  loaded.SetWritableTest([](const std::string&) { return true; });
  Require(loaded.Load(name.c_str()), "a Config.ini in memory loads");
  return loaded.Layout();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string first = LoadLayout(WriteMemoryInput(data, size, "Config.ini"));
  RequireSameFile("Config.ini", first, LoadLayout(WriteMemoryFile(first, "Config2.ini")));
  return 0;
}
