#pragma once
// OptionList: the option items of one settings file, in declaration order,
// and the reading and writing of that file.
//
// Registration is implicit: any item constructed while a list is current adds
// itself to it. The list does not own items; they are members of whoever
// declares them. Usage: SetCurrent(true), declare the items in the order the
// file lists them, SetCurrent(false). Never nest two such declarations
// (main thread only).
#include "foundation/containers/itemlist.h"
#include "foundation/options/optionitem.h"

class FileStream;

class OptionList : public ItemList<OptionItem> {
 public:
  OptionList() = default;
  ~OptionList();
  OptionList(OptionList&&) = delete;
  OptionList& operator=(OptionList&&) = delete;

  // Stores the flag in `open` and makes this list the one that new items
  // join (true) or leaves no list current (false).
  void SetCurrent(bool openFlag);

  // Reads every item from the stream's current position: each takes the first
  // line with its key after the lines that earlier items took in order (as
  // OptionItem::ReadFrom for each item in turn would), and items without a
  // line keep their values. One pass over the stream, with an index of the
  // keys, whatever the order of the lines. The stream is left after the last
  // line taken in order.
  void Read(FileStream& stream);
  // Emits the header verbatim if there is one (no newline appended), then
  // each named item: every one, or when all is false only those off their
  // default (sections are always written).
  // Stops at the first item that cannot be written; true when everything was.
  bool Write(FileStream& stream, const char* header, bool all);
  void ResetAll();
  void StoreAsDefaults();

  // Registration into this list is allowed.
  bool open = false;
};

// The list that newly declared items join; null outside a declaration.
extern OptionList* currentOptionList;
