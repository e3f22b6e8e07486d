#pragma once
// DataTree: the root of a DataNode tree read from brace-structured text files,
// which remembers from which file each of its top-level entries came, so that
// the entries of one file can be removed again.
//
// File format: entries are lines "Name = value" (or a bare "Name", an entry
// without a value); a "{" opens a block whose entries become children of the
// entry before it (of the enclosing block's parent when that block has no
// entry yet), "}" closes it. "//" starts a comment to the end of the
// line. A line is cut into tokens of at most kMaxToken characters. Unbalanced
// braces are no error: blocks left open close at the end of the file, and a
// surplus "}" ends the reading.
//
// Sources: file names as the file stream reports them (escaped), compared
// without regard to case, numbered in the order of registration; an index is
// never reused within one tree. Names given to SourceIndex and the removals
// are escaped the same way, so the name a file was read under finds it.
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

  // A new last child of parentNode (taking its source), or of the root when
  // parentNode is null (with the source SourceIndex(sourceName)). Name and
  // value are cleaned of surrounding blanks and control characters and of
  // "//" comments; an empty value is not stored. Null for a null name.
  DataNode* AddChild(const char* name, const char* value, const char* sourceName, DataNode* parentNode);
  // Reads a data file and adds its entries under parentNode (the root when
  // null). False when the file cannot be opened or is empty.
  bool ReadFile(const char* fileName, DataNode* parentNode);
  // Registers the stream's file name as a source unless it is known.
  void RegisterSource(const FileStream& stream);
  // The index of the source of that name, registered first when unknown; -1
  // for a null name.
  std::int32_t SourceIndex(const char* name);
  // Deletes every top-level entry that came from the named source; true when
  // at least one was. (An unknown name gets registered.)
  bool RemoveEntriesFrom(const char* name);
  // RemoveEntriesFrom for every source whose name ends with `ending`; true
  // when any entry was removed.
  bool RemoveEntriesFromEnding(const char* ending);

  // Owned records in the order of registration.
  ItemList<SourceName> sources;
  // The index the next registered source receives.
  std::int32_t sourceCount = 0;

 private:
  // The source whose (escaped) name equals `escaped`; null when none.
  SourceName* FindSource(const char* escaped);
  std::int32_t RegisterEscaped(const char* escaped);
  DataNode* AddEntry(std::string_view entryName, std::string_view entryValue, DataNode* under,
                     std::int32_t entrySource);
  bool RemoveEntriesWithIndex(std::int32_t index);
};

// The global data tree: the loaded mod's seasons, races, rules and driver files.
extern DataTree dataTree;
