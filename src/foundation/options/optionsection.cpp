/*
 * Treats a header as an item whose name is the whole line; a null title gives brackets around two
 * blanks.
 */
#include "foundation/options/optionsection.h"

#include <string>

#include "foundation/files/filestream.h"

void OptionSection::Init(const char* title) {
  const std::string header = std::string("[ ") + (title != nullptr ? title : "") + " ]";
  Declare(header.c_str(), nullptr, true);
}

bool OptionSection::Write(FileStream& stream) {
  return stream.WriteText("\n") && stream.WriteText(name.Text()) && stream.WriteText("\n");
}
