// The player file is edited by hand and carried between machines. Loading
// any bytes must be safe, and what one load saves must load and save again
// to exactly the same file: nothing a file holds may drift from save to save.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzzinput.h"
#include "optionfile.h"
#include "profile/playerfile/playerfile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The password is sealed with a key kept under the configuration home.
  setenv("XDG_CONFIG_HOME", FuzzFolder().c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = WriteMemoryInput(data, size, "input.PLR");
  auto first = std::make_unique<PlayerFile>();
  ReadOptionFile(first->items, input);
  const std::string firstSave = WriteOptionFile(first->items, PlayerFileHeader(), "?|first.PLR");

  auto second = std::make_unique<PlayerFile>();
  ReadOptionFile(second->items, "?|first.PLR");
  // The sealed password differs from save to save (a fresh nonce): compare
  // what it holds, then the files without it.
  Require(std::string(first->gridBeamPassword.value.Text()) == second->gridBeamPassword.value.Text(),
          "the password reads back as it was saved");
  if (first->gridBeamPassword.value.Length() > 0) {
    first->gridBeamPassword.Set("");
    second->gridBeamPassword.Set("");
    RequireSameFile("player file", WriteOptionFile(first->items, PlayerFileHeader(), "?|first.PLR"),
                    WriteOptionFile(second->items, PlayerFileHeader(), "?|second.PLR"));
  } else {
    RequireSameFile("player file", firstSave, WriteOptionFile(second->items, PlayerFileHeader(), "?|second.PLR"));
  }
  return 0;
}
