#pragma once
// One open MAS archive (format in masformat.h), and the engine's two archive
// lists that OpenEngineFile searches after the loose files. The second list
// holds the archives that a scene file opens while the global lookup switch is
// off; those are closed again once the scene has loaded.
//
// Archives may come from outside (content downloaded from a peer): opening
// checks the header and every directory entry against the file before
// anything is used, so a damaged archive fails cleanly.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/engine/enginefiledata.h"
#include "foundation/containers/itemlist.h"
#include "foundation/archives/masformat.h"
#include "foundation/files/searchpaths.h"

class MASFile {
 public:
  // Added to flags for an archive of the second list.
  static constexpr std::uint32_t kSecondListFlag = 8;

  // Clears the last error; magic holds the magic text.
  MASFile();
  MASFile(const MASFile&) = delete;
  MASFile& operator=(const MASFile&) = delete;

  // Opens the archive: the name as it stands, else along the search paths.
  // 0; -1 with "Invalid MAS file name for %s", "Wrong MAS file version for %s"
  // or "MAS file %s is damaged"; -2 with "Could not locate MAS file %s".
  int Open(const char* name);
  // Looks the name up (its part after the last backslash, case ignored; the
  // first of several equal entries wins) and makes it the current entry. 0,
  // or -2 with "Could not locate %s in MAS file %s".
  int Find(const char* name);
  // The entry for a key made by MasEntryKey, or -1; sets no error, so a search
  // over several archives formats its message only when all of them miss.
  std::int32_t IndexOf(const std::string& key) const;
  // Find, then ReadCurrent.
  std::unique_ptr<EngineFileData> Read(const char* name);
  // The current entry's file (read from its place in the archive), inflated
  // when it is compressed (the file's size is then the size it inflated to,
  // at most the entry's size); null with
  // "Error reading compressed file %s from MAS file %s", "Error decompressing
  // file %s from MAS file %s" or "Error reading file %s from MAS file %s"
  // (name is the name asked for, used in the messages).
  std::unique_ptr<EngineFileData> ReadCurrent(const char* name);
  // Closes the file and frees the directory.
  void Close();

  std::uint32_t flags = 0;
  char magic[16] = {};
  std::string path;  // the name as opened, upper case
  std::int32_t entryCount = 0;
  std::int32_t dataStart = 0;
  std::uint32_t reserved = 0;
  std::int32_t current = -1;  // the entry found last
  std::vector<MasDirectoryEntry> directory;
  EngineFileHandle file;

 private:
  // Reads and checks the header and the directory of the open file.
  int ReadDirectory();

  // Upper-case entry name -> index of its first entry.
  std::unordered_map<std::string, std::int32_t> index_;
};

// Lookup key of an entry: the name's final path component, upper-cased.
std::string MasEntryKey(std::string_view name);

ItemList<MASFile>& MASFileList(bool second);

// Creates an archive record and, when a name is given, opens it and appends it
// to the chosen list (which owns it); without a name the record is the
// caller's. 0, or -1 with "Error opening MAS file %s" (no archive is kept).
int OpenMASFile(MASFile** out, const char* name, bool second);
// Closes the archive and destroys it, taking it out of whichever list holds it.
// 0, or -1 with "Invalid MAS file return pointer" for a null archive.
int CloseMASFile(MASFile* archive, bool second);
