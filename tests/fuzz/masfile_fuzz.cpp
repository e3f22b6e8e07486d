// Archives arrive with content and over the network: opening one and reading
// every entry must never crash, overrun or hang.
#include <cstdint>
#include <string>

#include "foundation/archives/masfile.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteFuzzInput(data, size, "input.mas");
  MASFile archive;
  if (archive.Open(path.c_str()) == 0) {
    for (const MasDirectoryEntry& entry : archive.directory) {
      archive.Read(entry.name.c_str());
    }
    archive.Close();
  }
  return 0;
}
