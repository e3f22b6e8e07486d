// The localisation dictionary (GAME.DIC, plain or gzip-compressed) comes
// with the installation and with translations made by players: any bytes
// must load safely, and every key the table took must then be found.
#include <cstdint>
#include <string>

#include "foundation/text/texttable.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzInput(data, size, TextTable::kDefaultFile);
  static TextTable* const table = new TextTable();
  const int added = table->Load(FuzzFolder().c_str(), nullptr);
  Require(added == table->Count(), "the count loaded is the number of entries");
  char answer[64];
  for (std::int32_t n = 0; n < table->Count() && n < 4096; ++n) {
    Require(table->Lookup(table->EntryAt(n).key.c_str(), answer, sizeof answer) == 0, "a loaded key is found");
  }
  table->Translate("no such key");
  return 0;
}
