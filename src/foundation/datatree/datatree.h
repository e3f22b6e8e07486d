#pragma once
// DataTree: top of a DataNode hierarchy loaded from text data files. Each
// top-level entry is tagged with its origin file, so everything one file
// contributed can be dropped again later.
//
// Text layout read here:
//   Name = value     an entry with a value
//   Name             an entry without one
//   {  ...  }        children of the most recent entry; if the block has not
//                    seen an entry yet, they go to the block's own parent
//   // text          a comment, skipped
// Tokens longer than kMaxToken characters are cut. Mismatched braces are
// tolerated: open blocks end with the file, and an extra "}" stops reading.
//
// Source tags are the stream's (escaped) file names, matched case-blind and
// numbered as they are first seen; numbers are not handed out twice in one
// tree. Lookups and removals escape their argument the same way, so passing
// the name a file was read with always matches.
#include <cstdint>
#include <string_view>

#include "foundation/datatree/datanode.h"
#include "foundation/containers/itemlist.h"
#include "foundation/text/string.h"

class FileStream;

struct SourceName {
  String name;
  std::int32_t index = -1;
};

class DataTree final : public DataNode {
 public:
  static constexpr int kMaxToken = 511;
  // The filter key data files are read with: an enciphered data file is one
  // written by a TextReader with this key; any other file reads as plain text.
  static constexpr int kFileKey = 0;

  DataTree() = default;
  ~DataTree();

  // Appends a child to parentNode, inheriting its source tag; with a null
  // parentNode it goes under the root, tagged SourceIndex(sourceName). Name and
  // value are cleaned of surrounding blanks and control characters and of
  // "//" comments; an empty value is not stored. Null for a null name.
  DataNode* AddChild(const char* name, const char* value, const char* sourceName, DataNode* parentNode);
  // Loads a data file below parentNode (or the root for null). Returns false
  // for a missing, unreadable or empty file.
  bool ReadFile(const char* fileName, DataNode* parentNode);
  // Registers the stream's file name as a source unless it is known.
  void RegisterSource(const FileStream& stream);
  // The index of the source of that name, registered first when unknown; -1
  // for a null name.
  std::int32_t SourceIndex(const char* name);
  // Drops all top-level entries tagged with that source; true if anything was
  // dropped. Looking up an unknown name registers it as a side effect.
  bool RemoveEntriesFrom(const char* name);
  // RemoveEntriesFrom for every source whose name ends with `ending`; true
  // when any entry was removed.
  bool RemoveEntriesFromEnding(const char* ending);

  // Known sources, owned, oldest first.
  ItemList<SourceName> sources;
  // The index the next registered source receives.
  std::int32_t sourceCount = 0;

 private:
  // Source registered under the escaped name, or null.
  SourceName* FindSource(const char* escaped);
  std::int32_t RegisterEscaped(const char* escaped);
  DataNode* AddEntry(std::string_view entryName, std::string_view entryValue, DataNode* under,
                     std::int32_t entrySource);
  bool RemoveEntriesWithIndex(std::int32_t index);
};

// Process-wide data tree holding the current mod's seasons, races, rules and
// driver files.
extern DataTree dataTree;
