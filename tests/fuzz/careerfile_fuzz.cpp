// The career file is the player's progress: loading any bytes must be safe,
// and a career saved after a load must load and save again to exactly the
// same file, so that no money, vehicle, season or record drifts or is lost
// from one session to the next.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzzinput.h"
#include "profile/career/career.h"
#include "profile/playerfile/playerfile.h"

namespace {

// Loads the career from one memory file and saves it to another; the bytes saved.
std::string LoadAndSave(PlayerFile& playerFile, const std::string& from, const std::string& to) {
  Career career{playerFile};
  Require(career.Load(from), "a career file in memory loads");
  Require(career.Save(to), "a career file is saved whole into memory");
  return MemoryFileBytes(to);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static PlayerFile* const playerFile = new PlayerFile();
  const std::string input = WriteMemoryInput(data, size, "input.cch");
  const std::string firstSave = LoadAndSave(*playerFile, input, "?|first.cch");
  RequireSameFile("career file", firstSave, LoadAndSave(*playerFile, "?|first.cch", "?|second.cch"));
  return 0;
}
