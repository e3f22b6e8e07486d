/*
 * Adds check values from the dispatcher and keyed file checksums into two unsigned 32-bit sums,
 * which wrap on overflow. A file that cannot be read adds nothing.
 */
#include "net/session/integritysums.h"

#include <string>

#include "foundation/base/link.h"
#include "foundation/files/filechecksum.h"
#include "net/session/dispatcher.h"
#include "platform/process.h"
#include "world/heighttree/hatmaterials.h"

namespace {

// The keyed checksum of a file, 0 when it cannot be read.
std::uint32_t KeyedFileSum(const std::string& path, std::array<std::uint8_t, 2> key, bool& read) {
  std::int32_t sum = 0;
  read = !path.empty() && FileChecksum(path.c_str(), key[0], key[1], sum);
  return read ? static_cast<std::uint32_t>(sum) : 0u;
}

// Keeps the final slash so that a file name can be appended directly. With no slash in the path
// the folder is empty and the name becomes relative.
std::string ProgramFolder() {
  const std::string program = platform::ExecutablePath();
  const std::size_t slash = program.find_last_of('/');
  return slash == std::string::npos ? std::string{} : program.substr(0, slash + 1);
}

}  // namespace

std::array<std::uint32_t, 2> ComputeIntegritySums(NetDispatcher& checks) {
  const IntegrityKeys& keys = kIntegrityKeys;
  bool read = false;
  // Only the low 16 bits of this check value enter the sum.
  std::uint32_t first = checks.CheckValue(1, keys.program) & 0xFFFFu;
  first += KeyedFileSum(ProgramFolder() + kDedicatedProgramName, keys.dedicatedProgram, read);
  std::uint32_t second = checks.CheckValue(2, keys.trackGeometry) & 0xFFFFu;
  const std::uint32_t terrain =
      KeyedFileSum(Linked<HatMaterials>().GetTerrainDataFilePath(), keys.terrainFile, read);
  // The check value and the addend count only together with a terrain file that was read;
  // otherwise all three are left out.
  if (read) second += terrain + checks.CheckValue(4, keys.terrainFile) + keys.terrainAddend;
  second += checks.CheckValue(5, keys.trackDatabase);
  return {first, second};
}
