#pragma once
// Reading and writing an option list through the program's in-memory files,
// as the settings files' own load and save do it on disk.
#include <string>

#include "foundation/files/filestream.h"
#include "foundation/options/optionlist.h"
#include "fuzzinput.h"

// Reads every item of the list from the memory file.
inline void ReadOptionFile(OptionList& items, const std::string& name) {
  FileStream stream;
  Require(stream.OpenRead(name, 1), "a memory file opens for reading");
  items.Read(stream);
  stream.Close();
}

// Writes every item (after the header when one is given) into the memory file
// and returns the file's bytes.
inline std::string WriteOptionFile(OptionList& items, const char* header, const std::string& name) {
  FileStream stream;
  const bool written = stream.OpenWrite(name, FileStream::kBackEndStandard, 1, false, true) &&
                       items.Write(stream, header, true) && stream.Close();
  Require(written, "an option file is written whole into memory");
  return MemoryFileBytes(name);
}
